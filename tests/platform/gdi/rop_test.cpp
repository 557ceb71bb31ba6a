// Raster operations as bitwise operations on the colour bits, masking, pattern brushes and the
// edges of the surface.
#include "support/canvas.h"

#include <functional>

using vq::test::Canvas;

namespace {

constexpr COLORREF k_white = RGB(255, 255, 255);
constexpr COLORREF k_black = RGB(0, 0, 0);

// The source flag picks the call: BitBlt for operations that read a source, PatBlt for the rest.
// The formulas can work on whole COLORREF values because a bitwise operation treats each channel
// alike, whatever the channel order.
struct RopCase {
    const char* name;
    DWORD rop;
    bool source;
    std::function<COLORREF(COLORREF d, COLORREF s, COLORREF p)> expected;
};

const RopCase k_rop_cases[] = {
    { "SRCCOPY", SRCCOPY, true, [](COLORREF, COLORREF s, COLORREF) { return s; } },
    { "SRCAND", SRCAND, true, [](COLORREF d, COLORREF s, COLORREF) { return d & s; } },
    { "SRCPAINT", SRCPAINT, true, [](COLORREF d, COLORREF s, COLORREF) { return d | s; } },
    { "SRCINVERT", SRCINVERT, true, [](COLORREF d, COLORREF s, COLORREF) { return d ^ s; } },
    { "PATCOPY", PATCOPY, false, [](COLORREF, COLORREF, COLORREF p) { return p; } },
    { "PATINVERT", PATINVERT, false, [](COLORREF d, COLORREF, COLORREF p) { return d ^ p; } },
    { "DSTINVERT", DSTINVERT, false, [](COLORREF d, COLORREF, COLORREF) { return d ^ 0xFFFFFF; } },
    { "BLACKNESS", BLACKNESS, false, [](COLORREF, COLORREF, COLORREF) { return COLORREF { 0 }; } },
    { "WHITENESS", WHITENESS, false, [](COLORREF, COLORREF, COLORREF) { return COLORREF { 0xFFFFFF }; } },
};

} // namespace

TEST(GdiRop, EveryOperationIsItsBitwiseFormula)
{
    // Each row holds the destination, source and pattern colours, in that order. The mixed bits
    // tell the operations apart: for the first red pair, 0x0F and 0x33, AND gives 0x03, OR 0x3F
    // and XOR 0x3C.
    const COLORREF values[][3] = { { RGB(0x0F, 0xF0, 0x5A), RGB(0x33, 0xCC, 0xA5), RGB(0x81, 0x18, 0x7E) },
                                   { RGB(0xFF, 0x00, 0x12), RGB(0x00, 0xFF, 0x34), RGB(0x56, 0x78, 0x9A) } };
    for (const RopCase& c : k_rop_cases) {
        for (const auto& v : values) {
            Canvas dst(3, 2, v[0]), src(3, 2, v[1]);
            HBRUSH brush = CreateSolidBrush(v[2]);
            // The brush is selected for the source operations as well, and those must give a
            // result without any trace of it.
            HGDIOBJ old = SelectObject(dst.dc(), brush);
            // Starting at x = 1 leaves column 0 outside the rectangle, so (1, 1) shows the
            // operation and (0, 0) shows that it stayed within bounds.
            BOOL ok = c.source ? BitBlt(dst.dc(), 1, 0, 2, 2, src.dc(), 0, 0, c.rop)
                               : PatBlt(dst.dc(), 1, 0, 2, 2, c.rop);
            EXPECT_TRUE(ok) << c.name;
            EXPECT_EQ(dst.at(1, 1), c.expected(v[0], v[1], v[2])) << c.name;
            EXPECT_EQ(dst.at(0, 0), v[0]) << c.name << " wrote outside its rectangle";
            SelectObject(dst.dc(), old);
            DeleteObject(brush);
        }
    }
}

