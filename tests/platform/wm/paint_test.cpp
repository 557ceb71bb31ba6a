// Painting and clipping: siblings clip each other, WS_CLIPCHILDREN keeps a parent off its
// children, a parent without it paints first and its children after, and a window's DC reads
// the screen of its area, children included.
#include "support/harness.h"

#include <platform/gdi.h>

namespace vq::test {
namespace {

// Paints windows in solid colours and reads single screen pixels back to see which window ended up
// on top at a point. The fixture's handler answers WM_PAINT for all windows with the colour listed
// for them, so a test fills the colours table after creating its windows and before the pump()
// that paints them. Message lists show who was asked to paint and whether through the queue or
// directly; the pixels show how the painting was clipped. Parents mostly sit at (0, 100), so a
// client point (x, y) is screen point (x, 100 + y).
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

class Paint : public Platform {
protected:
    void SetUp() override
    {
        Platform::SetUp();
        // Messages other than WM_PAINT leave handled alone and so are not answered here. The table
        // is searched at paint time, which is why it can be filled after this handler is
        // installed.
        handler = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
            if (msg != WM_PAINT)
                return 0;
            handled = true;
            PAINTSTRUCT ps;
            // BeginPaint() also validates the window; without it the area would stay invalid and
            // WM_PAINT would keep coming.
            HDC dc = BeginPaint(hwnd, &ps);
            RECT r;
            GetClientRect(hwnd, &r);
            HBRUSH brush = CreateSolidBrush(colour_of(hwnd));
            // Fills the whole client area, children included, on purpose: only the clipping of the
            // DC keeps the colour off other windows, and that is what the tests measure.
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            EndPaint(hwnd, &ps);
            return 0;
        };
    }
    COLORREF colour_of(HWND hwnd)
    {
        for (auto& [h, c] : colours)
            if (h == hwnd)
                return c;
        // Differs from the three test colours, so a window left out of the table cannot pass for
        // one of them.
        return RGB(1, 1, 1);
    }
    // The screen pixel at (x, y) as a COLORREF.
    COLORREF screen(int x, int y)
    {
        std::uint32_t p = display->screen().row(y)[x];
        // The screen keeps red in bits 16 to 23 while a COLORREF keeps it in the lowest byte, so
        // 0x00FF0000 on the screen becomes 0x000000FF, which is kRed.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    std::vector<std::pair<HWND, COLORREF>> colours;
};

TEST_F(Paint, ClipChildrenKeepsTheParentOffItsChildren)
{
    HWND parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 200, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    colours = { { parent, kRed }, { child, kBlue } };
    pump();
    EXPECT_EQ(screen(10, 110), kRed);
    EXPECT_EQ(screen(60, 160), kBlue);
    clear();
    InvalidateRect(parent, nullptr, FALSE);
    pump();
    // The child is not asked to paint, so the blue pixel checked next must have survived the
    // parent's fill.
    OK_SEQUENCE((std::vector<Expected> { { "parent", WM_PAINT, kPosted } }), "repaint of a clip-children parent");
    EXPECT_EQ(screen(60, 160), kBlue) << "the parent did not paint over its child";
}

TEST_F(Paint, MovingAClipChildrenParentRepaintsItsChildren)
{
    HWND parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 200, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    colours = { { parent, kRed }, { child, kBlue } };
    pump();
    EXPECT_EQ(screen(60, 160), kBlue);
    MoveWindow(parent, 100, 120, 200, 200, TRUE);
    pump();
    // The child now starts at (150, 170). Before the move this point showed the parent's red, so
    // blue here can't be a leftover.
    EXPECT_EQ(screen(160, 180), kBlue) << "the child moved with its parent and was painted there";
}

TEST_F(Paint, ParentWithoutClipChildrenPaintsFirstThenItsChildren)
{
    HWND parent = create("parent", WS_VISIBLE, 0, 100, 200, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    colours = { { parent, kRed }, { child, kBlue } };
    pump();
    clear();
    InvalidateRect(parent, nullptr, FALSE);
    pump();
    // The order matters: the parent's fill runs over the child's area, and the child has to paint
    // afterwards to show again.
    OK_SEQUENCE((std::vector<Expected> {
                    { "parent", WM_PAINT, kPosted },
                    { "child", WM_PAINT, kPosted },
                }),
                "repaint of a parent without WS_CLIPCHILDREN");
    EXPECT_EQ(screen(60, 160), kBlue);
}

TEST_F(Paint, ShowingAParentPaintsTheChildrenMadeWhileItWasHidden)
{
    // A window that makes its children during creation, before it is shown, as programs do.
    HWND parent = create("parent", WS_CLIPCHILDREN, 0, 100, 200, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    colours = { { parent, kRed }, { child, kBlue } };
    pump();
    // The child already has WS_VISIBLE and gets no ShowWindow() of its own; showing the parent has
    // to be enough to get it painted.
    ShowWindow(parent, SW_SHOW);
    pump();
    EXPECT_EQ(screen(10, 110), kRed);
    EXPECT_EQ(screen(60, 160), kBlue);
}

TEST_F(Paint, SiblingsClipEachOtherByZOrder)
{
    HWND parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 300, 300);
    HWND lower = create("lower", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent);
    HWND upper = create("upper", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, parent);
    colours = { { parent, kRed }, { lower, kBlue }, { upper, kGreen } };
    pump();
    InvalidateRect(lower, nullptr, FALSE);
    pump(); // the lower sibling repaints alone; the upper one's pixels stay
    // (75, 175) lies in both siblings and (25, 125) in the lower one alone. WS_CLIPSIBLINGS is not
    // passed for either.
    EXPECT_EQ(screen(75, 175), kGreen);
    EXPECT_EQ(screen(25, 125), kBlue);
    ShowWindow(upper, SW_HIDE);
    pump(); // what the hidden window covered is painted again by those beneath
    EXPECT_EQ(screen(75, 175), kBlue);
    // This point was covered by the upper child but lies outside the lower one, so it falls back
    // to the parent.
    EXPECT_EQ(screen(125, 225), kRed);
}

TEST_F(Paint, WindowsAboveClipWindowsBelow)
{
    HWND below = create("below", WS_VISIBLE, 0, 100, 200, 200);
    HWND above = create("above", WS_VISIBLE, 100, 100, 200, 200);
    colours = { { below, kRed }, { above, kBlue } };
    pump();
    InvalidateRect(below, nullptr, FALSE);
    pump();
    // The windows overlap from x = 100 to 200. The one created later is in front and must keep its
    // pixels there when the other repaints.
    EXPECT_EQ(screen(150, 150), kBlue);
    EXPECT_EQ(screen(50, 150), kRed);
}

TEST_F(Paint, AWindowDcReadsTheScreenOfItsAreaWithChildren)
{
    HWND parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 200, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    colours = { { parent, kRed }, { child, kBlue } };
    pump();
    HDC window = GetDC(parent);
    HDC memory = CreateCompatibleDC(window);
    // Made from the window's DC because a new memory DC holds a monochrome bitmap, and one
    // compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(window, 200, 200);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, 200, 200, window, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(memory, 10, 10), kRed);
    // The child's pixels are read through the parent's DC even though the parent has
    // WS_CLIPCHILDREN.
    EXPECT_EQ(GetPixel(memory, 60, 60), kBlue);
    // The bitmap has to be deselected before it is deleted, as GDI does not delete one that is
    // still selected into a DC.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(parent, window);
}

TEST_F(Paint, UpdateWindowPaintsAtOnceWhatWaitsForAPaint)
{
    HWND parent = create("parent", WS_VISIBLE, 0, 100, 200, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    colours = { { parent, kRed }, { child, kBlue } };
    pump();
    clear();
    InvalidateRect(parent, nullptr, FALSE);
    UpdateWindow(parent);
    UpdateWindow(parent); // nothing waits any more
    // kSent, not kPosted: the paints happen inside UpdateWindow() without the queue. The child
    // follows because its parent does not clip it out.
    OK_SEQUENCE((std::vector<Expected> {
                    { "parent", WM_PAINT, kSent },
                    { "child", WM_PAINT, kSent },
                }),
                "UpdateWindow after invalidating a parent without WS_CLIPCHILDREN");
    EXPECT_EQ(screen(60, 160), kBlue);
    pump();
    // There is no clear() since the previous list, so this relies on OK_SEQUENCE having emptied
    // the record.
    OK_SEQUENCE({}, "the queue has no paint left");
}

TEST_F(Paint, UpdateWindowPaintsAtOnceOnlyWhatWaits)
{
    HWND parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 200, 200);
    create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    HWND hidden = create("hidden", 0, 0, 100, 20, 20);
    pump();
    clear();
    InvalidateRect(hidden, nullptr, FALSE);
    InvalidateRect(parent, nullptr, FALSE);
    UpdateWindow(parent);
    UpdateWindow(parent); // nothing waits any more
    UpdateWindow(hidden);
    // The hidden window gets no paint although it was invalidated and updated, and the child gets
    // none because its parent clips children.
    OK_SEQUENCE((std::vector<Expected> { { "parent", WM_PAINT, kSent } }), "update of an invalid parent");
    pump();
    OK_SEQUENCE((std::vector<Expected> {}), "nothing left for the queue");
    EXPECT_EQ(UpdateWindow(nullptr), FALSE);
}

TEST_F(Paint, EraseComesFromBeginPaintOnlyWhenAsked)
{
    HWND top = create("top", WS_VISIBLE, 0, 100, 100, 100);
    colours = { { top, kRed } };
    pump();
    clear();
    InvalidateRect(top, nullptr, FALSE);
    // Painting between the two calls keeps them apart; two invalidations in a row would merge into
    // one WM_PAINT.
    pump();
    InvalidateRect(top, nullptr, TRUE);
    pump();
    // WM_ERASEBKGND is listed after the second WM_PAINT because BeginPaint() sends it while the
    // handler is already running.
    OK_SEQUENCE((std::vector<Expected> {
                    { "top", WM_PAINT, kPosted },
                    { "top", WM_PAINT, kPosted },
                    { "top", WM_ERASEBKGND, kSent },
                }),
                "invalidate without, then with erasing");
}

} // namespace
} // namespace vq::test
