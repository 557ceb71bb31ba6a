// Rectangle sets: intersect and subtract keep the rectangles disjoint, so every pixel is drawn once.
#include "gdi/region.h"

#include <algorithm>

namespace vq::gdi {

// Keeps a set of pixels as a list of rectangles. A region starts from one rectangle, or from none
// if that is empty; intersect and subtract build a new list, leaving out empty pieces, and swap it
// in. Since they only shrink or split what is there, the pieces stay disjoint, and bounds and
// contains can simply walk the list.
Region::Region(const RECT& r)
{
    if (!rect_empty(r))
        m_rects.push_back(r);
}

RECT Region::bounds() const
{
    // front() below needs at least one rectangle.
    if (m_rects.empty())
        return RECT {};
    RECT b = m_rects.front();
    for (const RECT& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::contains(int x, int y) const
{
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const RECT& r) { return rect_contains(r, x, y); });
}

void Region::intersect(const RECT& clip)
{
    std::vector<RECT> kept;
    for (const RECT& r : m_rects) {
        RECT i = rect_intersect(r, clip);
        if (!rect_empty(i))
            kept.push_back(i);
    }
    m_rects.swap(kept);
}

// Cutting {3, 4, 6, 8} out of {0, 0, 10, 10} leaves {0, 0, 10, 4}, {0, 8, 10, 10}, {0, 4, 3, 8}
// and {6, 4, 10, 8}.
void Region::subtract(const RECT& hole)
{
    std::vector<RECT> kept;
    for (const RECT& r : m_rects) {
        RECT i = rect_intersect(r, hole);
        if (rect_empty(i)) {
            kept.push_back(r);
            continue;
        }
        // Up to four pieces around the hole: full-width bands above and below, then the sides.
        if (r.top < i.top)
            kept.push_back(RECT { r.left, r.top, r.right, i.top });
        if (i.bottom < r.bottom)
            kept.push_back(RECT { r.left, i.bottom, r.right, r.bottom });
        if (r.left < i.left)
            kept.push_back(RECT { r.left, i.top, i.left, i.bottom });
        if (i.right < r.right)
            kept.push_back(RECT { i.right, i.top, r.right, i.bottom });
    }
    m_rects.swap(kept);
}

void Region::offset(int dx, int dy)
{
    for (RECT& r : m_rects)
        r = rect_offset(r, dx, dy);
}

} // namespace vq::gdi
