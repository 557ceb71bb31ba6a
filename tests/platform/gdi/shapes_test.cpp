// Pens and shapes: the line end point, dashes, null pens, rectangles and rounded rectangles.
#include "support/canvas.h"
#include "gdi/window_dc.h"

#include <vector>

using vq::test::Canvas;

namespace {

constexpr COLORREF k_white = RGB(255, 255, 255);
constexpr COLORREF k_red = RGB(255, 0, 0);
constexpr COLORREF k_blue = RGB(0, 0, 255);

// Holds a red pen and a brush selected into a DC for as long as the object lives. Declare it after
// the canvas that owns the DC: locals are destroyed in reverse order, and the destructor still
// needs that DC.
struct Tools {
    HDC dc;
    HPEN pen;
    HBRUSH brush;
    HGDIOBJ old_pen, old_brush;
    Tools(HDC d, int style, bool hollow = false)
        : dc(d)
    {
        pen = CreatePen(style, 1, k_red);
        // The hollow brush is a stock object, which the destructor deletes like the others;
        // deleting a stock object leaves it usable.
        brush = hollow ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(k_blue);
        old_pen = SelectObject(dc, pen);
        old_brush = SelectObject(dc, brush);
    }
    ~Tools()
    {
        // The old objects go back first, so that the pen and brush are no longer selected when
        // they are deleted.
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
};

} // namespace

TEST(GdiLines, TheEndPointIsNotDrawn)
{
    // The direction decides which end is left out: from 0 to 4 the pixel at 4 stays white, from 4
    // to 0 the one at 0 does. A line that ends where it starts therefore draws nothing.
    struct Case {
        POINT from, to;
        std::vector<POINT> drawn;
    } cases[] = {
        { { 0, 1 }, { 4, 1 }, { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 } } },
        { { 4, 1 }, { 0, 1 }, { { 4, 1 }, { 3, 1 }, { 2, 1 }, { 1, 1 } } },
        { { 2, 0 }, { 2, 3 }, { { 2, 0 }, { 2, 1 }, { 2, 2 } } },
        { { 0, 0 }, { 3, 3 }, { { 0, 0 }, { 1, 1 }, { 2, 2 } } },
        { { 1, 1 }, { 1, 1 }, {} },
    };
    for (const Case& c : cases) {
        Canvas canvas(6, 5);
        Tools tools(canvas.dc(), PS_SOLID);
        MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
        EXPECT_TRUE(LineTo(canvas.dc(), c.to.x, c.to.y));
        for (POINT p : c.drawn)
            EXPECT_EQ(canvas.at(p.x, p.y), k_red) << p.x << "," << p.y;
        // The loop finds missing pixels; the count finds extra ones, such as the end point.
        EXPECT_EQ(canvas.count_not(k_white), static_cast<int>(c.drawn.size()));
    }
}

TEST(GdiLines, DashedPenLeavesGapsNullPenDrawsNothing)
{
    Canvas canvas(60, 3);
    {
        // The inner scope puts the DC's former pen back before the null pen is selected further
        // down.
        Tools tools(canvas.dc(), PS_DASH);
        MoveToEx(canvas.dc(), 0, 1, nullptr);
        LineTo(canvas.dc(), 60, 1);
    }
    int on = 0, switches = 0;
    for (int x = 0; x < 60; ++x) {
        on += canvas.at(x, 1) == k_red ? 1 : 0;
        // Counts the changes between drawn and not drawn. The test for x > 0 keeps column -1 from
        // being read.
        switches += x > 0 && (canvas.at(x, 1) == k_red) != (canvas.at(x - 1, 1) == k_red) ? 1 : 0;
    }
    EXPECT_EQ(canvas.at(0, 1), k_red);
    // With the pattern of 18 drawn and 6 left out that the next test checks, 60 pixels hold 18 +
    // 18 + 12 = 48 drawn ones and four switches, well within these limits.
    EXPECT_GT(on, 30); // mostly drawn
    EXPECT_LT(on, 60); // with gaps
    EXPECT_GE(switches, 3);
    EXPECT_EQ(canvas.count_not(k_white), on); // nothing off the line

    canvas.clear(k_white);
    Tools none(canvas.dc(), PS_NULL);
    POINT previous {};
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 50, 2);
    MoveToEx(canvas.dc(), 5, 6, &previous);
    EXPECT_EQ(previous.x, 50); // the position moved although nothing was drawn
    EXPECT_EQ(previous.y, 2);
    EXPECT_EQ(canvas.count_not(k_white), 0);
    EXPECT_EQ(CreatePen(7, 1, 0), nullptr);
}

