// The double-buffered paint: the window gets what was drawn only when the paint ends, in one copy;
// a kept bitmap lives from paint to paint until the client's size changes.
#include "MUtils/BufferedPaint.h"

#include "MUtils/Drawing.h"
#include "support/harness.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class BufferedPaintTest : public vq::test::Platform {
protected:
    // What the screen shows at a point of the window's client area.
    static COLORREF on_screen(HWND hwnd, int x, int y)
    {
        HDC dc = GetDC(hwnd);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return c;
    }
    // Paints the window now with `paint`, which gets the buffered paint.
    void paint_with(HWND hwnd, const std::function<void(BufferedPaint&)>& paint, HBITMAP* kept = nullptr)
    {
        handler = [&](HWND h, UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
            if (h != hwnd || msg != WM_PAINT)
                return 0;
            handled = true;
            if (kept) {
                BufferedPaint p(hwnd, *kept);
                paint(p);
            } else {
                BufferedPaint p(hwnd);
                paint(p);
            }
            return 0;
        };
        InvalidateRect(hwnd, nullptr, FALSE);
        pump();
        handler = nullptr;
    }
    static SIZE size_of(HBITMAP bitmap)
    {
        int w = 0, h = 0, bits = 0;
        return GetBitmapSize(bitmap, &w, &h, &bits) ? SIZE { w, h } : SIZE { -1, -1 };
    }
};

TEST_F(BufferedPaintTest, TheWindowGetsTheDrawingWholeWhenThePaintEnds)
{
    HWND hwnd = create("w", WS_VISIBLE, 20, 100, 40, 30);
    paint_with(hwnd, [&](BufferedPaint&) {}); // whatever the window showed before: white
    paint_with(hwnd, [&](BufferedPaint& p) {
        EXPECT_EQ(p.Client().right, 40);
        EXPECT_EQ(p.Client().bottom, 30);
        FillSolidRect(p.Dc(), p.Client(), kRed);
        SetPixel(p.Dc(), 39, 29, kBlue);
        EXPECT_NE(on_screen(hwnd, 0, 0), kRed) << "the screen shows a half-made picture";
    });
    EXPECT_EQ(on_screen(hwnd, 0, 0), kRed);
    EXPECT_EQ(on_screen(hwnd, 38, 29), kRed);
    EXPECT_EQ(on_screen(hwnd, 39, 29), kBlue);
}

TEST_F(BufferedPaintTest, AKeptBitmapIsUsedAgainUntilTheClientSizeChanges)
{
    HWND hwnd = create("w", WS_VISIBLE, 0, 100, 40, 30);
    HBITMAP kept = nullptr;
    paint_with(
        hwnd, [&](BufferedPaint& p) { FillSolidRect(p.Dc(), p.Client(), kRed); }, &kept);
    ASSERT_NE(kept, nullptr);
    const HBITMAP first = kept;
    EXPECT_EQ(size_of(kept).cx, 40);
    EXPECT_EQ(size_of(kept).cy, 30);

    // The same bitmap again, with what the last paint left in it.
    paint_with(
        hwnd, [&](BufferedPaint& p) { EXPECT_EQ(GetPixel(p.Dc(), 39, 29), kRed); }, &kept);
    EXPECT_EQ(kept, first);

    MoveWindow(hwnd, 0, 100, 60, 20, TRUE);
    paint_with(
        hwnd, [&](BufferedPaint& p) { FillSolidRect(p.Dc(), p.Client(), kBlue); }, &kept);
    EXPECT_EQ(size_of(kept).cx, 60);
    EXPECT_EQ(size_of(kept).cy, 20);
    EXPECT_EQ(on_screen(hwnd, 59, 19), kBlue) << "the new bitmap covers the whole new client area";
    DeleteObject(kept);
}

// The calls filter strip once left such a paint out; drawing into it is harmless.
TEST_F(BufferedPaintTest, AWindowWithoutClientAreaStillGetsADcToDrawInto)
{
    HWND hwnd = create("w", WS_VISIBLE, 0, 100, 0, 0);
    for (bool keep : { false, true }) {
        HBITMAP kept = nullptr;
        bool painted = false;
        paint_with(
            hwnd,
            [&](BufferedPaint& p) {
                painted = true;
                ASSERT_NE(p.Dc(), nullptr);
                FillSolidRect(p.Dc(), RECT { 0, 0, 1, 1 }, kWhite);
                EXPECT_EQ(GetPixel(p.Dc(), 0, 0), kWhite);
            },
            keep ? &kept : nullptr);
        EXPECT_TRUE(painted) << keep;
        if (kept)
            DeleteObject(kept);
    }
}

} // namespace
