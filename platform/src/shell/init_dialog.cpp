// SHInitDialog: a dialog made full screen (the work area, above its soft-key bar), with the
// status bar's ok or close button, and the input panel put away when asked.
#include "shell/bars.h"
#include "wm/internal.h"

#include <platform/shell.h>

BOOL SHInitDialog(SHINITDLGINFO* info)
{
    if (!info || !(info->dwMask & SHIDIM_FLAGS))
        return FALSE;
    vq::wm::Window* w = vq::wm::find(info->hDlg);
    if (!w || w->is_child())
        return FALSE;
    HWND dialog = info->hDlg;
    DWORD flags = info->dwFlags;
    if (flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
        RECT area = vq::wm::work_area();
        w->fits_above_menu_bar = !(flags & SHIDIF_FULLSCREENNOMENUBAR);
        if (w->fits_above_menu_bar && vq::shell::menu_bar_of(dialog))
            area.bottom -= vq::shell::k_bar_height;
        SetWindowPos(dialog, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (flags & SHIDIF_DONEBUTTON) {
        SetWindowLongW(dialog, GWL_EXSTYLE, GetWindowLongW(dialog, GWL_EXSTYLE) | WS_EX_CAPTIONOKBTN);
        vq::shell::repaint_status_bar();
    }
    if (flags & SHIDIF_CANCELBUTTON)
        vq::shell::set_caption_close(dialog);
    if (flags & SHIDIF_SIPDOWN)
        vq::shell::set_sip(false);
    return TRUE;
}
