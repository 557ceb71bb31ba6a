// A headless platform for window-system tests, with a recorder of the messages test windows get
// and a checker for expected message sequences written as tables.
#pragma once

#include "display/headless.h"

#include <platform/win.h>

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace vq::test {

// Flags of an expected message.
enum : unsigned {
    k_sent = 1,     // called directly (SendMessageW, or by the platform)
    k_posted = 2,   // taken from the queue
    k_optional = 4, // may be missing
    k_wparam = 8,   // compare wParam
    k_lparam = 16,  // compare lParam
};

struct Expected {
    const char* window; // name given to the window by the test
    UINT message;
    unsigned flags;
    WPARAM wParam;
    LPARAM lParam;
};

struct Recorded {
    std::string window;
    UINT message;
    bool posted;
    WPARAM wParam;
    LPARAM lParam;
};

// The screen point of (x, y) in `window`'s client area.
POINT on_screen(HWND window, int x, int y);

// Starts the platform on a 480 × 640 headless display with a virtual clock; stops it at the end.
class Platform : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of the recording class; `name` is how sequences refer to it.
    HWND create(const char* name, DWORD style, int x, int y, int w, int h, HWND parent = nullptr, DWORD ex = 0);

    // Handles everything that waits, marking what came from the queue as posted.
    void pump();
    // Moves the virtual clock forward, running each timer that falls due, in order.
    void advance(std::uint32_t ms);
    void press(int x, int y);
    void move(int x, int y);
    void release(int x, int y);
    // The same at (x, y) of `window`'s client area.
    void press_in(HWND window, int x, int y);
    void move_in(HWND window, int x, int y);
    void release_in(HWND window, int x, int y);
    void tap_in(HWND window, int x, int y);
    void tap(int x, int y);
    void key(UINT vk);
    // Script commands (the headless script's language) that run whenever the queue is idle, so
    // they drive a modal loop the test has entered. When they are used up, the loop is told to
    // quit, so a modal loop they fail to end cannot hang the test.
    void script(const char* commands);

    // Records the messages `hwnd` (a window of any class, such as the program's own) is sent or
    // posted, under `name`, before its own procedure handles them; with `only` not empty, just
    // those messages.
    void watch(HWND hwnd, const char* name);
    std::vector<UINT> only;
    // Messages a watched window never gets (neither recorded nor handled): a flow under test kept
    // apart from notifications that arrive at moments of their own.
    std::vector<UINT> swallowed;

    // Checks and clears what was recorded (messages in `ignored` are left out).
    void ok_sequence(const std::vector<Expected>& expected, const char* context, const char* file, int line);
    void clear() { m_log.clear(); }
    std::vector<UINT> ignored { WM_GETTEXT, WM_GETTEXTLENGTH, WM_SETTEXT, WM_CAPTURECHANGED, WM_ENABLE };

    display::HeadlessDisplay* display = nullptr;

public:
    static Platform* current;
    void record(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    void name(HWND hwnd, const char* name);
    // What a recording window answers: per message, the test may install a handler.
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool& handled)> handler;

private:
    std::vector<Recorded> m_log;
    std::vector<std::pair<HWND, std::string>> m_names;
    std::vector<std::pair<HWND, WNDPROC>> m_watched;
    friend LRESULT CALLBACK watcher_proc(HWND, UINT, WPARAM, LPARAM);
    const MSG* m_dispatching = nullptr;
    int m_depth = 0;
};

#define OK_SEQUENCE(expected, context) ok_sequence(expected, context, __FILE__, __LINE__)

} // namespace vq::test