TEST(GdiRop, PatBltRefusesOperationsThatReadASource)
{
    Canvas canvas(2, 2);
    EXPECT_FALSE(PatBlt(canvas.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 2, 2, canvas.dc(), 0, 0, 0x00BB0226)); // unsupported code
    // A refused operation must leave every pixel as it was, not just return FALSE.
    EXPECT_EQ(canvas.count_not(k_white), 0);
}

// Mask white where transparent, image black where transparent: SRCAND then SRCPAINT keeps the
// background where the mask is white and shows the image where it is black.
TEST(GdiRop, MaskThenImageDrawsTransparently)
{
    const COLORREF background = RGB(10, 200, 30), ink = RGB(250, 5, 128);
    Canvas target(4, 1, background), mask(4, 1, k_white), image(4, 1, k_black);
    for (int x : { 1, 2 }) {
        mask.set(x, 0, k_black);
        image.set(x, 0, ink);
    }
    // For the red channel, a background pixel goes 10 & 255 = 10, then 10 | 0 = 10; an ink pixel
    // goes 10 & 0 = 0, then 0 | 250 = 250. The order matters: with SRCPAINT first, the mask would
    // turn the ink black afterwards.
    BitBlt(target.dc(), 0, 0, 4, 1, mask.dc(), 0, 0, SRCAND);
    BitBlt(target.dc(), 0, 0, 4, 1, image.dc(), 0, 0, SRCPAINT);
    const COLORREF expected[] = { background, ink, ink, background };
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(target.at(x, 0), expected[x]) << x;
}

TEST(GdiRop, PatternBrushTilesFromTheDcOrigin)
{
    Canvas tile(2, 2);
    // Four different colours, so a tile shifted by one pixel in either direction shows up.
    const COLORREF colors[2][2] = { { RGB(1, 0, 0), RGB(2, 0, 0) }, { RGB(3, 0, 0), RGB(4, 0, 0) } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            tile.set(x, y, colors[y][x]);
    HBRUSH brush = CreatePatternBrush(tile.bitmap());
    ASSERT_NE(brush, nullptr);
    Canvas canvas(5, 5);
    // The rectangle starts at (1, 1) on purpose. Tiling from the DC origin puts colors[1][1]
    // there, while tiling from the rectangle's corner would put colors[0][0] there.
    RECT r { 1, 1, 5, 4 };
    FillRect(canvas.dc(), &r, brush);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 5; ++x)
            EXPECT_EQ(canvas.at(x, y), colors[y % 2][x % 2]) << x << "," << y;
    EXPECT_EQ(canvas.at(0, 0), k_white);
    DeleteObject(brush);
}

TEST(GdiRop, BlitsClipToTheSurfaceAndTheSource)
{
    Canvas dst(4, 4), src(2, 2, k_black);
    // Destination partly outside: only the inside pixels change.
    EXPECT_TRUE(BitBlt(dst.dc(), -1, 3, 2, 2, src.dc(), 0, 0, SRCCOPY));
    // The 2 x 2 target covers columns -1 and 0 and rows 3 and 4, so (0, 3) is its one pixel on the
    // surface.
    EXPECT_EQ(dst.at(0, 3), k_black);
    EXPECT_EQ(dst.count_not(k_white), 1);
    // Source partly outside its bitmap: pixels with no source are left alone.
    dst.clear(k_white);
    // Target pixel (x, y) reads source (x - 1, y - 1). The 2 x 2 source therefore lands on columns
    // and rows 1 to 2, four pixels in all, and the rest of the 4 x 4 target has nothing to read.
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), -1, -1, SRCCOPY));
    EXPECT_EQ(dst.ink(k_white).left, 1);
    EXPECT_EQ(dst.ink(k_white).top, 1);
    EXPECT_EQ(dst.count_not(k_white), 4);
    // Wholly outside, or far beyond the integer range of a row: nothing drawn, no crash.
    dst.clear(k_white);
    EXPECT_TRUE(PatBlt(dst.dc(), 100, 100, 5, 5, BLACKNESS));
    // The right and bottom edges come to exactly 0 and are exclusive, so the rectangle ends just
    // short of the surface. Byte offsets worked out from such coordinates before clipping would
    // not fit in 32 bits.
    EXPECT_TRUE(PatBlt(dst.dc(), -2000000000, -2000000000, 2000000000, 2000000000, BLACKNESS));
    EXPECT_EQ(dst.count_not(k_white), 0);
}

