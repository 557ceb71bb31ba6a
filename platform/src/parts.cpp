// The parts of the platform that the window system runs with, in the order it tells them of its
// start and events: the status bar first (it is made before any window), the menu bars, then the
// control classes.
#include "controls/controls.h"
#include "shell/bars.h"
#include "wm/parts.h"

namespace vq::wm {

std::span<const Part* const> parts()
{
    static const Part* const list[] = { &shell::status_bar_part, &shell::menu_bar_part, &controls::controls_part };
    return list;
}

} // namespace vq::wm