// Straight dashed lines both ways along both axes, one starting far off the surface, through a
// visible region with a column, a row and two boxes over the lines cut out: a pixel is drawn exactly when it is visible and
// its step from the line's start falls in a dash (18 drawn, 6 left out).
TEST(GdiLines, StraightDashesKeepTheirPhaseThroughTheClip)
{
    constexpr int w = 70, h = 70;
    // The DC draws straight into this vector through the pointer given to the surface, so the
    // vector must not be resized while the DC exists.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0x00FFFFFF);
    vq::gdi::Region visible(RECT { 0, 0, w, h });
    // The column cuts the horizontal lines and the two-pixel row cuts the vertical ones. The first
    // box covers both y = 5 and y = 8, the second both x = 40 and x = 44.
    visible.subtract(RECT { 10, 0, 13, h });
    visible.subtract(RECT { 0, 30, w, 32 });
    visible.subtract(RECT { 20, 4, 25, 9 });
    visible.subtract(RECT { 38, 50, 46, 55 });
    HDC dc = vq::gdi::create_surface_dc(vq::gdi::Surface { pixels.data(), w, h, w }, POINT { 0, 0 }, visible);
    ASSERT_NE(dc, nullptr);
    HPEN pen = CreatePen(PS_DASH, 1, k_red);
    HGDIOBJ old = SelectObject(dc, pen);
    // The third line starts 30 steps left of the surface. At x = 0 it is at step 30, and 30 % 24 =
    // 6, so only 12 pixels of that dash remain. A phase restarted at the clip edge would give 18.
    struct Line {
        POINT from, to;
    } const lines[] = { { { 2, 5 }, { 67, 5 } },
                        { { 67, 8 }, { 2, 8 } },
                        { { -30, 12 }, { 100, 12 } },
                        { { 40, 3 }, { 40, 66 } },
                        { { 44, 66 }, { 44, 3 } } };
    std::vector<bool> expected(pixels.size());
    for (const Line& l : lines) {
        MoveToEx(dc, l.from.x, l.from.y, nullptr);
        ASSERT_TRUE(LineTo(dc, l.to.x, l.to.y));
        // Each line runs along one axis, so one of dx and dy is 0 and steps is the line's length.
        // Counting k below steps leaves out the end point.
        const int dx = (l.to.x > l.from.x) - (l.to.x < l.from.x), dy = (l.to.y > l.from.y) - (l.to.y < l.from.y);
        const int steps = std::abs(l.to.x - l.from.x) + std::abs(l.to.y - l.from.y);
        for (int k = 0; k < steps; ++k) {
            const int x = l.from.x + k * dx, y = l.from.y + k * dy;
            // The bounds are tested before the index is formed. Marks are only ever added: at (40,
            // 12) the third line has a gap, since 70 % 24 = 22, but the fourth draws there at step
            // 9.
            if (x >= 0 && x < w && y >= 0 && y < h && visible.contains(x, y) && k % 24 < 18)
                expected[static_cast<std::size_t>(y) * w + x] = true;
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(pixels[static_cast<std::size_t>(y) * w + x] != 0x00FFFFFFu,
                      expected[static_cast<std::size_t>(y) * w + x])
                << x << "," << y;
    SelectObject(dc, old);
    DeleteObject(pen);
    vq::gdi::delete_surface_dc(dc);
}

TEST(GdiShapes, RectangleOutlinesInThePenAndFillsWithTheBrush)
{
    Canvas canvas(6, 5);
    {
        Tools tools(canvas.dc(), PS_SOLID);
        Rectangle(canvas.dc(), 1, 1, 5, 4);
    }
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // The right and bottom edges are exclusive: columns 1 to 4 and rows 1 to 3, which
            // makes ten outline pixels around two filled ones.
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
            const bool edge = inside && (x == 1 || x == 4 || y == 1 || y == 3);
            EXPECT_EQ(canvas.at(x, y), !inside ? k_white : edge ? k_red : k_blue) << x << "," << y;
        }
}

TEST(GdiShapes, NullPenRectangleIsOnePixelSmaller)
{
    Canvas canvas(6, 5);
    Tools tools(canvas.dc(), PS_NULL);
    Rectangle(canvas.dc(), 1, 1, 5, 4);
    // Without a pen the last column and row are dropped as well, leaving columns 1 to 3 and rows 1
    // to 2. The ink rectangle's right and bottom, 4 and 3, are exclusive too.
    EXPECT_EQ(canvas.count_not(k_white), 3 * 2);
    EXPECT_EQ(canvas.ink(k_white).right, 4);
    EXPECT_EQ(canvas.ink(k_white).bottom, 3);
}

TEST(GdiShapes, RoundRectCutsItsCornersSymmetrically)
{
    Canvas canvas(30, 30);
    Tools tools(canvas.dc(), PS_SOLID);
    EXPECT_TRUE(RoundRect(canvas.dc(), 5, 5, 25, 25, 8, 8));
    EXPECT_EQ(canvas.at(5, 5), k_white);   // the corner is outside
    EXPECT_EQ(canvas.at(15, 5), k_red);    // the top edge
    EXPECT_EQ(canvas.at(5, 15), k_red);    // the left edge
    EXPECT_EQ(canvas.at(15, 15), k_blue);  // the inside
    EXPECT_EQ(canvas.at(15, 25), k_white); // bottom is exclusive
    RECT ink = canvas.ink(k_white);
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.right, 25);
    EXPECT_EQ(ink.bottom, 25);
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 25; ++x) {
            // The shape covers 5 to 24 on both axes, so a pixel and its mirror image add up to 29.
            EXPECT_EQ(canvas.at(x, y), canvas.at(29 - x, y)) << x << "," << y; // mirror left-right
            EXPECT_EQ(canvas.at(x, y), canvas.at(x, 29 - y)) << x << "," << y; // and top-bottom
        }
    // The outline is closed: every inside pixel's four neighbours are inside or outline.
    for (int y = 6; y < 24; ++y)
        for (int x = 6; x < 24; ++x)
            if (canvas.at(x, y) == k_blue) {
                // A blue pixel beside a white one would mean a hole in the outline. Scanning 6 to
                // 23 keeps the neighbours within the shape's own square.
                for (POINT d : { POINT { 1, 0 }, POINT { -1, 0 }, POINT { 0, 1 }, POINT { 0, -1 } })
                    EXPECT_NE(canvas.at(x + d.x, y + d.y), k_white) << x << "," << y;
            }
}

