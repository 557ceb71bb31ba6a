// A set of pixels as disjoint rectangles: the visible part of a window, the clip of a DC.
#pragma once

#include <platform/win.h>

#include <vector>

namespace vq::gdi {

bool rect_empty(const RECT& r);
RECT rect_intersect(const RECT& a, const RECT& b);
bool rect_contains(const RECT& r, int x, int y);
RECT rect_offset(const RECT& r, int dx, int dy);

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r);

    bool empty() const { return m_rects.empty(); }
    const std::vector<RECT>& rects() const { return m_rects; }
    RECT bounds() const;
    bool contains(int x, int y) const;

    void intersect(const RECT& r);
    void subtract(const RECT& r);
    void offset(int dx, int dy);

private:
    std::vector<RECT> m_rects;
};

} // namespace vq::gdi
