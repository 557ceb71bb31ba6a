// Region arithmetic: the pixels a subtract or intersect leaves, counted pixel by pixel.
#include "gdi/region.h"

#include <gtest/gtest.h>

using vq::gdi::Region;

namespace {

// Both loops leave out the right and bottom edges, as RECT does. Pixels of the region outside area
// are not counted, so area has to enclose whatever the test expects.
int pixel_count(const Region& region, const RECT& area)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += region.contains(x, y) ? 1 : 0;
    return n;
}

// Counts pairs of rectangles that overlap, not pixels. pixel_count cannot see such an overlap,
// because contains answers yes or no however many rectangles hold the point.
int covered_twice(const Region& region)
{
    const auto& rs = region.rects();
    int overlap = 0;
    for (size_t i = 0; i < rs.size(); ++i)
        for (size_t j = i + 1; j < rs.size(); ++j)
            overlap += vq::gdi::rect_empty(vq::gdi::rect_intersect(rs[i], rs[j])) ? 0 : 1;
    return overlap;
}

} // namespace

TEST(Region, SubtractHoleLeavesFrameWithoutOverlap)
{
    Region r(RECT { 0, 0, 10, 10 });
    r.subtract(RECT { 3, 3, 6, 7 });
    // The hole is 3 wide and 4 high, so 12 pixels go.
    EXPECT_EQ(pixel_count(r, RECT { 0, 0, 10, 10 }), 100 - 12);
    EXPECT_FALSE(r.contains(3, 3));
    EXPECT_FALSE(r.contains(5, 6));
    EXPECT_TRUE(r.contains(6, 6));
    EXPECT_EQ(covered_twice(r), 0);
}

TEST(Region, SubtractCoveringRectEmptiesIt)
{
    Region r(RECT { 2, 2, 5, 5 });
    r.subtract(RECT { 0, 0, 10, 10 });
    EXPECT_TRUE(r.empty());
}

TEST(Region, IntersectAfterSubtract)
{
    Region r(RECT { 0, 0, 20, 20 });
    r.subtract(RECT { 0, 0, 20, 5 });
    r.intersect(RECT { 10, 0, 30, 30 });
    // The subtraction leaves rows 5 to 19 and the intersection columns 10 to 19, hence 10 x 15
    // pixels.
    EXPECT_EQ(pixel_count(r, RECT { 0, 0, 30, 30 }), 10 * 15);
    RECT b = r.bounds();
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 5);
    EXPECT_EQ(b.right, 20);
    EXPECT_EQ(b.bottom, 20);
}

TEST(Region, EmptyRectsAreNotKept)
{
    // Left equals right, so the rectangle has no area despite its height of 4.
    Region r(RECT { 5, 5, 5, 9 });
    EXPECT_TRUE(r.empty());
}
