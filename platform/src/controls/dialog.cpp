// The dialog window class: it hands each message to the program's dialog procedure first and
// does the rest itself (DefDlgProcW): the focus kept across activation, the background, the
// scrolling of controls that do not fit, the default button, WM_CLOSE as IDCANCEL.
#include "controls/controls.h"
#include "controls/dialog.h"
#include "controls/look.h"

#include "wm/internal.h"

namespace vq::controls {

namespace {

// Messages whose dialog-procedure result is the window's answer itself, not DWLP_MSGRESULT.
bool returns_directly(UINT msg) { return msg == WM_INITDIALOG; }

void paint(HWND dialog)
{
    OffscreenPaint p(dialog);
    fill(p.dc(), p.client(), k_face);
    paint_scroll_bar(dialog, p.dc(), p.client());
}

void on_activate(HWND dialog, DialogState& d, WPARAM wParam)
{
    if (LOWORD(wParam) != WA_INACTIVE)
        return;
    HWND focus = GetFocus();
    if (focus && focus != dialog && wm::is_descendant(focus, dialog))
        d.saved_focus = focus;
}

void on_set_focus(HWND dialog, DialogState& d)
{
    HWND to = IsWindow(d.saved_focus) && wm::is_descendant(d.saved_focus, dialog) ? d.saved_focus : nullptr;
    if (!to) {
        std::vector<HWND> stops = tab_stops(dialog);
        to = stops.empty() ? nullptr : stops.front();
    }
    if (to)
        SetFocus(to);
}

void on_next_control(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(lParam)) {
        focus_control(dialog, reinterpret_cast<HWND>(wParam));
        return;
    }
    focus_control(dialog, GetNextDlgTabItem(dialog, GetFocus(), wParam != 0));
}

} // namespace

LRESULT CALLBACK dialog_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE)
        attach_dialog(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
    if (proc && msg != WM_CREATE && dialog_state(hwnd)) {
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(hwnd, msg, wParam, lParam);
        if (msg == WM_DESTROY)
            return DefDlgProcW(hwnd, msg, wParam, lParam); // the state goes whatever the procedure did
        if (returns_directly(msg))
            return handled;
        if (handled || !wm::find(hwnd))
            return GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
    }
    return DefDlgProcW(hwnd, msg, wParam, lParam);
}

} // namespace vq::controls

using namespace vq::controls;

LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DialogState* d = dialog_state(hwnd);
    if (!d)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        update_scroll_range(hwnd);
        return 0;
    case WM_ACTIVATE:
        on_activate(hwnd, *d, wParam);
        return 0;
    case WM_SETFOCUS:
        on_set_focus(hwnd, *d);
        return 0;
    case WM_CLOSE:
        SendMessageW(hwnd, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(d->font);
    case WM_NEXTDLGCTL:
        on_next_control(hwnd, wParam, lParam);
        return 0;
    case DM_GETDEFID:
        return MAKELRESULT(d->default_id, DC_HASDEFID);
    case DM_SETDEFID:
        d->default_id = static_cast<WORD>(wParam);
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        on_scroll_pointer(hwnd, msg, lParam);
        return 0;
    case WM_DESTROY:
        if (d->modal && !d->modal->ended)
            d->modal->ended = true; // destroyed under the loop: it ends with the result so far
        DeleteObject(d->font);
        delete d;
        SetWindowLongPtrW(hwnd, 3 * sizeof(LONG_PTR), 0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
