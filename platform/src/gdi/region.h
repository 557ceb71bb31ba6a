// A set of pixels as disjoint rectangles: the visible part of a window, the clip of a DC.
#pragma once

#include <platform/win.h>

#include <algorithm>
#include <vector>

namespace vq::gdi {

// Inline: every drawing call intersects its rectangle with the clip.
inline bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline RECT rect_intersect(const RECT& a, const RECT& b)
{
    RECT r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom) };
    return rect_empty(r) ? RECT {} : r;
}

inline bool rect_contains(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

inline RECT rect_offset(const RECT& r, int dx, int dy)
{
    return RECT { r.left + dx, r.top + dy, r.right + dx, r.bottom + dy };
}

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
