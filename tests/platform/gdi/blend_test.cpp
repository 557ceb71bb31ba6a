// StretchBlt by nearest pixel, constant-alpha AlphaBlend and rectangle gradients.
#include "support/canvas.h"
#include "gdi/window_dc.h"

using vq::test::Canvas;

namespace {

// Also what a Canvas made without a colour is expected to hold, so counting pixels that are not
// white shows whether a refused call drew anything.
constexpr COLORREF k_white = RGB(255, 255, 255);
constexpr COLORREF k_black = RGB(0, 0, 0);

// Colours go top left, top right, bottom left, bottom right. Each doubled coordinate divided by
// the size gives 0 or 1, and the row counts twice in the index.
void paint_quadrants(Canvas& c, const COLORREF (&colors)[4])
{
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            c.set(x, y, colors[(y * 2 / c.height()) * 2 + x * 2 / c.width()]);
}

} // namespace

TEST(GdiStretch, NearestPixelScalesEachSourcePixelToABlock)
{
    // Four different reds, so a wrong pixel shows which source pixel it was taken from.
    const COLORREF q[4] = { RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0) };
    Canvas src(2, 2), dst(6, 4);
    paint_quadrants(src, q);
    EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 6, 4, src.dc(), 0, 0, 2, 2, SRCCOPY));
    // Each source pixel covers a block three wide and two high: pixel (4, 1) has column 4 / 3 = 1
    // and row 1 / 2 = 0, so it takes q[1].
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.at(x, y), q[(y / 2) * 2 + x / 3]) << x << "," << y;
}

TEST(GdiStretch, EveryPixelIsTheSourcePixelUnderItsCentreAtEverySize)
{
    // Rows long enough for the vector gather, shrinking, growing and odd ratios, each placed one
    // pixel in so that the pixels around the target show any write outside it.
    struct Size {
        int sw, sh, dw, dh;
    } sizes[] = { { 96, 3, 52, 2 }, { 7, 2, 29, 5 }, { 30, 1, 11, 1 }, { 52, 2, 52, 3 }, { 17, 17, 40, 9 } };
    for (const Size& z : sizes) {
        // Two pixels larger each way than the target, which leaves a black border of one pixel on
        // every side.
        Canvas src(z.sw, z.sh), dst(z.dw + 2, z.dh + 2, k_black);
        for (int y = 0; y < z.sh; ++y)
            for (int x = 0; x < z.sw; ++x)
                src.set(x, y, RGB(x, y, 77));
        ASSERT_TRUE(StretchBlt(dst.dc(), 1, 1, z.dw, z.dh, src.dc(), 0, 0, z.sw, z.sh, SRCCOPY));
        for (int y = 0; y < z.dh + 2; ++y)
            for (int x = 0; x < z.dw + 2; ++x) {
                const bool inside = x >= 1 && x <= z.dw && y >= 1 && y <= z.dh;
                // The centre of target pixel i is (2i + 1) / 2, scaled by source over target size
                // and cut to a whole number. From 7 to 29 wide, i = 10 gives 21 * 7 / 58 = 2. For
                // border pixels these values are not used.
                const int sx = (2 * (x - 1) + 1) * z.sw / (2 * z.dw), sy = (2 * (y - 1) + 1) * z.sh / (2 * z.dh);
                ASSERT_EQ(dst.at(x, y), inside ? RGB(sx, sy, 77) : k_black)
                    << z.sw << "x" << z.sh << " to " << z.dw << "x" << z.dh << " at " << x << "," << y;
            }
    }
}

TEST(GdiStretch, ShrinkingSamplesPixelCentres)
{
    Canvas src(8, 1), dst(2, 1);
    for (int x = 0; x < 8; ++x)
        src.set(x, 0, RGB(x, 0, 0));
    // Centres fall on 1 * 8 / 4 = 2 and 3 * 8 / 4 = 6. Sampling left edges would give 0 and 4
    // instead.
    StretchBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 8, 1, SRCCOPY);
    EXPECT_EQ(dst.at(0, 0), RGB(2, 0, 0));
    EXPECT_EQ(dst.at(1, 0), RGB(6, 0, 0));
}

