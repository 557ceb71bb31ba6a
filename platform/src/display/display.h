// The seam between the window system and a screen: SDL2 for real windows, headless for scripts
// and tests. Each backend overrides what it has; the base class is the null driver for the rest.
#pragma once

#include "gdi/surface.h"

#include <platform/win.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq::display {

// Close: the user closed the desktop window; the platform ends the program's loop.
enum class InputKind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Char, Close };

// One input event in device pixels (pointer) or as a virtual key / UTF-16 unit (keyboard).
struct InputEvent {
    InputKind kind = InputKind::PointerMove;
    int x = 0;
    int y = 0;
    UINT vk = 0;
    char16_t ch = 0;
};

enum class CursorShape { Arrow, Busy };

// The desktop window's icon: 0xAARRGGBB pixels, top row first.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// What the loop knows when it has nothing left to do; a headless script acts on it.
struct IdleState {
    bool has_timer = false;
    std::uint32_t next_timer_due = 0; // platform clock, valid when has_timer
};

struct IdleDecision {
    enum class Action { Again, Wait, Quit } action = Action::Wait;
    int wait_ms = -1; // with Wait: longest real wait, -1 = until woken or input arrives
    int quit_code = 0;
};

class Display {
public:
    virtual ~Display() = default;

    virtual gdi::Surface& screen() = 0;
    // Screen pixels changed since the last call: show them.
    virtual void present() {}
    // Takes the next input event, without waiting.
    virtual bool next_input(InputEvent&) { return false; }
    // Blocks until input arrives, wake() is called or timeout_ms passes (-1 = no timeout).
    virtual void wait(int timeout_ms) = 0;
    // Ends a wait from any thread.
    virtual void wake() = 0;
    // The platform clock in milliseconds.
    virtual std::uint32_t now_ms() = 0;
    virtual void set_cursor(CursorShape) {}
    // The input panel went up or down: a real display starts or stops text input.
    virtual void set_text_input(bool) {}
    // The loop has nothing to do; a script runs its next command here.
    virtual IdleDecision on_idle(const IdleState&) { return {}; }
    // The program's application window names the desktop window and gives it its icon.
    virtual void set_title(const std::u16string&) {}
    virtual void set_icon(const IconImage&) {}
};

struct Options {
    std::string kind; // "sdl" or "headless"
    int width = 480;
    int height = 640;
    // VELQUIN_ZOOM; when absent the SDL display uses the zoom the user last chose, else the
    // desktop's scale.
    std::optional<int> zoom;
    std::string script; // headless: the VELQUIN_SCRIPT file, empty for none
};

// Options from VELQUIN_DISPLAY, VELQUIN_SCREEN, VELQUIN_ZOOM and VELQUIN_SCRIPT; false with a
// message in `error` when a setting is malformed or no display can be had.
bool options_from_environment(Options& options, std::string& error);

std::unique_ptr<Display> create_sdl(const Options& options, std::string& error);
std::unique_ptr<Display> create_headless(const Options& options, std::string& error);

} // namespace vq::display
