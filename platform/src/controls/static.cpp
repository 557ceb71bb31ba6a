// STATIC: a label. Its text is the window text; a tap on a label without SS_NOTIFY belongs to
// the parent (so a drag that starts on a label scrolls the dialog), with SS_NOTIFY it is a click.
#include "controls/controls.h"
#include "controls/look.h"

namespace vq::controls {

namespace {

struct StaticState : ControlBase {};

// Text alignment by the low style bits (SS_LEFT, SS_CENTER, SS_RIGHT).
constexpr UINT k_align[] = { DT_LEFT, DT_CENTER, DT_RIGHT };

void paint(HWND hwnd, const StaticState& s)
{
    OffscreenPaint p(hwnd);
    fill(p.dc(), p.client(), k_face);
    UINT style = static_cast<UINT>(GetWindowLongW(hwnd, GWL_STYLE));
    UINT align = k_align[(style & 3) < 3 ? (style & 3) : 0];
    text(p.dc(), s.font, p.client(), window_text(hwnd), IsWindowEnabled(hwnd) ? k_text : k_text_dim,
         align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

// A pointer message handed on to the parent, in the parent's coordinates.
LRESULT forward_pointer(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    POINT pt { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    HWND parent = GetParent(hwnd);
    ClientToScreen(hwnd, &pt);
    ScreenToClient(parent, &pt);
    return SendMessageW(parent, msg, wParam, MAKELPARAM(pt.x, pt.y));
}

LRESULT on_message(StaticState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = s.hwnd;
    switch (msg) {
    case WM_PAINT:
        paint(hwnd, s);
        return 0;
    case WM_SETTEXT:
        DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY) {
            if (msg == WM_LBUTTONUP)
                notify_parent(hwnd, 0); // STN_CLICKED
            return 0;
        }
        return forward_pointer(hwnd, msg, wParam, lParam);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

LRESULT CALLBACK static_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return control_proc<StaticState>(hwnd, msg, wParam, lParam, on_message);
}

} // namespace vq::controls
