// The controls' test fixture.
#include "fixture.h"

#include "wm/remote.h"

namespace vq::test {

void Controls::SetUp()
{
    Platform::SetUp();
    parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    // Creating the parent makes messages of its own. They are handled and then dropped from the
    // record, so a test's expected sequence starts with what the test itself does.
    pump();
    clear();
    ignored.push_back(WM_PAINT);
    ignored.push_back(WM_ERASEBKGND);
}

HWND Controls::child(const char* n, LPCWSTR cls, DWORD style, int x, int y, int w, int h, int id, LPCWSTR label)
{
    // For a WS_CHILD window the menu argument carries the control's id, which GetDlgItem and
    // WM_COMMAND use later.
    HWND hwnd = CreateWindowExW(0, cls, label, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    name(hwnd, n);
    pump();
    clear();
    return hwnd;
}

void Controls::tap_on(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void Controls::type(const std::u16string& s)
{
    for (char16_t ch : s)
        display->push_input(display::InputEvent { display::InputKind::Char, 0, 0, 0, ch });
    pump();
}

COLORREF Controls::pixel(int x, int y) const
{
    // The screen holds 0x00RRGGBB while a COLORREF keeps red in its low byte: 0x00FF8000 comes
    // back as RGB(255, 128, 0), which is 0x000080FF.
    std::uint32_t p = display->screen().row(y)[x];
    return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

HWND local_window(LPCWSTR cls) { return wm::find_local_top_level(cls, nullptr); }

std::u16string text(HWND hwnd)
{
    // Text beyond 511 units is cut, since the last place is for the terminating null.
    WCHAR buffer[512] = {};
    GetWindowTextW(hwnd, buffer, 512);
    return buffer;
}

Expected notification(const char* window, int id, WORD code)
{
    return Expected { window, WM_COMMAND, k_sent | k_wparam, MAKEWPARAM(id, code), 0 };
}

} // namespace vq::test
