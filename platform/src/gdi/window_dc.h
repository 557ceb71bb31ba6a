// The seam between the window system and the raster core: a DC that draws on a surface it does
// not own (the screen), offset to a window's client origin and clipped to its visible region.
// The window system computes origin and region; the raster core knows nothing of windows.
#pragma once

#include "gdi/region.h"
#include "gdi/surface.h"

#include <platform/win.h>

#include <string>

namespace vq::gdi {

// A DC whose logical (0, 0) is `origin` on `target`, clipped to `visible` (in target pixels).
HDC create_surface_dc(const Surface& target, POINT origin, const Region& visible);
// Frees a DC made by create_surface_dc (selected objects are left to their owners).
bool delete_surface_dc(HDC dc);

// Writes the surface as a PNG file (8-bit RGB), replacing the file whole or not at all; false on
// any error, with the reason in `error` when given.
bool write_png(const Surface& surface, const char* path, std::string* error = nullptr);

} // namespace vq::gdi
