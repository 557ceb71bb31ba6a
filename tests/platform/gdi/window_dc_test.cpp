// Surface DCs for the window system: drawing at an origin, clipped to a visible region; PNG output.
#include "support/canvas.h"
#include "gdi/window_dc.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// A block of 32-bit pixels in memory stands in for the screen, and a Surface points straight into
// it, so what a surface DC draws can be read back from the vector at once. Each DC gets an origin,
// added to its logical coordinates, and a visible region given in surface coordinates. Pixels are
// 0x00RRGGBB while COLORREF keeps red in the low byte, so the two are written differently in the
// checks. The surface borrows the vector's storage: copying a Screen or growing its pixels would
// leave it pointing at the wrong memory. DCs are released with delete_surface_dc.
struct Screen {
    std::vector<std::uint32_t> pixels;
    vq::gdi::Surface surface;
    Screen(int w, int h, std::uint32_t fill)
        : pixels(static_cast<std::size_t>(w) * h, fill)
    {
        surface = vq::gdi::Surface { pixels.data(), w, h, w };
    }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * surface.width + x]; }
};

} // namespace

TEST(GdiWindowDc, DrawsAtItsOriginOnlyInsideTheVisibleRegion)
{
    Screen screen(6, 4, 0x00FFFFFF);
    vq::gdi::Region visible(RECT { 1, 1, 6, 4 });
    visible.subtract(RECT { 3, 2, 4, 3 }); // a sibling covers one pixel
    HDC dc = vq::gdi::create_surface_dc(screen.surface, POINT { 1, 1 }, visible);
    ASSERT_NE(dc, nullptr);
    // Larger than the surface on all sides, so only the region limits the fill.
    RECT all { -10, -10, 100, 100 };
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            bool inside = x >= 1 && y >= 1 && !(x == 3 && y == 2);
            EXPECT_EQ(screen.at(x, y), inside ? 0u : 0x00FFFFFFu) << x << "," << y;
        }
    // Logical (0, 0) is the origin; the covered pixel reads as outside.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    // Logical (2, 1) plus the origin (1, 1) is the covered pixel (3, 2).
    EXPECT_EQ(GetPixel(dc, 2, 1), CLR_INVALID);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr); // no bitmap in a window DC
    DeleteObject(bitmap);
    // DeleteDC refuses a surface DC and leaves it alive, so the next call can still succeed. After
    // that the handle is dead, for deleting again as for drawing.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_TRUE(vq::gdi::delete_surface_dc(dc));
    EXPECT_FALSE(vq::gdi::delete_surface_dc(dc));
    EXPECT_FALSE(FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
}

TEST(GdiWindowDc, RegionBeyondTheSurfaceIsCutToIt)
{
    Screen screen(3, 3, 0);
    HDC dc = vq::gdi::create_surface_dc(screen.surface, POINT { -1, -1 }, vq::gdi::Region(RECT { -50, -50, 50, 50 }));
    EXPECT_TRUE(PatBlt(dc, -100, -100, 300, 300, WHITENESS));
    // 2147483000 + 2000 is past the largest int. A far edge that wrapped to a negative number
    // could bring the rectangle back over the surface; the loop below shows that no pixel turned
    // black.
    EXPECT_TRUE(PatBlt(dc, 2147483000, 2147483000, 2000, 2000, BLACKNESS)); // saturates, no overflow
    for (std::uint32_t p : screen.pixels)
        EXPECT_EQ(p, 0x00FFFFFFu);
    vq::gdi::delete_surface_dc(dc);
}

TEST(GdiWindowDc, CopiesBetweenWindowAndMemoryDcs)
{
    Screen screen(4, 4, 0x00102030);
    HDC window = vq::gdi::create_surface_dc(screen.surface, POINT { 2, 2 }, vq::gdi::Region(RECT { 2, 2, 4, 4 }));
    vq::test::Canvas canvas(2, 2, RGB(0xAA, 0xBB, 0xCC));
    EXPECT_TRUE(BitBlt(window, 0, 0, 2, 2, canvas.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(screen.at(3, 3), 0x00AABBCCu);
    EXPECT_EQ(screen.at(1, 1), 0x00102030u);
    // Written straight to the vector; the DC sees it because the surface shares that memory.
    screen.pixels[0] = 0x00445566; // outside the window but on the screen
    // Logical (-2, -2) plus the origin (2, 2) is screen pixel (0, 0). The visible region limits
    // drawing to the window, not reading from it as a blit source.
    EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 1, 1, window, -2, -2, SRCCOPY));
    EXPECT_EQ(canvas.at(0, 0), RGB(0x44, 0x55, 0x66));
    vq::gdi::delete_surface_dc(window);
}

