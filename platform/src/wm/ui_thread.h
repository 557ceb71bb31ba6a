// Work handed to the UI thread by the platform's helper threads (store watchers, the endpoint).
// Helper threads never touch windows: they queue a task and wake the loop, which runs the task
// on the UI thread at its next turn, before any posted message.
#pragma once

#include <functional>

namespace vq::wm {

// Thread-safe.
void run_on_ui_thread(std::function<void()> task);

} // namespace vq::wm
