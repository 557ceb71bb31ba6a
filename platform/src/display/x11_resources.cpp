// Reads the resource database over a connection of its own, closed at once: SDL keeps its own.
#include "display/x11_resources.h"

#include <X11/Xlib.h>

namespace vq::display {

std::string x_resources()
{
    ::Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    const char* text = XResourceManagerString(display);
    std::string resources = text ? text : "";
    XCloseDisplay(display);
    return resources;
}

} // namespace vq::display
