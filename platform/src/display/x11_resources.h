// The X server's resource database (what xrdb loads: Xft.dpi among others) as text; empty when
// no X display answers.
#pragma once

#include <string>

namespace vq::display {

std::string x_resources();

} // namespace vq::display