TEST(GdiShapes, RoundRectWithNoCornerIsARectangleAndHollowBrushOnlyOutlines)
{
    Canvas a(12, 12), b(12, 12);
    {
        Tools ta(a.dc(), PS_SOLID), tb(b.dc(), PS_SOLID);
        // A corner size of 0 must give square corners, pixel for pixel the same as Rectangle with
        // the same edges.
        RoundRect(a.dc(), 2, 2, 10, 9, 0, 0);
        Rectangle(b.dc(), 2, 2, 10, 9);
    }
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
    Canvas c(12, 12);
    Tools hollow(c.dc(), PS_SOLID, true);
    RoundRect(c.dc(), 2, 2, 10, 10, 4, 4);
    EXPECT_EQ(c.at(6, 6), k_white);
    EXPECT_EQ(c.at(6, 2), k_red);
    EXPECT_FALSE(RoundRect(nullptr, 0, 0, 5, 5, 2, 2));
    // The width is 4,000,000,000, more than a signed 32-bit integer can hold, so subtracting the
    // edges in that type would overflow.
    EXPECT_FALSE(Rectangle(c.dc(), -2000000000, 0, 2000000000, 5)); // absurd: refused, not allocated
}

TEST(GdiLines, LinesFromFarOffDrawTheirVisiblePart)
{
    Canvas canvas(8, 8);
    Tools tools(canvas.dc(), PS_SOLID);
    // This line is 2,000,000,000 pixels long with eight of them visible. The diagonal after it
    // also starts outside and must still pass exactly through the pixels where x equals y.
    MoveToEx(canvas.dc(), -1000000000, 2, nullptr);
    LineTo(canvas.dc(), 1000000000, 2);
    MoveToEx(canvas.dc(), -10, -10, nullptr);
    LineTo(canvas.dc(), 20, 20);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(canvas.at(x, 2), k_red) << x;
        EXPECT_EQ(canvas.at(x, x), k_red) << x;
    }
    // Both lines cross at (2, 2), so the second adds seven pixels, not eight.
    EXPECT_EQ(canvas.count_not(k_white), 8 + 7);
}

TEST(GdiShapes, RoundRectInsideKeepsABrushTiledFromTheOriginOnEveryRow)
{
    // The straight sides of a shape are filled several rows at a time: the tile must still follow
    // each row's own position.
    Canvas tile(3, 2);
    // Red encodes the tile's column and green its row, so a mismatch shows which axis lost its
    // place.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            tile.set(x, y, RGB(10 + x, 20 + y, 30));
    HBRUSH brush = CreatePatternBrush(tile.bitmap());
    HPEN pen = CreatePen(PS_SOLID, 1, k_red);
    Canvas canvas(40, 40);
    HGDIOBJ old_brush = SelectObject(canvas.dc(), brush), old_pen = SelectObject(canvas.dc(), pen);
    ASSERT_TRUE(RoundRect(canvas.dc(), 3, 4, 33, 37, 6, 6));
    SelectObject(canvas.dc(), old_brush);
    SelectObject(canvas.dc(), old_pen);
    int inside = 0;
    for (int y = 5; y < 36; ++y)
        for (int x = 4; x < 32; ++x) {
            // Outline pixels and the white outside the rounded corners are skipped. No tile colour
            // equals either of them, so no filled pixel is skipped by mistake.
            const COLORREF c = canvas.at(x, y);
            if (c == k_red || c == k_white)
                continue;
            ++inside;
            // The tile counts from the DC origin, not from the shape's corner: (10, 10) must show
            // column 1 and row 0, RGB(11, 20, 30).
            EXPECT_EQ(c, RGB(10 + x % 3, 20 + y % 2, 30)) << x << "," << y;
        }
    // Guards the skipping above, which would let an unfilled shape pass. The scan visits 28 x 31 =
    // 868 pixels, and more than 784 of them must have been compared.
    EXPECT_GT(inside, 28 * 28);
    DeleteObject(brush);
    DeleteObject(pen);
}
