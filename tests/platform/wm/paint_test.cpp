// Painting and clipping: siblings clip each other, WS_CLIPCHILDREN keeps a parent off its
// children, a parent without it paints first and its children after, and a window's DC reads
// the screen of its area, children included.
#include "support/harness.h"

#include <platform/gdi.h>

#include <functional>

namespace vq::test {
namespace {

// Checks painting by reading pixels back and by comparing the recorded paint messages. The Paint
// fixture installs a handler that answers WM_PAINT by filling the whole client area with the
// colour the test gave that window, so a pixel tells which window painted there last. A test makes
// its windows, fills in colours where it reads pixels, and only then calls pump(), which delivers
// the paints; after that it changes something and looks again. A window's client area starts at
// its own corner here, so a child's screen position is its offset plus its parent's.
constexpr COLORREF k_red = RGB(255, 0, 0);
constexpr COLORREF k_blue = RGB(0, 0, 255);
constexpr COLORREF k_green = RGB(0, 255, 0);

class Paint : public Platform {
protected:
    void SetUp() override
    {
        Platform::SetUp();
        handler = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
            if (msg != WM_PAINT)
                return 0;
            handled = true;
            PAINTSTRUCT ps;
            // BeginPaint is what takes the waiting area off the window; without it the window
            // would stay invalid and WM_PAINT would keep coming. Its DC is limited to the part to
            // be painted.
            HDC dc = BeginPaint(hwnd, &ps);
            RECT r;
            // The fill asks for the whole client area, not just ps.rcPaint, so whatever it leaves
            // untouched shows the DC's clipping at work.
            GetClientRect(hwnd, &r);
            HBRUSH brush = CreateSolidBrush(colour_of(hwnd));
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
        // A window not listed in colours gets this near-black, which matches none of the test
        // colours.
        return RGB(1, 1, 1);
    }
    // The screen pixel at (x, y) as a COLORREF.
    COLORREF screen(int x, int y)
    {
        // The screen holds red in the higher byte and COLORREF in the lowest: 0x00FF0000 becomes
        // RGB(255, 0, 0), which is 0x000000FF.
        std::uint32_t p = display->screen().row(y)[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    std::vector<std::pair<HWND, COLORREF>> colours;
};

TEST_F(Paint, ClipChildrenKeepsTheParentOffItsChildren)
{
    HWND parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 200, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    colours = { { parent, k_red }, { child, k_blue } };
    pump();
    EXPECT_EQ(screen(10, 110), k_red);
    EXPECT_EQ(screen(60, 160), k_blue);
    clear();
    // The child is not invalidated and the clip keeps the parent's fill off it, so one WM_PAINT is
    // enough.
    InvalidateRect(parent, nullptr, FALSE);
    pump();
    OK_SEQUENCE((std::vector<Expected> { { "parent", WM_PAINT, k_posted } }), "repaint of a clip-children parent");
    EXPECT_EQ(screen(60, 160), k_blue) << "the parent did not paint over its child";
}

TEST_F(Paint, MovingAClipChildrenParentRepaintsItsChildren)
{
    HWND parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 200, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    colours = { { parent, k_red }, { child, k_blue } };
    pump();
    EXPECT_EQ(screen(60, 160), k_blue);
    // The child lands at (150,170)-(200,220). The point checked, (160,180), showed the parent's
    // red before the move, so blue there can only come from the new place.
    MoveWindow(parent, 100, 120, 200, 200, TRUE);
    pump();
    EXPECT_EQ(screen(160, 180), k_blue) << "the child moved with its parent and was painted there";
}

TEST_F(Paint, ParentWithoutClipChildrenPaintsFirstThenItsChildren)
{
    HWND parent = create("parent", WS_VISIBLE, 0, 100, 200, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    colours = { { parent, k_red }, { child, k_blue } };
    pump();
    clear();
    // Only the parent is invalidated, but its fill covers the child's pixels, so the child has to
    // be painted after it; the other order would leave red at (60,160).
    InvalidateRect(parent, nullptr, FALSE);
    pump();
    OK_SEQUENCE((std::vector<Expected> {
                    { "parent", WM_PAINT, k_posted },
                    { "child", WM_PAINT, k_posted },
                }),
                "repaint of a parent without WS_CLIPCHILDREN");
    EXPECT_EQ(screen(60, 160), k_blue);
}

// A parent without WS_CLIPCHILDREN repaints all of itself when part of it is uncovered; its
// children away from that part must paint again after it.
TEST_F(Paint, UncoveringPartOfAParentKeepsAllItsChildren)
{
    struct Case {
        const char* how;
        void (*uncover)(HWND);
    };
    const Case cases[] = {
        { "hide", [](HWND w) { ShowWindow(w, SW_HIDE); } },
        { "destroy", [](HWND w) { DestroyWindow(w); } },
        { "move away", [](HWND w) { MoveWindow(w, 300, 400, 100, 100, TRUE); } },
    };
    for (const Case& c : cases) {
        HWND parent = create("parent", WS_VISIBLE, 0, 100, 300, 200);
        HWND child = create("child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent);
        // cover takes (200,200)-(300,250) on the screen and the child (10,110)-(60,160), so they
        // share no pixel.
        HWND cover = create("cover", WS_VISIBLE, 200, 200, 100, 50); // over the parent's right, not the child
        colours = { { parent, k_red }, { child, k_blue }, { cover, k_green } };
        pump();
        ASSERT_EQ(screen(30, 130), k_blue) << c.how;
        c.uncover(cover);
        pump();
        EXPECT_EQ(screen(250, 220), k_red) << c.how << ": the uncovered part";
        EXPECT_EQ(screen(30, 130), k_blue) << c.how << ": the child away from it";
        DestroyWindow(cover);
        DestroyWindow(parent);
        pump();
    }
}

TEST_F(Paint, ShowingAParentPaintsTheChildrenMadeWhileItWasHidden)
{
    // A window that makes its children during creation, before it is shown, as programs do.
    HWND parent = create("parent", WS_CLIPCHILDREN, 0, 100, 200, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    colours = { { parent, k_red }, { child, k_blue } };
    // This pump runs while the parent is hidden; the child's need to be painted must outlast it,
    // until the parent is shown.
    pump();
    ShowWindow(parent, SW_SHOW);
    pump();
    EXPECT_EQ(screen(10, 110), k_red);
    EXPECT_EQ(screen(60, 160), k_blue);
}

TEST_F(Paint, SiblingsClipEachOtherByZOrder)
{
    HWND parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 300, 300);
    HWND lower = create("lower", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent);
    // On the screen lower is (0,100)-(100,200) and upper (50,150)-(150,250): (75,175) lies in
    // both, (25,125) only in lower and (125,225) only in upper, so hiding upper turns that last
    // one red.
    HWND upper = create("upper", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, parent);
    colours = { { parent, k_red }, { lower, k_blue }, { upper, k_green } };
    pump();
    InvalidateRect(lower, nullptr, FALSE);
    pump(); // the lower sibling repaints alone; the upper one's pixels stay
    EXPECT_EQ(screen(75, 175), k_green);
    EXPECT_EQ(screen(25, 125), k_blue);
    ShowWindow(upper, SW_HIDE);
    pump(); // what the hidden window covered is painted again by those beneath
    EXPECT_EQ(screen(75, 175), k_blue);
    EXPECT_EQ(screen(125, 225), k_red);
}

TEST_F(Paint, WindowsAboveClipWindowsBelow)
{
    HWND below = create("below", WS_VISIBLE, 0, 100, 200, 200);
    HWND above = create("above", WS_VISIBLE, 100, 100, 200, 200);
    colours = { { below, k_red }, { above, k_blue } };
    pump();
    // below's fill spans x 0 to 200, but above covers it from x 100, so the fill must stop there.
    InvalidateRect(below, nullptr, FALSE);
    pump();
    EXPECT_EQ(screen(150, 150), k_blue);
    EXPECT_EQ(screen(50, 150), k_red);
}

// Each way a window behind another comes to the top: what the other covered of it is painted.
TEST_F(Paint, AWindowRaisedAboveAnotherPaintsWhatWasCovered)
{
    struct Case {
        const char* how;
        // A std::function, because the press case captures the fixture to call tap(), which a
        // plain function pointer cannot hold.
        std::function<void(HWND)> raise;
    };
    const Case cases[] = {
        { "a press on its uncovered part", [this](HWND) { tap(50, 150); } },
        { "ShowWindow(SW_SHOW) of the visible window", [](HWND w) { ShowWindow(w, SW_SHOW); } },
        { "SetWindowPos(HWND_TOP)", [](HWND w) { SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); } },
        { "SetFocus on its child", [](HWND w) { SetFocus(GetWindow(w, GW_CHILD)); } },
    };
    for (const Case& c : cases) {
        HWND below = create("below", WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 200, 200);
        // The child's screen area, (120,120)-(160,160), lies wholly under above, so it shows up
        // only if the raise repaints children too.
        HWND child = create("child", WS_CHILD | WS_VISIBLE, 120, 20, 40, 40, below);
        HWND above = create("above", WS_VISIBLE, 100, 100, 200, 200);
        colours = { { below, k_red }, { child, k_green }, { above, k_blue } };
        pump();
        ASSERT_EQ(screen(150, 150), k_blue) << c.how;
        c.raise(below);
        pump();
        EXPECT_EQ(screen(110, 110), k_red) << c.how;
        EXPECT_EQ(screen(140, 140), k_green) << c.how << ": the child under the other window";
        EXPECT_EQ(screen(250, 250), k_blue) << c.how;
        DestroyWindow(above);
        DestroyWindow(below);
        pump();
    }
}

TEST_F(Paint, AWindowDcReadsTheScreenOfItsAreaWithChildren)
{
    HWND parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 200, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    colours = { { parent, k_red }, { child, k_blue } };
    pump();
    HDC window = GetDC(parent);
    HDC memory = CreateCompatibleDC(window);
    // Made from the window's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(window, 200, 200);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The parent's WS_CLIPCHILDREN limits drawing through this DC, not reading, so the copy at
    // (60,60) must hold the child's blue.
    BitBlt(memory, 0, 0, 200, 200, window, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(memory, 10, 10), k_red);
    EXPECT_EQ(GetPixel(memory, 60, 60), k_blue);
    // A bitmap cannot be deleted while it is selected into a DC.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(parent, window);
}

TEST_F(Paint, UpdateWindowPaintsAtOnceWhatWaitsForAPaint)
{
    HWND parent = create("parent", WS_VISIBLE, 0, 100, 200, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, parent);
    colours = { { parent, k_red }, { child, k_blue } };
    pump();
    clear();
    InvalidateRect(parent, nullptr, FALSE);
    // UpdateWindow sends WM_PAINT directly, which is why the rows say k_sent; the child follows
    // because the parent's fill went over it.
    UpdateWindow(parent);
    UpdateWindow(parent); // nothing waits any more
    OK_SEQUENCE((std::vector<Expected> {
                    { "parent", WM_PAINT, k_sent },
                    { "child", WM_PAINT, k_sent },
                }),
                "UpdateWindow after invalidating a parent without WS_CLIPCHILDREN");
    EXPECT_EQ(screen(60, 160), k_blue);
    pump();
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
    // hidden was invalidated as well, but a window that is not visible gets no WM_PAINT.
    UpdateWindow(hidden);
    OK_SEQUENCE((std::vector<Expected> { { "parent", WM_PAINT, k_sent } }), "update of an invalid parent");
    pump();
    OK_SEQUENCE((std::vector<Expected> {}), "nothing left for the queue");
    EXPECT_EQ(UpdateWindow(nullptr), FALSE);
}

TEST_F(Paint, EraseComesFromBeginPaintOnlyWhenAsked)
{
    HWND top = create("top", WS_VISIBLE, 0, 100, 100, 100);
    colours = { { top, k_red } };
    pump();
    clear();
    InvalidateRect(top, nullptr, FALSE);
    pump();
    // BeginPaint sends WM_ERASEBKGND from inside the paint handler, so it is recorded after the
    // WM_PAINT that led to it.
    InvalidateRect(top, nullptr, TRUE);
    pump();
    OK_SEQUENCE((std::vector<Expected> {
                    { "top", WM_PAINT, k_posted },
                    { "top", WM_PAINT, k_posted },
                    { "top", WM_ERASEBKGND, k_sent },
                }),
                "invalidate without, then with erasing");
}

} // namespace
} // namespace vq::test