TEST(GdiRop, ZeroOrNegativeSizesDrawNothingAndFail)
{
    Canvas dst(3, 3), src(3, 3, k_black);
    EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 0, 3, src.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 3, -3, src.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(PatBlt(dst.dc(), 0, 0, -1, 3, BLACKNESS));
    EXPECT_FALSE(StretchBlt(dst.dc(), 0, 0, 3, 3, src.dc(), 0, 0, 0, 3, SRCCOPY));
    // The sizes are valid here; it is the missing source DC that an operation reading a source
    // must refuse.
    EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 3, 3, nullptr, 0, 0, SRCCOPY));
    RECT inverted { 3, 3, 0, 0 };
    // FillRect differs from the blits: an inverted rectangle counts as success, although it paints
    // nothing.
    EXPECT_EQ(FillRect(dst.dc(), &inverted, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    EXPECT_EQ(dst.count_not(k_white), 0);
}

TEST(GdiRop, OverlappingBlitOnOneBitmapMovesPixelsIntact)
{
    Canvas canvas(5, 1);
    for (int x = 0; x < 5; ++x)
        canvas.set(x, 0, RGB(x, 0, 0));
    // Source and target overlap. Copying pixel by pixel from the left would read values already
    // overwritten and spread pixel 0 over the whole row, so the result must be as if the source
    // had been read in full first.
    BitBlt(canvas.dc(), 1, 0, 4, 1, canvas.dc(), 0, 0, SRCCOPY); // shift right by one
    const int expected[] = { 0, 0, 1, 2, 3 };
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(canvas.at(x, 0), RGB(expected[x], 0, 0)) << x;
}

// Rows as wide as both bitmaps move as one block: into another bitmap partly below its bottom,
// and down or up within one bitmap over rows of their own.
TEST(GdiRop, WholeRowsMoveAsABlockBetweenAndWithinBitmaps)
{
    constexpr int w = 6, h = 5;
    // The colour encodes its own position, so a row that lands in the wrong place cannot match.
    auto pixel = [](int x, int y) { return RGB(x, y, 9); };
    // The first move aims five rows at row 2 of a bitmap five rows high, so only three fit. The
    // last two shift three rows by two within one bitmap, down and then up, with row 2 being both
    // source and target.
    struct Move {
        bool same_bitmap;
        int dst_y, src_y, rows;
    } moves[] = { { false, 2, 0, 5 }, { false, 0, 1, 3 }, { true, 2, 0, 3 }, { true, 0, 2, 3 } };
    for (const Move& m : moves) {
        Canvas src(w, h), other(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                src.set(x, y, pixel(x, y));
        // For a move within one bitmap, dst is src itself, so both arguments of the blit are the
        // same DC.
        Canvas& dst = m.same_bitmap ? src : other;
        ASSERT_TRUE(BitBlt(dst.dc(), 0, m.dst_y, w, m.rows, src.dc(), 0, m.src_y, SRCCOPY));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool moved = y >= m.dst_y && y < m.dst_y + m.rows;
                // Rows outside the target keep what they had: their own picture within one bitmap,
                // white in the other. In the third move, row 3 must show row 3 - 2 + 0 = 1.
                const COLORREF before = m.same_bitmap ? pixel(x, y) : RGB(255, 255, 255);
                ASSERT_EQ(dst.at(x, y), moved ? pixel(x, y - m.dst_y + m.src_y) : before)
                    << "move " << &m - moves << " at " << x << "," << y;
            }
    }
}

TEST(GdiRop, PixelsOutsideTheBitmapReadAsInvalid)
{
    Canvas canvas(2, 2);
    EXPECT_EQ(canvas.at(2, 0), CLR_INVALID);
    EXPECT_EQ(canvas.at(0, -1), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.dc(), 5, 5, k_black), CLR_INVALID);
    // SetPixel returns the colour it stored, which tells a drawn pixel from one that was off the
    // bitmap.
    EXPECT_EQ(SetPixel(canvas.dc(), 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(canvas.at(1, 1), RGB(1, 2, 3));
    HDC empty = CreateCompatibleDC(nullptr); // holds only its 1 x 1 default bitmap
    // The fill is clipped to the single pixel and still succeeds. It must not enlarge the bitmap,
    // so (1, 0) stays outside.
    EXPECT_TRUE(PatBlt(empty, 0, 0, 10, 10, BLACKNESS));
    EXPECT_EQ(GetPixel(empty, 1, 0), CLR_INVALID);
    DeleteDC(empty);
}

TEST(GdiRop, SpansOfEveryLengthCopyAndFillExactlyTheirPixels)
{
    // Copies, one-colour fills and brush rows run block kernels over long rows: every length and start
    // against the per-pixel definition, with the pixels either side untouched.
    constexpr int k_width = 48;
    constexpr COLORREF k_fill = RGB(12, 34, 56);
    // For x up to 47 each channel stays within a byte, and red, at five times x, differs in each
    // column, so a copy that is off by one pixel is caught.
    auto source_colour = [](int x) { return RGB(x * 5, 255 - x * 3, x ^ 0x5A); };
    Canvas src(k_width, 1, k_black);
    for (int x = 0; x < k_width; ++x)
        src.set(x, 0, source_colour(x));
    HBRUSH brush = CreateSolidBrush(k_fill);
    // A brush five pixels wide, tiled from the DC origin: pixel x shows tile column x % 5.
    Canvas tile(5, 1);
    for (int x = 0; x < 5; ++x)
        tile.set(x, 0, RGB(40 * x, 7, 9));
    HBRUSH tiled = CreatePatternBrush(tile.bitmap());
    // Seven starts with each length that still fits make 315 spans. The source is read from column
    // 0 throughout, so the offset between source and target changes with the start.
    for (int start = 0; start < 7; ++start)
        for (int length = 1; start + length <= k_width; ++length) {
            Canvas copied(k_width, 1, k_white), filled(k_width, 1, k_white), patterned(k_width, 1, k_white),
                tiles(k_width, 1, k_white);
            ASSERT_TRUE(BitBlt(copied.dc(), start, 0, length, 1, src.dc(), 0, 0, SRCCOPY));
            const RECT r { start, 0, start + length, 1 };
            ASSERT_TRUE(FillRect(filled.dc(), &r, brush));
            ASSERT_TRUE(FillRect(tiles.dc(), &r, tiled));
            // PATCOPY takes the brush selected in the DC, whereas FillRect is handed one, so the
            // same fill is checked by both ways in.
            HGDIOBJ old = SelectObject(patterned.dc(), brush);
            ASSERT_TRUE(PatBlt(patterned.dc(), start, 0, length, 1, PATCOPY));
            SelectObject(patterned.dc(), old);
            for (int x = 0; x < k_width; ++x) {
                const bool inside = x >= start && x < start + length;
                ASSERT_EQ(copied.at(x, 0), inside ? source_colour(x - start) : k_white)
                    << start << "+" << length << " at " << x;
                ASSERT_EQ(filled.at(x, 0), inside ? k_fill : k_white) << start << "+" << length << " at " << x;
                ASSERT_EQ(patterned.at(x, 0), inside ? k_fill : k_white) << start << "+" << length << " at " << x;
                // A span starting at 3 must begin with tile column 3, RGB(120, 7, 9), and not with
                // column 0.
                ASSERT_EQ(tiles.at(x, 0), inside ? RGB(40 * (x % 5), 7, 9) : k_white)
                    << start << "+" << length << " at " << x;
            }
        }
    DeleteObject(tiled);
    DeleteObject(brush);
}