TEST(GdiPng, WritesTheSurfaceAndReadsBackTheSamePixels)
{
    Screen screen(3, 2, 0x00000000);
    // Six values fit the storage already there, so the surface's pointer stays valid. Pure red,
    // green and blue and the uneven 0x00123456 reveal swapped channels.
    screen.pixels = { 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00123456, 0x00FFFFFF, 0x00000000 };
    auto path = std::filesystem::temp_directory_path() / "vq_gdi_png_test.png";
    ASSERT_TRUE(vq::gdi::write_png(screen.surface, path.c_str()));
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // Has to be set before PNG_IMAGE_SIZE, which works out the buffer from it: 3 bytes a pixel, 18
    // for this image.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 3u);
    ASSERT_EQ(image.height, 2u);
    for (std::size_t i = 0; i < 6; ++i) {
        std::uint32_t p = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
        EXPECT_EQ(p, screen.pixels[i]) << i;
    }
    std::filesystem::remove(path);
}

TEST(GdiPng, UnwritablePathFailsAndLeavesNoFile)
{
    Screen screen(2, 2, 0);
    EXPECT_FALSE(vq::gdi::write_png(screen.surface, "/nonexistent-dir/shot.png"));
    EXPECT_FALSE(vq::gdi::write_png(screen.surface, nullptr));
    // No pixels and no size: the path is writable, so the refusal must come from the surface, and
    // before a file is created.
    vq::gdi::Surface empty {};
    auto path = std::filesystem::temp_directory_path() / "vq_gdi_empty.png";
    EXPECT_FALSE(vq::gdi::write_png(empty, path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Text, stretched blits and gradients respect a hole in the visible region as fills do.
TEST(GdiWindowDc, EveryKindOfDrawingSkipsACoveredHole)
{
    const RECT hole { 10, 4, 30, 16 };
    // Black, so that each pixel copied or blended from it differs from the white screen.
    vq::test::Canvas source(3, 3, RGB(0, 0, 0));
    auto draw = [&](HDC dc, int kind) {
        RECT all { 0, 0, 40, 20 };
        switch (kind) {
        case 0:
            // A black background makes the whole text cell count as changed, not only the strokes.
            SetBkColor(dc, RGB(0, 0, 0));
            SetBkMode(dc, OPAQUE);
            DrawTextW(dc, u"WWWWWWWWWW", -1, &all, DT_SINGLELINE | DT_VCENTER);
            break;
        case 1:
            StretchBlt(dc, 0, 0, 40, 20, source.dc(), 0, 0, 3, 3, SRCCOPY);
            break;
        case 2: {
            // Colour components are 16-bit with the visible part in the high byte, so 0x1000 is
            // 0x10: the gradient stays near black and cannot be mistaken for untouched white.
            TRIVERTEX v[2] = { { 0, 0, 0, 0, 0, 0 }, { 40, 20, 0x1000, 0x1000, 0x1000, 0 } };
            GRADIENT_RECT mesh { 0, 1 };
            GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
            break;
        }
        case 3: {
            // Constant alpha 128 with no alpha from the source: black over white comes out
            // mid-grey, still a change.
            BLENDFUNCTION blend { AC_SRC_OVER, 0, 128, 0 };
            AlphaBlend(dc, 0, 0, 40, 20, source.dc(), 0, 0, 3, 3, blend);
            break;
        }
        }
    };
    for (int kind = 0; kind < 4; ++kind) {
        // A new screen for each kind, so that one kind's pixels are not counted for the next.
        Screen screen(40, 20, 0x00FFFFFF);
        vq::gdi::Region visible(RECT { 0, 0, 40, 20 });
        visible.subtract(hole);
        HDC dc = vq::gdi::create_surface_dc(screen.surface, POINT { 0, 0 }, visible);
        draw(dc, kind);
        int inside = 0, outside = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool changed = screen.at(x, y) != 0x00FFFFFFu;
                (vq::gdi::rect_contains(hole, x, y) ? inside : outside) += changed ? 1 : 0;
            }
        // One changed pixel in the hole is a failure. Outside it there are 800 - 240 = 560 pixels,
        // but text need not cover them all, so the lower bound is loose and only proves that
        // something was drawn.
        EXPECT_EQ(inside, 0) << kind;
        EXPECT_GT(outside, 50) << kind;
        vq::gdi::delete_surface_dc(dc);
    }
}
