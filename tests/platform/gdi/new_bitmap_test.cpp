// A new compatible bitmap is black, whatever call touches it first: the calls that paint all of
// it leave the clearing out, every other one must still see black where it does not paint.
#include <platform/gdi.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int k_w = 9, k_h = 5;
constexpr COLORREF k_black = RGB(0, 0, 0);
constexpr COLORREF k_brush = RGB(200, 100, 50);

struct FirstCall {
    const char* name;
    std::function<void(HDC dc, HBRUSH brush)> draw;
    std::function<COLORREF(int x, int y)> expected;
};

void fill(HDC dc, HBRUSH brush, RECT r) { FillRect(dc, &r, brush); }

void gradient(HDC dc, LONG x0, LONG y0, LONG x1, LONG y1)
{
    TRIVERTEX v[2] = {{x0, y0, 0x4000, 0x8000, 0xC000, 0}, {x1, y1, 0x4000, 0x8000, 0xC000, 0}};
    GRADIENT_RECT mesh{0, 1};
    GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

COLORREF inside(int x, int y, RECT r, COLORREF in)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? in : k_black;
}

const FirstCall k_first_calls[] = {
    {"nothing (read only)", [](HDC, HBRUSH) {}, [](int, int) { return k_black; }},
    {"FillRect of all", [](HDC dc, HBRUSH b) { fill(dc, b, {0, 0, k_w, k_h}); }, [](int, int) { return k_brush; }},
    {"FillRect past every edge", [](HDC dc, HBRUSH b) { fill(dc, b, {-3, -3, k_w + 3, k_h + 3}); },
     [](int, int) { return k_brush; }},
    {"FillRect of a part", [](HDC dc, HBRUSH b) { fill(dc, b, {1, 1, k_w, k_h}); },
     [](int x, int y) { return inside(x, y, {1, 1, k_w, k_h}, k_brush); }},
    {"FillRect with the hollow brush", [](HDC dc, HBRUSH) { fill(dc, HBRUSH(GetStockObject(NULL_BRUSH)), {0, 0, k_w, k_h}); },
     [](int, int) { return k_black; }},
    {"PatBlt PATCOPY of all", [](HDC dc, HBRUSH b) { SelectObject(dc, b); PatBlt(dc, 0, 0, k_w, k_h, PATCOPY); },
     [](int, int) { return k_brush; }},
    {"PatBlt PATINVERT of all reads the black",
     [](HDC dc, HBRUSH b) { SelectObject(dc, b); PatBlt(dc, 0, 0, k_w, k_h, PATINVERT); },
     [](int, int) { return k_brush; }},
    {"PatBlt DSTINVERT of all reads the black", [](HDC dc, HBRUSH) { PatBlt(dc, 0, 0, k_w, k_h, DSTINVERT); },
     [](int, int) { return RGB(255, 255, 255); }},
    {"BitBlt WHITENESS of a part", [](HDC dc, HBRUSH) { BitBlt(dc, 0, 0, 4, k_h, nullptr, 0, 0, WHITENESS); },
     [](int x, int y) { return inside(x, y, {0, 0, 4, k_h}, RGB(255, 255, 255)); }},
    {"GradientFill of all", [](HDC dc, HBRUSH) { gradient(dc, 0, 0, k_w, k_h); }, [](int, int) { return RGB(0x40, 0x80, 0xC0); }},
    {"GradientFill of a part", [](HDC dc, HBRUSH) { gradient(dc, 0, 2, k_w, k_h); },
     [](int x, int y) { return inside(x, y, {0, 2, k_w, k_h}, RGB(0x40, 0x80, 0xC0)); }},
    {"GradientFill of two rectangles", [](HDC dc, HBRUSH) {
         TRIVERTEX v[2] = {{0, 0, 0x4000, 0x8000, 0xC000, 0}, {k_w, k_h, 0x4000, 0x8000, 0xC000, 0}};
         GRADIENT_RECT mesh[2] = {{0, 1}, {0, 1}};
         GradientFill(dc, v, 2, mesh, 2, GRADIENT_FILL_RECT_H);
     },
     [](int, int) { return RGB(0x40, 0x80, 0xC0); }},
    {"SetPixel", [](HDC dc, HBRUSH) { SetPixel(dc, 3, 2, k_brush); },
     [](int x, int y) { return x == 3 && y == 2 ? k_brush : k_black; }},
};

} // namespace

TEST(GdiNewBitmap, IsBlackWhereverItsFirstCallDoesNotPaint)
{
    HBRUSH brush = CreateSolidBrush(k_brush);
    for (const FirstCall& c : k_first_calls) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, k_w, k_h);
        HGDIOBJ old = SelectObject(dc, bitmap);
        c.draw(dc, brush);
        for (int y = 0; y < k_h; ++y)
            for (int x = 0; x < k_w; ++x)
                ASSERT_EQ(GetPixel(dc, x, y), c.expected(x, y)) << c.name << " at " << x << "," << y;
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    DeleteObject(brush);
}

TEST(GdiNewBitmap, IsBlackAsASourceAndAsABrush)
{
    HDC dc = CreateCompatibleDC(nullptr), target = CreateCompatibleDC(nullptr);
    HBITMAP target_bitmap = CreateCompatibleBitmap(target, k_w, k_h);
    SelectObject(target, target_bitmap);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT all{0, 0, k_w, k_h};
    FillRect(target, &all, white);

    HBITMAP untouched = CreateCompatibleBitmap(dc, 3, 3);
    HGDIOBJ old = SelectObject(dc, untouched);
    ASSERT_TRUE(BitBlt(target, 0, 0, 3, 3, dc, 0, 0, SRCCOPY));
    SelectObject(dc, old);
    HBITMAP for_brush = CreateCompatibleBitmap(dc, 2, 2);
    HBRUSH pattern = CreatePatternBrush(for_brush);
    RECT right{5, 0, k_w, k_h};
    FillRect(target, &right, pattern);
    for (int y = 0; y < k_h; ++y)
        for (int x = 0; x < k_w; ++x)
            ASSERT_EQ(GetPixel(target, x, y), (x < 3 && y < 3) || x >= 5 ? k_black : RGB(255, 255, 255)) << x << "," << y;
    for (HGDIOBJ o : {HGDIOBJ(untouched), HGDIOBJ(for_brush), HGDIOBJ(pattern), HGDIOBJ(white), HGDIOBJ(target_bitmap)})
        DeleteObject(o);
    DeleteDC(dc);
    DeleteDC(target);
}
