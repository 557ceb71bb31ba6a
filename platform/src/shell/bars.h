// The platform's bars: the status bar at the top of the screen and the soft-key menu bars at the
// bottom, one per window that asked for one, shown while that window is in the foreground.
#pragma once

#include "wm/parts.h"

#include <platform/win.h>

namespace vq::shell {

constexpr int k_bar_height = 52;
// The input-panel button in the middle of a soft-key bar that has one, between the two keys.
constexpr int k_sip_width = 80;

// The bars as parts of the platform: the window system starts and stops them and tells them of
// the foreground window, titles and the soft and back keys (wm/parts.h).
extern const wm::Part status_bar_part;
extern const wm::Part menu_bar_part;

// The input panel's state, for tests.
bool sip_is_up();
void set_sip(bool up);

// The soft-key bar of a window (its owner's top-level window), or null.
HWND menu_bar_of(HWND owner);
// A dialog set up by the shell shows a close button in the status bar.
void set_caption_close(HWND hwnd);

// Shared by the bars' own files.
HWND make_bar_window(LPCWSTR className, const RECT& rect, HWND owner, bool visible);
void repaint_status_bar();
void repaint_menu_bars();

} // namespace vq::shell
