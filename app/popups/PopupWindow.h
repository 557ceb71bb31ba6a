// What the popup menu and the message box share: their full-screen top-level window with a menu
// bar, the dimmed background behind them and the activation rule.
#pragma once

#include <platform/shell.h>

namespace vq::popups {

// Creates the visible full-screen popup window titled "Velquin"; null when it cannot be made.
HWND create_popup_window(LPCWSTR className);
// Shortens the window so that it ends where its menu bar begins; nothing without a bar.
void fit_above_menu_bar(HWND hwnd, HWND menuBar);
// A menu bar for the popup with the input-panel button hidden: from tool-bar resource
// `toolBarId`, or empty (no soft keys) for 0. Null when the shell cannot make one.
HWND create_popup_menu_bar(HWND parent, UINT toolBarId);
// Black, then the top-left client-sized part of `background` (which may be null).
void paint_popup_background(HDC dc, const RECT& client, HBITMAP background);
// Forces the input panel down when the popup becomes active; passes the message to the shell.
void popup_activate(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO& info);
// True when `state` (the low word of WM_ACTIVATE's wParam) makes the window active.
inline bool becomes_active(WORD state) { return state == WA_ACTIVE || state == WA_CLICKACTIVE; }

inline bool contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace vq::popups
