// The parts of the platform built on the window system (the status bar, the soft-key menu bars,
// the standard controls), as the window system sees them: what each does when the platform starts
// and stops, the screen rows it keeps, and the events it follows. The window system knows no part
// by name: each part fills a Part, and platform/src/parts.cpp lists them.
#pragma once

#include <platform/win.h>

#include <span>

namespace vq::wm {

struct Part {
    // After the display is taken, in the order of the list.
    void (*start)() = nullptr;
    // After every window is gone, in the opposite order.
    void (*stop)() = nullptr;
    // Rows at the top of the screen that the part keeps: the work area starts below them.
    int top_rows = 0;
    void (*foreground_changed)(HWND old_foreground, HWND new_foreground) = nullptr;
    // A window's text changed.
    void (*title_changed)(HWND hwnd) = nullptr;
    // A soft key pressed on the keyboard (F1 = 0, F2 = 1); the window system never passes it on.
    void (*soft_key)(int index) = nullptr;
    // Esc, the back key: true when the part acted on it, so that no window gets it.
    bool (*back_key)() = nullptr;
};

// Every part of the platform, in order.
std::span<const Part* const> parts();

} // namespace vq::wm
