// Soft-key captions through the menu bar's toolbar message.
#include "MUtils/SoftKey.h"

#include <platform/shell.h>

// Sends one TB_SETBUTTONINFO, whose mask makes the toolbar take `index` as a position rather than
// a command identifier and change caption and state together.
LRESULT SetSoftKey(HWND menuBar, int index, LPCWSTR label, bool shown)
{
    TBBUTTONINFOW info {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT | TBIF_STATE;
    info.fsState = shown ? TBSTATE_ENABLED : TBSTATE_HIDDEN;
    info.pszText = const_cast<LPWSTR>(label);
    return SendMessageW(menuBar, TB_SETBUTTONINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}
