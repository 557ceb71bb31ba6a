// Handles and objects: stale and wrong-type handles are refused; selection returns the previous
// object; bitmaps report their size; stock objects survive deletion.
#include "support/canvas.h"

#include <cstdint>

using vq::test::Canvas;

TEST(GdiHandles, DeletedHandleIsRefusedEvenAfterItsSlotIsReused)
{
    Canvas canvas(4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_NE(brush, nullptr);
    ASSERT_TRUE(DeleteObject(brush));
    HBRUSH reused = CreateSolidBrush(RGB(4, 5, 6)); // likely takes the freed slot
    // Were the two values equal, the stale calls below would act on the live new brush, so a
    // handle has to differ from an earlier one even when both name the same slot.
    EXPECT_NE(reused, brush);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(canvas.dc(), brush), nullptr);
    RECT r { 0, 0, 4, 4 };
    EXPECT_EQ(FillRect(canvas.dc(), &r, brush), 0);
    // The canvas starts out white, so a white pixel shows that the refused FillRect painted
    // nothing.
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 255, 255));
    // Success here also shows that the second DeleteObject on the stale value did not take the new
    // brush with it.
    EXPECT_TRUE(DeleteObject(reused));
}

TEST(GdiHandles, WrongTypeAndForgedHandlesAreRefused)
{
    Canvas canvas(2, 2);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    BITMAP info {};
    // The size is right for a BITMAP, which leaves the brush handle's kind as the reason for the
    // 0.
    EXPECT_EQ(GetObjectW(brush, sizeof info, &info), 0);
    EXPECT_EQ(SelectObject(canvas.dc(), canvas.dc()), nullptr);
    // Both handles are live and of the right kind here; the null rectangle is what gets refused.
    EXPECT_EQ(FillRect(canvas.dc(), nullptr, brush), 0);
    EXPECT_FALSE(BitBlt(reinterpret_cast<HDC>(brush), 0, 0, 1, 1, canvas.dc(), 0, 0, SRCCOPY));
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(brush)));
    EXPECT_FALSE(DeleteObject(canvas.dc())); // a DC goes through DeleteDC
    // The last value flips bit 32 of a live handle: its low 32 bits match the real brush, so it is
    // refused only if the upper half is compared too. The list needs a 64-bit uintptr_t, since the
    // shift by 32 and the nine-digit constant do not fit a 32-bit one.
    const std::uintptr_t forged[] = { 0,
                                      1,
                                      0x10,
                                      0xFFFFFFFF,
                                      0xDEADBEEF0,
                                      ~std::uintptr_t { 0 },
                                      reinterpret_cast<std::uintptr_t>(brush) ^ (std::uintptr_t { 1 } << 32) };
    // Each entry point has its own failure value: 0 for the type, null for the selection, FALSE
    // for the deletion and CLR_INVALID for the pixel.
    for (std::uintptr_t v : forged) {
        auto h = reinterpret_cast<HGDIOBJ>(v);
        EXPECT_EQ(GetObjectType(h), 0u) << v;
        EXPECT_EQ(SelectObject(canvas.dc(), h), nullptr) << v;
        EXPECT_FALSE(DeleteObject(h)) << v;
        EXPECT_EQ(GetPixel(reinterpret_cast<HDC>(h), 0, 0), CLR_INVALID) << v;
    }
    DeleteObject(brush);
}

TEST(GdiObjects, SelectObjectReturnsThePreviousObjectOfItsKind)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP a = CreateCompatibleBitmap(dc, 3, 3);
    HBITMAP b = CreateCompatibleBitmap(dc, 5, 5);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    // This is the bitmap the DC was created with. It is kept so that it can be put back once a and
    // b have been selected.
    HGDIOBJ original = SelectObject(dc, a);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(GetObjectType(original), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(SelectObject(dc, b), a);
    // A new DC holds the stock white brush and black pen, so the first brush or pen selected hands
    // those back. Comparing handles works because GetStockObject gives the same value on each
    // call.
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, original), b);
    // Three bitmap selections and one pen selection have gone by, and the brush is still the one
    // selected: each kind of object has its own place in the DC.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    // The brush is still selected, so the DC goes first and the brush is deleted when no DC holds
    // it.
    DeleteDC(dc);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(brush);
}