// The list's masked picture: mask then image, both stretched into the same rectangle.
TEST(GdiStretch, StretchedMaskThenImageKeepsTheBackgroundWhereTransparent)
{
    const COLORREF bg = RGB(30, 60, 90), ink = RGB(200, 100, 50);
    // The mask is black where the picture shows and white elsewhere; the image has to be black
    // wherever the mask is white, or its colour would be mixed into the background.
    Canvas mask(2, 2, k_white), image(2, 2, k_black), dst(4, 4, bg);
    mask.set(0, 0, k_black);
    image.set(0, 0, ink);
    // The order matters: SRCAND first clears the picture's place to black and keeps the rest, then
    // SRCPAINT adds the image by OR. Pixel (0, 0) goes from the background to 0 to the ink; (3, 3)
    // keeps the background through both steps.
    StretchBlt(dst.dc(), 0, 0, 4, 4, mask.dc(), 0, 0, 2, 2, SRCAND);
    StretchBlt(dst.dc(), 0, 0, 4, 4, image.dc(), 0, 0, 2, 2, SRCPAINT);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst.at(x, y), x < 2 && y < 2 ? ink : bg) << x << "," << y;
}

TEST(GdiStretch, NegativeSizesAreRefused)
{
    Canvas src(2, 2, k_black), dst(4, 4);
    // A negative size is refused on either side, not taken as a request for a mirrored copy.
    EXPECT_FALSE(StretchBlt(dst.dc(), 0, 0, -4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, -2, SRCCOPY));
    EXPECT_EQ(dst.count_not(k_white), 0);
}

TEST(GdiAlpha, ConstantAlphaMixesEachChannel)
{
    // Each channel is (s * alpha + d * (255 - alpha)) / 255. In the last case blue is (200 * 128 +
    // 100 * 127) / 255, which gives 150.
    struct Case {
        BYTE alpha;
        COLORREF dst, src, expected;
    } cases[] = {
        { 0, RGB(10, 20, 30), RGB(250, 240, 230), RGB(10, 20, 30) },
        { 255, RGB(10, 20, 30), RGB(250, 240, 230), RGB(250, 240, 230) },
        { 40, RGB(0, 0, 0), RGB(255, 128, 51), RGB(40, 20, 8) }, // the dimmed snapshot: s * 40 / 255
        { 128, RGB(0, 255, 100), RGB(255, 0, 200), RGB(128, 127, 150) },
    };
    for (const Case& c : cases) {
        Canvas dst(3, 3, c.dst), src(3, 3, c.src);
        BLENDFUNCTION blend { AC_SRC_OVER, 0, c.alpha, 0 };
        EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, 3, 3, src.dc(), 0, 0, 3, 3, blend));
        EXPECT_EQ(dst.at(1, 1), c.expected) << int(c.alpha);
    }
}

TEST(GdiAlpha, PerPixelAlphaAndBadSizesAreRefused)
{
    Canvas dst(2, 2), src(2, 2, k_black);
    // AC_SRC_ALPHA asks for alpha from each source pixel. It is refused even with a constant alpha
    // of 255.
    BLENDFUNCTION per_pixel { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 2, 2, per_pixel));
    BLENDFUNCTION plain { AC_SRC_OVER, 0, 255, 0 };
    EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 0, 2, src.dc(), 0, 0, 2, 2, plain));
    EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, 2, 2, plain));
    EXPECT_EQ(dst.count_not(k_white), 0);
}

TEST(GdiGradient, RectMeshesInterpolateAlongTheirDirection)
{
    for (ULONG mode : { ULONG { GRADIENT_FILL_RECT_H }, ULONG { GRADIENT_FILL_RECT_V } }) {
        Canvas canvas(10, 10);
        // Vertex channels have 16 bits and the high byte is the 8-bit value: 0xFF00 is 255 and
        // 0x8000 is 128.
        TRIVERTEX v[2] = { { 0, 0, 0x0000, 0x8000, 0xFF00, 0 }, { 10, 10, 0xFF00, 0x8000, 0x0000, 0 } };
        GRADIENT_RECT mesh { 0, 1 };
        ASSERT_TRUE(GradientFill(canvas.dc(), v, 2, &mesh, 1, mode));
        const bool vertical = mode == GRADIENT_FILL_RECT_V;
        EXPECT_EQ(canvas.at(0, 0), RGB(0, 128, 255));
        // Below any channel value, so a first pixel with red 0 still counts as a rise.
        int last_red = -1;
        for (int i = 0; i < 10; ++i) {
            COLORREF c = vertical ? canvas.at(3, i) : canvas.at(i, 3);
            EXPECT_GT(int(GetRValue(c)), last_red) << i;           // rises along the direction
            EXPECT_EQ(GetGValue(c), 128);                          // equal channel stays flat
            // Red and blue are each cut to 8 bits on their own, so the sum can fall one short: at
            // step 9 of 10 they are 229 and 25.
            EXPECT_NEAR(GetRValue(c) + GetBValue(c), 255, 1) << i; // red rises as blue falls
            last_red = GetRValue(c);
            COLORREF across = vertical ? canvas.at(8, i) : canvas.at(i, 8);
            EXPECT_EQ(across, c) << "constant across the direction";
        }
    }
}

