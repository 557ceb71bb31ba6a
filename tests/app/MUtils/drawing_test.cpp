// The drawing helpers on tiny bitmaps: placement, masking, tiling origin, gradients, fills and
// the dimmed snapshot.
#include "MUtils/Drawing.h"

#include "display/headless.h"
#include "support/canvas.h"
#include "wm/runtime.h"

#include <gtest/gtest.h>

namespace {

// Draws with one helper per test onto a small Canvas or into a bitmap slot, then reads single
// pixels back, often one just inside an expected edge and one just outside it. Source bitmaps come
// from make_bitmap, which hands ownership to the caller, so the tests delete them at their end.
// The snapshot test differs: it needs the window runtime running on a headless display, because it
// captures from a window, and it stops that runtime when it is done.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

using vq::test::Canvas;

// A bitmap of one colour, with single pixels set differently.
HBITMAP make_bitmap(int w, int h, COLORREF fill, std::initializer_list<std::tuple<int, int, COLORREF>> pixels = {})
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(dc, bitmap);
    FillSolidRect(dc, RECT { 0, 0, w, h }, fill);
    for (auto [x, y, c] : pixels)
        SetPixel(dc, x, y, c);
    // The bitmap must leave the DC before it is returned: GDI lets a bitmap be selected into only
    // one DC at a time, and the helpers under test have to select it themselves.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

TEST(Drawing, CenteredBitmapOffsetsTruncateTowardZero)
{
    Canvas target(120, 80, kWhite);
    HBITMAP square = make_bitmap(64, 64, kRed);
    DrawBitmapCentered(target.dc(), RECT { 0, 0, 100, 50 }, square, SRCCOPY);
    // (100 - 64) / 2 = 18, (50 - 64) / 2 = -7: the bitmap spans x 18..81 and y -7..56.
    EXPECT_EQ(target.at(18, 0), kRed);
    EXPECT_EQ(target.at(17, 0), kWhite);
    // Row 56 lies below the rectangle's bottom edge of 50, so this also pins that an oversized
    // bitmap is centred but not clipped to the rectangle.
    EXPECT_EQ(target.at(81, 56), kRed);
    EXPECT_EQ(target.at(82, 56), kWhite);
    EXPECT_EQ(target.at(81, 57), kWhite);
    DeleteObject(square);
}

TEST(Drawing, MaskedDrawingKeepsTheTargetWhereTheMaskIsWhite)
{
    // A colour that is neither black nor white, so a wrong raster operation on the masked-out
    // pixels would show.
    const COLORREF background = RGB(18, 52, 86);
    Canvas target(4, 4, background);
    HBITMAP mask = make_bitmap(4, 4, kWhite, { { 1, 1, kBlack } });
    HBITMAP image = make_bitmap(4, 4, kBlack, { { 1, 1, kRed } });
    DrawBitmapMasked(target.dc(), RECT { 0, 0, 4, 4 }, image, mask);
    EXPECT_EQ(target.at(0, 0), background);
    EXPECT_EQ(target.at(3, 2), background);
    EXPECT_EQ(target.at(1, 1), kRed);
    DrawBitmapMasked(target.dc(), RECT { 0, 0, 4, 4 }, image, nullptr); // no mask: nothing drawn
    EXPECT_EQ(target.at(0, 0), background);
    DeleteObject(mask);
    DeleteObject(image);
}

TEST(Drawing, StretchedBitmapFillsTheRectangleAndNullDrawsNothing)
{
    Canvas target(10, 10, kWhite);
    HBITMAP dot = make_bitmap(1, 1, kRed);
    DrawBitmapStretched(target.dc(), RECT { 2, 2, 6, 6 }, dot, SRCCOPY);
    // The single source pixel covers x and y 2..5. Right and bottom are exclusive, so (6, 6) keeps
    // the white of the target.
    EXPECT_EQ(target.at(2, 2), kRed);
    EXPECT_EQ(target.at(5, 5), kRed);
    EXPECT_EQ(target.at(6, 6), kWhite);
    DrawBitmapStretched(target.dc(), RECT { 0, 0, 10, 10 }, nullptr, SRCCOPY);
    EXPECT_EQ(target.at(0, 0), kWhite);
    DeleteObject(dot);
}

TEST(Drawing, PatternStartsAtTheRectangleCorner)
{
    Canvas target(12, 12, kWhite);
    const COLORREF blue = RGB(0, 0, 255);
    // Only the tile's top left pixel is red, so red marks where each copy starts. From the corner
    // (1, 2) with a step of 3 the next diagonal copy starts at (4, 5). Tiling from the DC's origin
    // would put blue at (1, 2).
    HBITMAP tile = make_bitmap(3, 3, blue, { { 0, 0, kRed } });
    FillPattern(target.dc(), RECT { 1, 2, 10, 11 }, tile, PATCOPY);
    EXPECT_EQ(target.at(1, 2), kRed);
    EXPECT_EQ(target.at(4, 5), kRed);
    EXPECT_EQ(target.at(2, 2), blue);
    EXPECT_EQ(target.at(0, 2), kWhite);
    EXPECT_EQ(target.at(10, 10), kWhite);
    DeleteObject(tile);
}

TEST(Drawing, SolidFillLeavesTheBackgroundColourAlone)
{
    Canvas target(4, 4, kWhite);
    // A solid fill is commonly done with an opaque ExtTextOut in the background colour, which
    // would leave that colour changed in the DC for later text drawing.
    SetBkColor(target.dc(), RGB(1, 2, 3));
    FillSolidRect(target.dc(), RECT { 1, 1, 3, 3 }, kRed);
    EXPECT_EQ(GetBkColor(target.dc()), RGB(1, 2, 3));
    EXPECT_EQ(target.at(1, 1), kRed);
    EXPECT_EQ(target.at(3, 3), kWhite);
}

TEST(Drawing, GradientOfEqualColoursIsFlatAndOthersRunTheirDirection)
{
    Canvas target(50, 50, kWhite);
    const COLORREF grey = RGB(120, 130, 140);
    FillGradientRect(target.dc(), RECT { 0, 0, 50, 50 }, grey, grey, 1);
    EXPECT_EQ(target.at(0, 0), grey);
    EXPECT_EQ(target.at(49, 49), grey);
    FillGradientRect(target.dc(), RECT { 0, 0, 50, 50 }, kBlack, kWhite, 1);
    EXPECT_EQ(target.at(10, 0), target.at(40, 0)) << "vertical: each row is one colour";
    // Only the order of two rows is compared, not exact values, so the rounding of the
    // interpolation stays free.
    EXPECT_LT(GetRValue(target.at(0, 5)), GetRValue(target.at(0, 45)));
    FillGradientRect(target.dc(), RECT { 0, 0, 50, 50 }, kBlack, kWhite, 0);
    EXPECT_EQ(target.at(0, 10), target.at(0, 40)) << "horizontal: each column is one colour";
    EXPECT_LT(GetRValue(target.at(5, 0)), GetRValue(target.at(45, 0)));
}

TEST(Drawing, DimmedSnapshotReplacesTheBitmapInItsSlot)
{
    vq::wm::start(
        std::make_unique<vq::display::HeadlessDisplay>(480, 640, std::vector<vq::display::ScriptCommand> {}, true));
    // The screen: white everywhere below the status bar.
    HDC screen = GetDC(nullptr);
    // The window created below sits at y 100 and is 40 by 40, so its area lies wholly on this
    // white and the brightness to expect is known.
    FillSolidRect(screen, RECT { 0, 100, 480, 640 }, kWhite);
    ReleaseDC(nullptr, screen);
    WNDCLASSW wc {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Snap";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, u"Snap", u"", WS_POPUP, 0, 100, 40, 40, nullptr, nullptr, nullptr, nullptr);

    HBITMAP slot = nullptr;
    CaptureDimmedSnapshot(hwnd, &slot, RECT { 0, 0, 40, 40 }, 40);
    HBITMAP first = slot;
    ASSERT_NE(first, nullptr);
    // The first call started from an empty slot. This one finds a bitmap in it, which the helper
    // has to delete before or after storing the new one, or it would leak on each capture.
    CaptureDimmedSnapshot(hwnd, &slot, RECT { 0, 0, 40, 40 }, 40);
    EXPECT_NE(slot, nullptr);
    EXPECT_EQ(GetObjectType(first), 0u) << "the first snapshot was deleted";
    int w = 0, h = 0;
    ASSERT_TRUE(GetBitmapSize(slot, &w, &h, nullptr));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 40);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, slot);
    int red = GetRValue(GetPixel(dc, 5, 5));
    // 255 * 40 / 255 is 40. The tolerance of 1 leaves room for rounding in the blend or the pixel
    // format.
    EXPECT_NEAR(red, 255 * 40 / 255, 1) << "white at 40/255 over black";
    SelectObject(dc, old);
    DeleteDC(dc);
    // The bitmap was selected out of the DC first, since GDI does not delete a bitmap that a DC
    // still holds. The helper takes the slot's address so that it can also clear the handle.
    DeleteGdiObject(&slot);
    EXPECT_EQ(slot, nullptr);
    vq::wm::stop();
}

} // namespace
