// The running platform: its display, start and stop, and the program entry PlatformMain.
#include "wm/runtime.h"

#include "wm/internal.h"
#include "wm/remote.h"

#include "base/utf.h"
#include "process/command_line.h"

#include <cstdio>
#include <string>

namespace vq::wm {

namespace {

std::unique_ptr<display::Display> g_display;
display::Display* g_current = nullptr;

// The arguments as one line, quoted where they hold blanks (a file's path), so the program can
// split them back.
std::u16string command_line(int argc, char** argv)
{
    std::vector<std::u16string> items;
    for (int i = 1; i < argc; ++i)
        items.push_back(base::utf8_to_utf16(argv[i]));
    return process::join_command_line(items);
}

} // namespace

display::Display* current_display() { return g_current; }

void set_current_display(display::Display* display) { g_current = display; }

RECT screen_bounds()
{
    if (!g_current)
        return RECT { 0, 0, 480, 640 };
    const gdi::Surface& s = g_current->screen();
    return RECT { 0, 0, s.width, s.height };
}

RECT work_area()
{
    RECT r = screen_bounds();
    r.top += top_rows_of_parts();
    return r;
}

void start(std::unique_ptr<display::Display> display)
{
    g_display = std::move(display);
    g_current = g_display.get();
    start_parts();
}

void stop()
{
    remote::stop();
    for (HWND h : std::vector<HWND>(top_levels()))
        DestroyWindow(h);
    clear_timers();
    clear_queue();
    clear_cursors();
    clear_classes();
    reset_activation();
    reset_input();
    SetProcessDefaultLayout(0);
    stop_parts();
    take_screen_dirty();
    g_current = nullptr;
    g_display.reset();
}

} // namespace vq::wm

int PlatformMain(int argc, char** argv, WINMAINPROC winMain)
{
    vq::display::Options options;
    std::string error;
    if (!vq::display::options_from_environment(options, error)) {
        std::fprintf(stderr, "velquin: %s\n", error.c_str());
        return 1;
    }
    auto display = options.kind == "headless" ? vq::display::create_headless(options, error)
                                              : vq::display::create_sdl(options, error);
    if (!display) {
        std::fprintf(stderr, "velquin: %s\n", error.c_str());
        return options.script.empty() ? 1 : 2;
    }
    vq::wm::start(std::move(display));
    vq::wm::remote::start(); // other processes of this user can find the program's windows
    std::u16string line = vq::wm::command_line(argc, argv);
    int result = winMain(GetModuleHandleW(nullptr), nullptr, line.data(), SW_SHOW);
    vq::wm::stop();
    return result;
}
