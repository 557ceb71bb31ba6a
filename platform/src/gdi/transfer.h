// Moving pixels from one DC to another: source clipping, nearest-pixel scaling and overlap, shared
// by BitBlt, StretchBlt and AlphaBlend.
#pragma once

#include "gdi/raster.h"

#include <functional>

namespace vq::gdi {

using RowOp = std::function<void(std::uint32_t* dst, const std::uint32_t* src, int count)>;

struct Transfer {
    int x, y, width, height;                 // destination, logical
    int src_x, src_y, src_width, src_height; // source, logical
};

// Runs op over every destination span inside the clip whose source pixel lies inside the
// source surface. Scales by nearest pixel (pixel centres) when the sizes differ. An empty op
// copies, and a copy to another surface fills the span under a pending row of the source's bitmap
// (pending_rows.h) in that row's colour. False for empty or negative sizes.
bool transfer(const Dc& dst, const Dc& src, const Transfer& t, const RowOp& op);

} // namespace vq::gdi
