// Conversion between the caller's 16- or 24-bit DIB rows and the 32-bit pixels GDI draws on.
#include "gdi/dib.h"

#include "gdi/raster.h"

namespace vq::gdi {
namespace {

// Repeats the top three bits in the low ones so that the range is filled: 31 gives 248 + 7 = 255,
// 16 gives 128 + 4 = 132, and 0 stays 0.
std::uint8_t widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

// Takes y counted from the top. In a bottom-up bitmap of height 10, y = 0 is the stored row 9.
std::uint8_t* native_row(Bitmap& b, int y)
{
    const int row = b.native_bottom_up ? b.surface.height - 1 - y : y;
    return b.native.data() + static_cast<std::size_t>(row) * b.native_stride;
}

} // namespace

void load_native(Bitmap& b)
{
    for (int y = 0; y < b.surface.height; ++y) {
        const std::uint8_t* src = native_row(b, y);
        std::uint32_t* out = b.surface.row(y);
        for (int x = 0; x < b.surface.width; ++x) {
            if (b.bits_per_pixel == 16) {
                // Low byte first, with red in bits 10 to 14, green in 5 to 9 and blue in 0 to 4;
                // bit 15 is ignored.
                const unsigned v = src[2 * x] | (src[2 * x + 1] << 8);
                out[x] = (widen5((v >> 10) & 31) << 16) | (widen5((v >> 5) & 31) << 8) | widen5(v & 31);
            } else {
                out[x] = (src[3 * x + 2] << 16) | (src[3 * x + 1] << 8) | src[3 * x];
            }
        }
    }
}

void store_native(Bitmap& b)
{
    for (int y = 0; y < b.surface.height; ++y) {
        std::uint8_t* dst = native_row(b, y);
        const std::uint32_t* in = b.surface.row(y);
        for (int x = 0; x < b.surface.width; ++x) {
            const std::uint32_t p = in[x];
            if (b.bits_per_pixel == 16) {
                // Keeps the top five bits of each channel, which undoes widen5 exactly: 132 >> 3
                // is 16 again. Pixels that were loaded but not drawn on therefore keep their
                // colour, though bit 15 is written as 0.
                const unsigned v = ((p >> 19) & 31) << 10 | ((p >> 11) & 31) << 5 | ((p >> 3) & 31);
                dst[2 * x] = static_cast<std::uint8_t>(v);
                dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
            } else {
                dst[3 * x] = static_cast<std::uint8_t>(p);
                dst[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
                dst[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
            }
        }
    }
}

PixelScope::PixelScope(const Dc* dc, bool draws, const RECT* reaches)
    : m_draws(draws)
{
    if (dc)
        write_pending_rows(*dc, reaches ? *reaches : RECT { 0, 0, dc->surface.width, dc->surface.height });
    if (dc && dc->memory && dc->bitmap && !dc->bitmap->native.empty()) {
        // A plain pointer, so the bitmap must stay selected, or otherwise owned, until the scope
        // ends.
        m_bitmap = dc->bitmap.get();
        load_native(*m_bitmap);
    }
}

PixelScope::~PixelScope()
{
    // A call that only reads leaves the caller's bits unwritten.
    if (m_bitmap && m_draws)
        store_native(*m_bitmap);
}

} // namespace vq::gdi
