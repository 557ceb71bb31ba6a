// Reading one pixel of a bitmap, for tests that compare the screen with the skin's pictures.
#pragma once

#include <platform/gdi.h>

#include <cstdint>

namespace vq::test {

// The bitmap's pixel as 0xRRGGBB.
inline std::uint32_t bitmap_pixel(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

} // namespace vq::test
