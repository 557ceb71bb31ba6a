// The frame enlargement of the SDL display against the plain definition (each target pixel is
// the source pixel under it), on small frames of every width the fast paths split differently,
// with the target's padding left alone.
#include "display/zoom.h"

#include <gtest/gtest.h>

#include <vector>

using vq::display::zoom_pixels;

TEST(Zoom, EveryPixelIsTheSourcePixelUnderItAndNothingOutsideIsWritten)
{
    constexpr std::uint32_t k_untouched = 0xDEADBEEF;
    for (int zoom = 1; zoom <= 4; ++zoom)
        for (int width = 1; width <= 19; ++width)
            for (int height : { 1, 3 }) {
                // A source with a stride wider than its width, and a distinct value per pixel.
                const int src_stride = width + 2;
                std::vector<std::uint32_t> src(static_cast<std::size_t>(src_stride) * height, k_untouched);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        src[y * src_stride + x] = 0x00010000u * (y + 1) + 0x00000100u * (x + 1) + 7;
                const int to_stride = width * zoom + 5;
                std::vector<std::uint32_t> to(static_cast<std::size_t>(to_stride) * height * zoom, k_untouched);
                zoom_pixels(vq::gdi::Surface { src.data(), width, height, src_stride }, to.data(), to_stride, zoom);
                for (int y = 0; y < height * zoom; ++y)
                    for (int x = 0; x < to_stride; ++x) {
                        const std::uint32_t want = x < width * zoom ? src[(y / zoom) * src_stride + x / zoom]
                                                                    : k_untouched;
                        ASSERT_EQ(to[y * to_stride + x], want)
                            << "zoom " << zoom << ", " << width << "x" << height << ", at " << x << "," << y;
                    }
            }
}