// Every pixel is (a * (n - i) + b * i) / n cut to 8 bits, channels rising and falling, where the
// visible region starts inside the rectangle, has a hole, and the rectangle reaches off the surface.
TEST(GdiGradient, EveryPixelIsTheExactMixOfItsStep)
{
    constexpr int w = 40, h = 30;
    // The rectangle spans 52 columns and 38 rows, and reaches past the 40 by 30 surface on all
    // four sides.
    const TRIVERTEX corners[2] = { { -7, -5, 0x12AB, 0xFF00, 0x0000, 0 }, { 45, 33, 0xEE01, 0x0100, 0x8080, 0 } };
    vq::gdi::Region visible(RECT { 3, 2, w, h });
    visible.subtract(RECT { 10, 8, 20, 15 });
    for (ULONG mode : { ULONG { GRADIENT_FILL_RECT_H }, ULONG { GRADIENT_FILL_RECT_V } }) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0);
        HDC dc = vq::gdi::create_surface_dc(vq::gdi::Surface { pixels.data(), w, h, w }, POINT { 0, 0 }, visible);
        ASSERT_NE(dc, nullptr);
        TRIVERTEX v[2] = { corners[0], corners[1] };
        GRADIENT_RECT mesh { 0, 1 };
        ASSERT_TRUE(GradientFill(dc, v, 2, &mesh, 1, mode));
        // The pixels belong to the vector, so they can still be read after the DC is gone.
        vq::gdi::delete_surface_dc(dc);
        const bool vertical = mode == GRADIENT_FILL_RECT_V;
        // Steps are counted over the whole rectangle from its own edge, not from the visible part;
        // clipping must not shift the colours.
        const long long n = vertical ? 33 + 5 : 45 + 7;
        auto mix = [&](long long a, long long b, long long i) {
            // Divides first, then drops the low byte. Red across at x = 3 is step 10: (4779 * 42 +
            // 60929 * 10) / 52 = 15577, which cuts to 60.
            return static_cast<std::uint32_t>((a * (n - i) + b * i) / n) >> 8;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const long long i = vertical ? y + 5 : x + 7;
                // Surface pixels keep red in the high colour byte, the reverse of COLORREF. Pixels
                // outside the visible region must still be the zero they started with.
                const std::uint32_t expected = !visible.contains(x, y)
                                                 ? 0
                                                 : (mix(corners[0].Red, corners[1].Red, i) << 16) |
                                                       (mix(corners[0].Green, corners[1].Green, i) << 8) |
                                                       mix(corners[0].Blue, corners[1].Blue, i);
                ASSERT_EQ(pixels[static_cast<std::size_t>(y) * w + x], expected)
                    << (vertical ? "V " : "H ") << x << "," << y;
            }
    }
}

TEST(GdiGradient, EqualColoursGiveAFlatFill)
{
    Canvas canvas(16, 12);
    TRIVERTEX v[2] = { { 2, 1, 0x5A00, 0xA200, 0x0000, 0 }, { 14, 11, 0x5A00, 0xA200, 0x0000, 0 } };
    GRADIENT_RECT mesh { 0, 1 };
    ASSERT_TRUE(GradientFill(canvas.dc(), v, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            // The right and bottom edges are exclusive: the fill ends at column 13 and row 10.
            bool inside = x >= 2 && x < 14 && y >= 1 && y < 11;
            EXPECT_EQ(canvas.at(x, y), inside ? RGB(90, 162, 0) : k_white) << x << "," << y;
        }
}

TEST(GdiGradient, SwappedVerticesAndBadMeshes)
{
    Canvas a(8, 8), b(8, 8);
    TRIVERTEX v[2] = { { 0, 0, 0, 0, 0, 0 }, { 8, 8, 0xFF00, 0xFF00, 0xFF00, 0 } };
    // Each colour moves together with its corner, so the same gradient must result whichever
    // vertex the mesh names first.
    TRIVERTEX swapped[2] = { v[1], v[0] };
    GRADIENT_RECT mesh { 0, 1 };
    GradientFill(a.dc(), v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
    GradientFill(b.dc(), swapped, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(a.at(x, 4), b.at(x, 4)) << x;
    // Index 2 lies past the two vertices given, so the call must fail instead of reading beyond
    // the array.
    GRADIENT_RECT bad { 0, 2 };
    Canvas c(4, 4);
    EXPECT_FALSE(GradientFill(c.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_V));
    EXPECT_FALSE(GradientFill(c.dc(), v, 2, &mesh, 1, 2)); // triangles are not offered
    EXPECT_FALSE(GradientFill(c.dc(), nullptr, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(c.count_not(k_white), 0);
}