TEST(GdiObjects, ADcKeepsDrawingSafelyOnABitmapDeletedWhileSelected)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    // In Win32 a null buffer asks for the size needed, so a live bitmap would answer with a
    // non-zero value.
    EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), 0); // the handle is gone
    EXPECT_TRUE(PatBlt(dc, 0, 0, 4, 4, BLACKNESS));
    // Reading the far corner proves that the DC still has the 4 x 4 pixels. Had it fallen back to
    // its 1 x 1 default bitmap, (3, 3) would be outside and read as CLR_INVALID.
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 0, 0));
    SelectObject(dc, previous);
    DeleteDC(dc);
}

TEST(GdiObjects, GetObjectDescribesBitmapsAndDibSections)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP compatible = CreateCompatibleBitmap(dc, 7, 3);
    BITMAP info {};
    ASSERT_EQ(GetObjectW(compatible, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 7);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // A compatible bitmap does not expose its pixel memory, unlike the DIB section below, whose
    // bmBits must equal the pointer its creation gave out.
    EXPECT_EQ(info.bmBits, nullptr);
    // A buffer one byte too small is refused outright, not filled in part.
    EXPECT_EQ(GetObjectW(compatible, sizeof info - 1, &info), 0);

    // A bottom-up section: the first row in memory is the bottom row of the picture.
    BITMAPINFO bi {};
    bi.bmiHeader = { sizeof(BITMAPINFOHEADER), 2, 3, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    // Element 0 is the first pixel of the bottom row, so with a height of 3 it shows at y = 2. The
    // value holds red 0x11, green 0x22 and blue 0x33, while a COLORREF keeps red in the low byte,
    // so GetPixel returns 0x00332211 for it.
    static_cast<std::uint32_t*>(bits)[0] = 0x00112233; // memory order B G R X
    HGDIOBJ previous = SelectObject(dc, section);
    EXPECT_EQ(GetPixel(dc, 0, 2), RGB(0x11, 0x22, 0x33));
    // Nothing was written to the top row: black shows that the section's memory starts zeroed and
    // that the write above landed in one row only.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    ASSERT_EQ(GetObjectW(section, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmBits, bits);

    // Top-down (negative height): the first row is the top row.
    bi.bmiHeader.biHeight = -3;
    // This overwrites bits with the second section's pointer, so the check of bmBits against the
    // first section has to come before it.
    HBITMAP top_down = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    static_cast<std::uint32_t*>(bits)[0] = 0x00FF0000;
    // The return value is the first section and is dropped on purpose: previous still holds the
    // DC's own bitmap, which is the one to restore before both sections are deleted.
    SelectObject(dc, top_down);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    SelectObject(dc, previous);
    DeleteObject(compatible);
    DeleteObject(section);
    DeleteObject(top_down);
    DeleteDC(dc);
}

TEST(GdiObjects, BadSizesAndFormatsGiveNoBitmap)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 5, -1), nullptr);
    // The product is 10,000,000,000 pixels. In 32-bit arithmetic it would wrap to 1,410,065,408, a
    // positive and plausible size, so the limit has to be checked without wrapping.
    EXPECT_EQ(CreateCompatibleBitmap(dc, 100000, 100000), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, 5), nullptr);
    // Each row has its own reason to fail: a depth of 8 bits, a compressed format, no width, a
    // height whose negation overflows a 32-bit integer, and 4,900,000,000 pixels, which is more
    // than 32 bits can count.
    struct Case {
        LONG width, height;
        WORD bits;
        DWORD compression;
    } cases[] = { { 4, 4, 8, BI_RGB },
                  { 4, 4, 32, BI_RLE8 },
                  { 0, 4, 32, BI_RGB },
                  { 4, INT32_MIN, 32, BI_RGB },
                  { 70000, 70000, 32, BI_RGB } };
    for (const Case& c : cases) {
        BITMAPINFO bi {};
        bi.bmiHeader = { sizeof(BITMAPINFOHEADER), c.width, c.height, 1, c.bits, c.compression, 0, 0, 0, 0, 0 };
        // Starting from a non-null value makes the check below meaningful: a failing call must
        // store null itself, since an untouched pointer would still be 1.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(bits, nullptr);
    }
    DeleteDC(dc);
}

