// Reaching a dialog's controls by id: text, messages and check marks.
#include "controls/controls.h"

#include "wm/internal.h"

using namespace vq::controls;

// Looks through the direct children only, in their stored order, so the first of two controls
// sharing an id is the one found.
HWND GetDlgItem(HWND dialog, int id)
{
    vq::wm::Window* w = vq::wm::find(dialog);
    if (!w)
        return nullptr;
    for (HWND child : w->children)
        if (vq::wm::Window* c = vq::wm::find(child); c && static_cast<int>(c->id) == id)
            return child;
    return nullptr;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A missing control gives 0, which the caller cannot tell from a control that answered 0.
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageW(control, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Emptied before the lookup, so that a missing control leaves an empty string rather than the
    // buffer's old contents.
    buffer[0] = 0;
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(GetWindowTextW(control, buffer, size)) : 0;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    // A missing control therefore reads as unchecked.
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}
