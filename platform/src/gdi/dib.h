// DIB sections of 16 (5-5-5) and 24 bits per pixel: the caller's bits hold the picture in that
// format; drawing works on a 32-bit copy, brought up to date from the bits before every call that
// touches the pixels and written back after every call that draws.
#pragma once

#include "gdi/objects.h"

namespace vq::gdi {

// For the length of one GDI call on a DC: clears its bitmap if it is still unwritten, loads a DIB
// section's bits, and stores them back at the end when the call draws. A call that paints every
// pixel of `overwrites` (device pixels) opaquely passes it: when that is the whole bitmap and the
// clip, the clear is left out. Does nothing more for 32-bit bitmaps and window DCs.
class PixelScope {
public:
    PixelScope(const Dc* dc, bool draws, const RECT* overwrites = nullptr);
    ~PixelScope();
    PixelScope(const PixelScope&) = delete;
    PixelScope& operator=(const PixelScope&) = delete;

private:
    Bitmap* m_bitmap = nullptr;
    bool m_draws = false;
};

// The caller's bits to the 32-bit pixels and back.
void load_native(Bitmap& bitmap);
void store_native(Bitmap& bitmap);

} // namespace vq::gdi
