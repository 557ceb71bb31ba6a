// Display settings from the environment.
#include "display/display.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace vq::display {

namespace {

// Fills Options from environment variables, checking each number as a whole word within its range.
// The script is read before the display kind, because a script decides the kind when none is
// named. The first bad setting ends the work with false, and options set before it keep their new
// values.
bool parse_number(const char* begin, const char* end, int& value)
{
    auto [p, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && p == end;
}

// A variable set to nothing counts as unset.
const char* env(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

} // namespace

bool options_from_environment(Options& options, std::string& error)
{
    if (const char* screen = env("VELQUIN_SCREEN")) {
        const char* x = std::strchr(screen, 'x');
        int w = 0, h = 0;
        // The first x splits the two numbers and each part must be used up entirely, so
        // "480x640x2" and "480x" both fail.
        if (!x || !parse_number(screen, x, w) || !parse_number(x + 1, screen + std::strlen(screen), h) || w < 120 ||
            h < 160 || w > 4096 || h > 4096) {
            error = std::string("VELQUIN_SCREEN must be WIDTHxHEIGHT (120x160 to 4096x4096), not \"") + screen + "\"";
            return false;
        }
        options.width = w;
        options.height = h;
    }
    if (const char* zoom = env("VELQUIN_ZOOM")) {
        int z = 0;
        if (!parse_number(zoom, zoom + std::strlen(zoom), z) || z < 1 || z > 8) {
            error = std::string("VELQUIN_ZOOM must be a whole number from 1 to 8, not \"") + zoom + "\"";
            return false;
        }
        options.zoom = z;
    }
    if (const char* script = env("VELQUIN_SCRIPT"))
        options.script = script;
    if (const char* kind = env("VELQUIN_DISPLAY")) {
        options.kind = kind;
        if (options.kind != "sdl" && options.kind != "headless") {
            error = "VELQUIN_DISPLAY must be sdl or headless, not \"" + options.kind + "\"";
            return false;
        }
    } else if (!options.script.empty()) {
        options.kind = "headless";
    } else if (env("DISPLAY") || env("WAYLAND_DISPLAY")) {
        options.kind = "sdl";
    } else {
        error = "no display found (DISPLAY is not set); run with VELQUIN_DISPLAY=headless";
        return false;
    }
    // Reached only when sdl was asked for by name, since a script without VELQUIN_DISPLAY has
    // already chosen headless.
    if (options.kind == "sdl" && !options.script.empty()) {
        error = "VELQUIN_SCRIPT needs the headless display (VELQUIN_DISPLAY=headless)";
        return false;
    }
    return true;
}

} // namespace vq::display
