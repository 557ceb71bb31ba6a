// Test helper: a memory DC on a small bitmap of its own, white unless the test gives another fill,
// whose pixels a test sets and reads as COLORREFs.
#pragma once

#include <platform/gdi.h>

#include <gtest/gtest.h>

#include <vector>

namespace vq::test {

class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255))
        : m_width(width)
        , m_height(height)
    {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
        m_previous = SelectObject(m_dc, m_bitmap);
        clear(fill);
    }
    ~Canvas()
    {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    void clear(COLORREF color)
    {
        HBRUSH brush = CreateSolidBrush(color);
        RECT all { 0, 0, m_width, m_height };
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    COLORREF at(int x, int y) const { return GetPixel(m_dc, x, y); }
    void set(int x, int y, COLORREF c) { SetPixel(m_dc, x, y, c); }

    // Pixels that differ from `background`, as a count.
    int count_not(COLORREF background) const
    {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                n += at(x, y) != background ? 1 : 0;
        return n;
    }
    // The bounding box of pixels that differ from `background` (empty when none).
    RECT ink(COLORREF background) const
    {
        RECT r { m_width, m_height, 0, 0 };
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (at(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        if (r.right <= r.left)
            r = RECT {};
        return r;
    }

private:
    int m_width, m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

} // namespace vq::test
