// Window classes: registered once by name (letter case ignored), kept alive by their windows.
#include "wm/window.h"

#include <algorithm>

namespace vq::wm {

namespace {

// Each entry is shared with the windows made from it, so dropping one here leaves a live window's
// `cls` valid. The class is freed with its last holder.
std::vector<std::shared_ptr<const WindowClass>> g_classes;

} // namespace

std::shared_ptr<const WindowClass> find_class(LPCWSTR name)
{
    // A null pointer or an integer atom is refused before `name` is read as text, so classes are
    // found by name only.
    if (!name || IS_INTRESOURCE(name))
        return nullptr;
    std::u16string wanted(name);
    for (const auto& c : g_classes)
        if (equal_ignoring_case(c->name, wanted))
            return c;
    return nullptr;
}

void clear_classes() { g_classes.clear(); }

} // namespace vq::wm

using namespace vq::wm;

ATOM RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The lookup folds A to Z, so registering "MAIN" after "Main" fails here.
    if (find_class(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    // A negative size counts as no extra bytes.
    c->wnd_extra = std::max(0, wc->cbWndExtra);
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    g_classes.push_back(std::move(c));
    // Taken after the push, so the first class registered gives 0xC001 and success is never 0.
    return static_cast<ATOM>(0xC000 + g_classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    auto c = find_class(className);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // `c` is a copy of the shared pointer, so it stays valid while the matching entry is erased.
    std::erase(g_classes, c);
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int size)
{
    Window* w = find(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    // One unit is kept for the terminator: with size 4 the name "Button" comes back as "But" and
    // the result is 3.
    int n = static_cast<int>(std::min<size_t>(w->cls->name.size(), size - 1));
    std::copy_n(w->cls->name.data(), n, buffer);
    buffer[n] = 0;
    return n;
}
