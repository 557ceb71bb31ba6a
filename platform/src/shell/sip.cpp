// The input panel (on-screen keyboard) and the shell's activation and set-up calls. On the SDL
// display a raised panel means text input is on; the headless display records it for tests.
#include "shell/bars.h"
#include "wm/internal.h"

#include <platform/shell.h>

namespace vq::shell {

namespace {

bool g_sip_up = false;

} // namespace

bool sip_is_up() { return g_sip_up; }

void set_sip(bool up)
{
    if (g_sip_up == up)
        return;
    g_sip_up = up;
    if (display::Display* d = wm::current_display())
        d->set_text_input(up);
    repaint_menu_bars();
}

void set_caption_close(HWND hwnd)
{
    if (wm::Window* w = wm::find(hwnd)) {
        w->caption_close = true;
        repaint_status_bar();
    }
}

} // namespace vq::shell

BOOL SHSipPreference(HWND hwnd, SIPSTATE state)
{
    switch (state) {
    case SIP_UP:
        vq::shell::set_sip(true);
        return TRUE;
    case SIP_DOWN:
    case SIP_FORCEDOWN:
        vq::shell::set_sip(false);
        return TRUE;
    case SIP_UNCHANGED:
    case SIP_INPUTDIALOG:
        return TRUE;
    }
    return FALSE;
}

BOOL SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM, SHACTIVATEINFO* info, DWORD)
{
    if (!info || info->cbSize < SHACTIVATEINFO_PHONE_SIZE)
        return FALSE;
    // The panel's state travels with the window: put away on deactivation, restored on return.
    if (LOWORD(wParam) == WA_INACTIVE) {
        info->fSipOnDeactivation = vq::shell::sip_is_up() ? 1 : 0;
        info->fActive = 0;
    } else {
        info->fActive = 1;
        if (info->fSipOnDeactivation)
            vq::shell::set_sip(true);
    }
    return TRUE;
}

BOOL SHInitExtraControls() { return TRUE; }
