// DIB sections of 16 (5-5-5) and 24 bits per pixel: the caller's bits hold the picture in that
// format; drawing works on a 32-bit copy, brought up to date from the bits before every call that
// touches the pixels and written back after every call that draws.
#pragma once

#include "gdi/objects.h"

namespace vq::gdi {

// For the length of one GDI call on a DC: writes out the pending rows of its bitmap that the call
// reaches (`reaches`, in device pixels; every row without it), loads a DIB section's bits, and
// stores them back at the end when the call draws. Does nothing more for 32-bit bitmaps and
// window DCs.
class PixelScope {
public:
    PixelScope(const Dc* dc, bool draws, const RECT* reaches = nullptr);
    ~PixelScope();
    PixelScope(const PixelScope&) = delete;
    PixelScope& operator=(const PixelScope&) = delete;

private:
    Bitmap* m_bitmap = nullptr;
    bool m_draws = false;
};

// `reaches` for a call whose only painting is solid_fill, pattern_fill, fill_rect_mesh and
// draw_layout, which look after pending rows themselves, and for the source of a transfer.
inline constexpr RECT k_fills_rows_itself { 0, 0, 0, 0 };

// The caller's bits to the 32-bit pixels and back.
void load_native(Bitmap& bitmap);
void store_native(Bitmap& bitmap);

} // namespace vq::gdi
