// Registration of the platform's control classes, the parent notification and small text helpers.
#include "controls/controls.h"

#include "base/text.h"
#include "controls/look.h"

#include <platform/locale.h>


namespace vq::controls {

namespace {

// Registers the window classes of the controls from one table and holds the helpers their
// procedures share. controls_part ties the registration to the start of the window system and the
// release of the default font to its stop. The helpers carry notifications to the parent, compare
// and copy text, and answer the messages that controls treat alike.
struct ClassRow {
    const char16_t* name;
    WNDPROC proc;
    int extra; // bytes of window data
};

// The dialog class carries DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER and its own state.
constexpr ClassRow k_classes[] = {
    { u"STATIC", static_proc, sizeof(LONG_PTR) },
    { u"BUTTON", button_proc, sizeof(LONG_PTR) },
    { u"EDIT", edit_proc, sizeof(LONG_PTR) },
    { u"COMBOBOX", combo_proc, sizeof(LONG_PTR) },
    { k_drop_list_class, drop_list_proc, sizeof(LONG_PTR) },
    { k_dialog_class, dialog_proc, 4 * sizeof(LONG_PTR) },
};

} // namespace

void register_classes()
{
    for (const ClassRow& row : k_classes) {
        WNDCLASSW wc {};
        wc.lpfnWndProc = row.proc;
        wc.cbWndExtra = row.extra;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = row.name;
        RegisterClassW(&wc); // already there: nothing to do
    }
}

const wm::Part controls_part {
    .start = register_classes,
    .stop = release_default_font,
};

// Sent, not posted, so the parent has handled the code when this returns. The identifier is the
// low word and the code the high one: control 5 with code 1 gives 0x10005. Without a parent
// nothing is sent.
void notify_parent(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent)
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

int compare_ignoring_case(const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()); }

bool starts_with_ignoring_case(const std::u16string& text, const std::u16string& prefix)
{
    // Besides ruling out a match, this keeps the comparison below, which takes the prefix's length
    // for both strings, within `text`.
    if (prefix.size() > text.size())
        return false;
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text.c_str(), static_cast<int>(prefix.size()),
                          prefix.c_str(), static_cast<int>(prefix.size())) == CSTR_EQUAL;
}

// Returns the characters copied without the terminator, for which one place is kept: "Hello" into
// a buffer of 4 gives 3.
int reply_text(const std::u16string& s, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    const auto room = static_cast<std::size_t>(size);
    vq::text::copy_cut(s, buffer, room);
    return static_cast<int>(vq::text::cut(s, room - 1).size());
}

// True means `result` is the answer. WM_SETFONT stores the font yet returns false, so that a
// control can still react to it, as the combo box does by fitting its height.
bool common_message(ControlBase& control, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_ERASEBKGND:
        result = 1; // every control paints its whole area
        return true;
    case WM_GETFONT:
        result = reinterpret_cast<LRESULT>(control.font);
        return true;
    case WM_SETFONT:
        control.font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(control.hwnd, nullptr, FALSE);
        return false;
    case WM_ENABLE:
        InvalidateRect(control.hwnd, nullptr, FALSE);
        result = 0;
        return true;
    }
    return false;
}

std::u16string window_text(HWND hwnd)
{
    int length = GetWindowTextLengthW(hwnd);
    std::u16string s(static_cast<size_t>(length) + 1, u'\0');
    // Cut to the count really copied, which drops the terminator's place and any excess in the
    // reported length.
    s.resize(static_cast<size_t>(GetWindowTextW(hwnd, s.data(), length + 1)));
    return s;
}

// A null pointer counts as empty text.
std::u16string text_of(LPARAM lParam)
{
    auto* p = reinterpret_cast<LPCWSTR>(lParam);
    return p ? std::u16string(p) : std::u16string();
}

} // namespace vq::controls
