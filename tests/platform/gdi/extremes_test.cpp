// Coordinates at the ends of the integer range: every call draws what lies on the surface (here
// nothing) and never overflows; the sanitizer build turns any overflow into a failure.
#include "support/canvas.h"

#include <climits>

TEST(GdiExtremes, HugeCoordinatesDrawNothingAndNeverOverflow)
{
    vq::test::Canvas canvas(8, 8);
    HDC dc = canvas.dc();
    vq::test::Canvas source(4, 4, RGB(0, 0, 0));
    const int far = INT_MAX - 1, near = INT_MIN + 1;
    const RECT rects[] = { { far, far, INT_MAX, INT_MAX },
                           { near, near, near + 5, near + 5 },
                           { far - 3, 0, INT_MAX, 8 },
                           { INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 1 },
                           { near, 10, far, 20 } };
    HPEN pen = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    for (const RECT& r : rects) {
        RECT copy = r;
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        PatBlt(dc, r.left, r.top, 5, 5, BLACKNESS);
        BitBlt(dc, r.left, r.top, 4, 4, source.dc(), 0, 0, SRCCOPY);
        BitBlt(dc, 0, 0, 4, 4, source.dc(), r.left, r.top, SRCCOPY);
        StretchBlt(dc, r.left, r.top, 9, 9, source.dc(), 0, 0, 4, 4, SRCCOPY);
        ExtTextOutW(dc, r.left, r.top, ETO_OPAQUE | ETO_CLIPPED, &r, u"Wg", 2, nullptr);
        DrawTextW(dc, u"Long text to wrap", -1, &copy, DT_WORDBREAK | DT_CENTER);
        copy = r;
        DrawTextW(dc, u"Single", -1, &copy, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_END_ELLIPSIS);
        copy = r;
        DrawTextW(dc, u"Calc", -1, &copy, DT_CALCRECT);
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right, r.top);
        LineTo(dc, r.right, r.bottom);
        LineTo(dc, r.left, r.bottom / 2);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        RoundRect(dc, r.left, r.top, r.right, r.bottom, INT_MAX, INT_MAX);
        TRIVERTEX v[2] = { { r.left, r.top, 0, 0, 0, 0 }, { r.right, r.bottom, 0xFF00, 0xFF00, 0xFF00, 0 } };
        GRADIENT_RECT mesh { 0, 1 };
        GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
        SetPixel(dc, r.left, r.top, 0);
    }
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    // Rows 10..20 and far right/left are all off this 8 x 8 canvas except the rect reaching x 0..8:
    // only {far - 3, 0, INT_MAX, 8} and {near, 10, far, 20} could touch it, and neither covers it.
    EXPECT_EQ(canvas.count_not(RGB(255, 255, 255)), 0);
}
