// The platform's bars: the status bar at the top of the screen and the soft-key menu bars at the
// bottom, one per window that asked for one, shown while that window is in the foreground.
#pragma once

#include <platform/win.h>

namespace vq::shell {

constexpr int kBarHeight = 52;

// Creates the status bar; the window system calls it once when the platform starts.
bool create_status_bar();
void foreground_changed(HWND old_foreground, HWND new_foreground);
void title_changed(HWND hwnd);

// A soft key pressed on the keyboard (F1 = 0, F2 = 1): the foreground window's menu bar acts.
void press_soft_key(int index);
// Esc, the back key: the foreground window's status-bar button, when it has one, acts (not
// while a popup of its holds the pointer: the key is then the popup's).
bool press_back();

// The input panel's state, for tests.
bool sip_is_up();
void set_sip(bool up);
void reset_shell();

// The soft-key bar of a window (its owner's top-level window), or null.
HWND menu_bar_of(HWND owner);
// A dialog set up by the shell shows a close button in the status bar.
void set_caption_close(HWND hwnd);

// Shared by the bars' own files.
HWND make_bar_window(LPCWSTR className, const RECT& rect, HWND owner, bool visible);
void repaint_status_bar();
void reset_status_bar();
void repaint_menu_bars();

} // namespace vq::shell
