// A headless platform whose message loop lets real time pass, for tests that wait on another
// process: its script sleeps with the loop running, then quits, which ends any wait.
#pragma once

#include "display/headless.h"
#include "wm/runtime.h"

#include <platform/win.h>

#include <functional>
#include <memory>

namespace vq::test {

inline void start_live_loop(int sleep_ms = 5000)
{
    display::ScriptCommand sleep;
    sleep.kind = display::ScriptCommand::Kind::Sleep;
    sleep.args[0] = sleep_ms;
    wm::start(std::make_unique<display::HeadlessDisplay>(480, 640, std::vector { sleep }, true));
}

// A top-level window of class `name`, registered here with `proc`.
inline HWND create_recorder(LPCWSTR name, WNDPROC proc)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hInstance = GetModuleHandleW(nullptr);
    RegisterClassW(&wc);
    return CreateWindowExW(0, name, u"", 0, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Runs the loop (GetMessageW / DispatchMessageW) until `done` holds or the script's quit comes.
inline bool loop_until(const std::function<bool()>& done)
{
    MSG msg;
    while (!done() && GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return done();
}

} // namespace vq::test
