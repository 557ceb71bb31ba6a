// What the window system's files share behind the facade: sending, activation, painting, input,
// timers, cursors and the running display.
#pragma once

#include "display/display.h"
#include "wm/window.h"

#include "gdi/region.h"

#include <functional>
#include <optional>

namespace vq::wm {

// The display the platform runs on, or null before start / after stop.
display::Display* current_display();
void set_current_display(display::Display* display);
RECT screen_bounds();
RECT work_area(); // the screen below the status bar

// Calls the window procedure at once (same thread); 0 for a dead window.
LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Activation, focus and capture (activation.cpp).
void activate(HWND top_level, bool by_click);
// Picks a new foreground window when needed; `owner`: that of a foreground window just destroyed.
void after_visibility_change(HWND hwnd, HWND owner = nullptr);
// A child that is hidden or destroyed with the focus inside hands it to its parent.
void focus_leaves(HWND child);
void forget_window(HWND hwnd); // drop focus, capture, activation of a dying window
HWND foreground_window();
void reset_activation();

// The platform's parts built on the window system (part_events.cpp, wm/parts.h).
void start_parts();
void stop_parts();
int top_rows_of_parts();
void tell_foreground_changed(HWND old_foreground, HWND new_foreground);
void tell_title_changed(HWND hwnd);
void tell_soft_key(int index);
bool tell_back_key(); // true when a part acted on it

// Painting (paint.cpp).
void invalidate_tree(HWND hwnd, bool erase);
void invalidate_appearing_tree(HWND hwnd); // a window that appears: it and every child, clipped or not
void invalidate_screen_area(const RECT& screen, HWND except); // what a hidden or moved window uncovered
// Raises a top-level window; when that uncovers part of it, it and its children repaint.
void bring_to_top(HWND hwnd);
std::optional<HWND> next_window_to_paint();
void mark_screen_dirty();
bool take_screen_dirty();

// Input (input.cpp): turns one display event into window messages.
void deliver_input(const display::InputEvent& event);
void reset_input();

// Timers (timers.cpp).
// When the next timer that `accept` takes (every timer, without it) is due.
bool next_timer_due(std::uint32_t& due, const std::function<bool(const MSG&)>& accept = nullptr);
// The earliest due timer that `accept` takes; with `remove` it is then due one period later.
bool take_due_timer(std::uint32_t now, MSG* msg, bool remove, const std::function<bool(const MSG&)>& accept);
void remove_timers_of(HWND hwnd);
void clear_timers();

// Cursors and icons (cursor.cpp).
void clear_cursors();
// The pixels of an icon loaded from the resources; nothing for other handles.
std::optional<display::IconImage> icon_image(HICON icon);

// The application window (app_window.cpp): the first top-level window whose class has an icon
// names the desktop window and gives it that icon, for as long as it lives.
void app_window_created(const Window& w);
void app_window_retitled(const Window& w);
void app_window_destroyed(HWND hwnd);

// The loop (queue.cpp).
void clear_queue();
// Handles every message, input event, paint and due timer until none waits; never blocks.
void pump_until_idle();

} // namespace vq::wm
