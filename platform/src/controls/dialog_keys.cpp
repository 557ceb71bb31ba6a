// Keyboard navigation in a dialog: Up / Down (and Tab) move the focus between the controls that
// take it, Left / Right too where the control has no use for arrows, Enter is the default
// button (IDOK), Esc is IDCANCEL. A control that asks for every key (an open drop list) gets them.
#include "controls/controls.h"
#include "controls/dialog.h"

#include "wm/internal.h"

#include <algorithm>

namespace vq::controls {

namespace {

bool takes_focus(HWND hwnd)
{
    wm::Window* w = wm::find(hwnd);
    return w && !w->destroying && (w->style & WS_TABSTOP) && w->visible_flag() && w->enabled();
}

// The dialog's own control that holds `hwnd` (itself or an ancestor below the dialog).
HWND control_of(HWND dialog, HWND hwnd)
{
    while (hwnd && GetParent(hwnd) != dialog) {
        wm::Window* w = wm::find(hwnd);
        if (!w || !w->is_child())
            return nullptr;
        hwnd = w->parent;
    }
    return hwnd;
}

void click_default(HWND dialog, HWND focus)
{
    WORD id = LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0));
    if (focus && (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        id = static_cast<WORD>(GetDlgCtrlID(focus)); // a focused push button is the one Enter presses
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool on_key(HWND dialog, const MSG& msg)
{
    HWND focus = control_of(dialog, GetFocus());
    LRESULT code = focus ? SendMessageW(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) : 0;
    if (code & DLGC_WANTALLKEYS)
        return false;
    switch (msg.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB)
            return false;
        focus_control(dialog, GetNextDlgTabItem(dialog, focus, FALSE));
        return true;
    case VK_UP:
    case VK_DOWN:
        focus_control(dialog, GetNextDlgTabItem(dialog, focus, msg.wParam == VK_UP));
        return true;
    case VK_LEFT:
    case VK_RIGHT:
        if (code & DLGC_WANTARROWS)
            return false;
        focus_control(dialog, GetNextDlgTabItem(dialog, focus, msg.wParam == VK_LEFT));
        return true;
    case VK_RETURN:
        click_default(dialog, focus);
        return true;
    case VK_ESCAPE:
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return true;
    }
    return false;
}

} // namespace

std::vector<HWND> tab_stops(HWND dialog)
{
    std::vector<HWND> stops;
    if (wm::Window* w = wm::find(dialog))
        for (HWND child : w->children)
            if (takes_focus(child))
                stops.push_back(child);
    return stops;
}

void focus_control(HWND dialog, HWND control)
{
    if (!control || !IsWindow(control))
        return;
    SetFocus(control);
    if (GetFocus() != control)
        return;
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
    scroll_into_view(dialog, control);
}

} // namespace vq::controls

using namespace vq::controls;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> stops = tab_stops(dialog);
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), control_of(dialog, control));
    if (it == stops.end())
        return previous ? stops.back() : stops.front();
    size_t i = static_cast<size_t>(it - stops.begin());
    size_t n = stops.size();
    return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg)
{
    if (!msg || !dialog_state(dialog) || !msg->hwnd || !vq::wm::is_descendant(msg->hwnd, dialog))
        return FALSE;
    if (msg->message == WM_KEYDOWN && on_key(dialog, *msg))
        return TRUE;
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}
