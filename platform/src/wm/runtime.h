// Starting and stopping the platform: PlatformMain does it for programs, tests do it themselves
// around each case with a headless display.
#pragma once

#include "display/display.h"

#include <memory>

namespace vq::wm {

// Takes the display and creates the status bar. The endpoint through which other processes
// find this one's windows is opened by PlatformMain (tests that need it open it themselves).
void start(std::unique_ptr<display::Display> display);
// Closes the endpoint, destroys every window and forgets every class, timer, cursor and queued
// message.
void stop();

} // namespace vq::wm
