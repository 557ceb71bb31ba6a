// Starting and stopping the platform: PlatformMain does it for programs, tests do it themselves
// around each case with a headless display.
#pragma once

#include "display/display.h"

#include <memory>

namespace vq::wm {

// Takes the display, creates the status bar and opens the endpoint for other processes.
void start(std::unique_ptr<display::Display> display);
// Destroys every window and forgets every class, timer, cursor and queued message.
void stop();

} // namespace vq::wm