TEST(GdiObjects, StockObjectsAreSharedAndSurviveDeletion)
{
    const int brushes[] = { WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH };
    for (int index : brushes) {
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(GetStockObject(index), stock);
        // Deleting a stock object reports success yet destroys nothing, so the type is asked for
        // after the deletion. The fills further down use these same three brushes again.
        EXPECT_TRUE(DeleteObject(stock));
        EXPECT_EQ(GetObjectType(stock), static_cast<DWORD>(OBJ_BRUSH));
    }
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(GetStockObject(99), nullptr);
    Canvas canvas(2, 2);
    RECT r { 0, 0, 2, 2 };
    FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.at(1, 1), RGB(0, 0, 0));
    // The null brush runs between black and white so that its lack of effect can be seen: the
    // pixel must keep the black of the fill before it.
    FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(canvas.at(1, 1), RGB(0, 0, 0));
    FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(canvas.at(1, 1), RGB(255, 255, 255));
}

TEST(GdiObjects, DeviceCapsReportThirtyTwoBitPixels)
{
    Canvas canvas(3, 2);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), PLANES), 1);
    // The width reported is that of the 3-pixel canvas, not that of a screen.
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), HORZRES), 3);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
}

// 16- and 24-bit sections: the caller's bits are the picture GDI reads and draws on.
TEST(GdiObjects, SixteenAndTwentyFourBitSectionsShareTheirBitsWithGdi)
{
    // Rows are padded to a multiple of four bytes. Three pixels take 6 bytes at 16 bits and 9
    // bytes at 24 bits, which gives strides of 8 and 12.
    struct Case {
        WORD bits;
        LONG height; // negative: top-down
        int stride;
    } cases[] = { { 16, -2, 8 }, { 16, 2, 8 }, { 24, 2, 12 }, { 24, -2, 12 } };
    for (const Case& c : cases) {
        HDC dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi {};
        bi.bmiHeader = { sizeof(BITMAPINFOHEADER), 3, c.height, 1, c.bits, BI_RGB, 0, 0, 0, 0, 0 };
        void* raw = nullptr;
        HBITMAP section = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &raw, nullptr, 0);
        ASSERT_NE(section, nullptr) << c.bits;
        // The pointer addresses the row stored first. In a bottom-up section of two rows that is
        // the bottom one, so the top row begins one stride further on.
        auto* bytes = static_cast<std::uint8_t*>(raw);
        BITMAP info {};
        GetObjectW(section, sizeof info, &info);
        EXPECT_EQ(info.bmBitsPixel, c.bits);
        EXPECT_EQ(info.bmWidthBytes, c.stride);
        EXPECT_EQ(info.bmBits, raw);
        // The caller writes pure red into the second pixel of the top row.
        std::uint8_t* top = bytes + (c.height > 0 ? c.stride : 0);
        // A 16-bit BI_RGB pixel has five bits per channel with red in bits 10 to 14, so full red
        // is 0x7C00, low byte first. A 24-bit pixel is stored blue, green, red, and the second one
        // starts at byte 3.
        if (c.bits == 16) {
            top[2] = 0x00;
            top[3] = 0x7C;
        } else {
            top[3] = 0x00;
            top[4] = 0x00;
            top[5] = 0xFF;
        }
        HGDIOBJ old = SelectObject(dc, section);
        // At 16 bits the red value 31 has to widen to the full 255; a plain shift by three would
        // give 248.
        EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0)) << c.bits << " " << c.height;
        // GDI draws green over the first pixel: the caller's bits show it.
        SetPixel(dc, 0, 0, RGB(0, 255, 0));
        if (c.bits == 16) {
            // Green 255 narrows to 31 and sits in bits 5 to 9: 31 << 5 is 0x03E0.
            EXPECT_EQ(top[0] | (top[1] << 8), 0x03E0) << c.height;
        } else {
            EXPECT_EQ(top[0], 0);
            EXPECT_EQ(top[1], 255);
            EXPECT_EQ(top[2], 0);
        }
        // As a source, the section gives its pixels to a 32-bit bitmap.
        vq::test::Canvas canvas(3, 2);
        BitBlt(canvas.dc(), 0, 0, 3, 2, dc, 0, 0, SRCCOPY);
        EXPECT_EQ(canvas.at(1, 0), RGB(255, 0, 0));
        EXPECT_EQ(canvas.at(0, 0), RGB(0, 255, 0));
        EXPECT_EQ(canvas.at(2, 1), RGB(0, 0, 0));
        SelectObject(dc, old);
        DeleteObject(section);
        DeleteDC(dc);
    }
}
