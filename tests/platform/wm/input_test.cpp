// Pointer and key routing: the window under the point, capture, moves only while down, focus.
#include "support/harness.h"

namespace vq::test {
namespace {

// Checks where pointer and key events end up: simulated input goes in through the display, and the
// harness records which window got which message. SetUp gives each test a parent at screen (0,52)
// with the children lower at (10,62)-(210,262) and upper at (100,152)-(300,352), then empties the
// log. Expected lParams are client coordinates, so the y of a screen point loses 52 and then the
// child's own offset. Calls to SetFocus, SetCapture or ShowWindow in between change the target.
class Input : public Platform {
protected:
    void SetUp() override
    {
        Platform::SetUp();
        // parent at (0,52)-(480,640); two overlapping children, "upper" created last.
        parent = create("parent", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
        lower = create("lower", WS_CHILD | WS_VISIBLE, 10, 10, 200, 200, parent);
        upper = create("upper", WS_CHILD | WS_VISIBLE, 100, 100, 200, 200, parent);
        // Creating the windows queues paints and records messages; both are dealt with here so
        // that a test's list holds only its own input.
        pump();
        clear();
    }
    HWND parent = nullptr, lower = nullptr, upper = nullptr;
};

TEST_F(Input, PressGoesToTheTopmostChildUnderThePoint)
{
    // Screen (150,202) is (50,50) in upper. The release below goes to lower although the press
    // went to upper, since nothing captured the pointer: each event is routed by its own position.
    press(150, 52 + 150); // inside both children: the upper one is on top
    release(20, 52 + 20); // only inside the lower one
    press(400, 52 + 400); // the parent itself
    OK_SEQUENCE((std::vector<Expected> {
                    { "upper", WM_LBUTTONDOWN, k_posted | k_lparam, 0, MAKELPARAM(50, 50) },
                    { "lower", WM_LBUTTONUP, k_posted | k_lparam, 0, MAKELPARAM(10, 10) },
                    { "parent", WM_LBUTTONDOWN, k_posted | k_lparam, 0, MAKELPARAM(400, 400) },
                }),
                "presses over overlapping children");
}

TEST_F(Input, HiddenChildrenAreNotHit)
{
    ShowWindow(upper, SW_HIDE);
    pump();
    clear();
    // With upper hidden the same point falls through to lower: 150 - 10 = 140 and 202 - 62 = 140.
    tap(150, 52 + 150);
    OK_SEQUENCE((std::vector<Expected> {
                    { "lower", WM_LBUTTONDOWN, k_posted | k_lparam, 0, MAKELPARAM(140, 140) },
                    { "lower", WM_LBUTTONUP, k_posted | k_lparam, 0, MAKELPARAM(140, 140) },
                }),
                "tap where a hidden child lies");
}

TEST_F(Input, CaptureGetsEverythingInItsOwnCoordinates)
{
    handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        // The capture is taken while the press is handled and dropped while the release is
        // handled, so the release itself still goes to lower, at (140,140), although upper lies
        // under that point.
        if (hwnd == lower && msg == WM_LBUTTONDOWN)
            SetCapture(lower);
        if (hwnd == lower && msg == WM_LBUTTONUP)
            ReleaseCapture();
        return 0;
    };
    press(20, 52 + 20);
    move(450, 52 + 450); // far outside the lower child
    release(150, 52 + 150);
    press(150, 52 + 150); // capture is gone: the window under the point again
    OK_SEQUENCE((std::vector<Expected> {
                    { "lower", WM_LBUTTONDOWN, k_posted | k_lparam, 0, MAKELPARAM(10, 10) },
                    { "lower", WM_MOUSEMOVE, k_posted | k_lparam, 0, MAKELPARAM(440, 440) },
                    { "lower", WM_LBUTTONUP, k_posted | k_lparam, 0, MAKELPARAM(140, 140) },
                    { "upper", WM_LBUTTONDOWN, k_posted | k_lparam, 0, MAKELPARAM(50, 50) },
                }),
                "press, move outside and release with capture");
}

TEST_F(Input, MovesWithoutThePointerDownAreNotDelivered)
{
    move(20, 52 + 20);
    press(20, 52 + 20);
    // Screen (30,92) is (20,30) in lower, and wParam is MK_LBUTTON because the button is held.
    move(30, 52 + 40);
    release(30, 52 + 40);
    move(40, 52 + 40);
    OK_SEQUENCE((std::vector<Expected> {
                    { "lower", WM_LBUTTONDOWN, k_posted },
                    { "lower", WM_MOUSEMOVE, k_posted | k_wparam | k_lparam, MK_LBUTTON, MAKELPARAM(20, 30) },
                    { "lower", WM_LBUTTONUP, k_posted },
                }),
                "moves before the press and after the release");
}

TEST_F(Input, KeysGoToTheFocusWindow)
{
    SetFocus(upper);
    clear();
    key(VK_DOWN);
    // A character pushed straight into the display has no key messages around it, and needs pump()
    // to be delivered.
    display->push_input(display::InputEvent { display::InputKind::Char, 0, 0, 0, u'x' });
    pump();
    OK_SEQUENCE((std::vector<Expected> {
                    { "upper", WM_KEYDOWN, k_posted | k_wparam, VK_DOWN, 0 },
                    { "upper", WM_KEYUP, k_posted | k_wparam, VK_DOWN, 0 },
                    { "upper", WM_CHAR, k_posted | k_wparam, u'x', 0 },
                }),
                "a key and a character with the focus on a child");
}

TEST_F(Input, BackspaceIsTranslatedToACharacter)
{
    // parent has the focus from being shown in SetUp. Unlike VK_DOWN, this key yields a WM_CHAR,
    // between its down and up messages.
    key(VK_BACK);
    OK_SEQUENCE((std::vector<Expected> {
                    { "parent", WM_KEYDOWN, k_posted | k_wparam, VK_BACK, 0 },
                    { "parent", WM_CHAR, k_posted | k_wparam, VK_BACK, 0 },
                    { "parent", WM_KEYUP, k_posted | k_wparam, VK_BACK, 0 },
                }),
                "backspace");
}

TEST_F(Input, SetFocusSendsKillAndSetFocus)
{
    SetFocus(lower);
    clear();
    // The window losing the focus is told first; its wParam names the window the focus goes to,
    // and the gaining window's names the one it came from.
    SetFocus(upper);
    OK_SEQUENCE((std::vector<Expected> {
                    { "lower", WM_KILLFOCUS, k_sent | k_wparam, reinterpret_cast<WPARAM>(upper), 0 },
                    { "upper", WM_SETFOCUS, k_sent | k_wparam, reinterpret_cast<WPARAM>(lower), 0 },
                }),
                "focus from one child to another");
    EXPECT_EQ(GetFocus(), upper);
}

// Keys never go to a window that cannot be seen: the focus in a child that is hidden or destroyed
// goes to the parent of the window that went.
TEST_F(Input, TheFocusInAChildThatGoesMovesToItsParent)
{
    struct Case {
        const char* how;
        bool focus_inner; // the focus on a child of "lower" rather than on "lower"
        BOOL (*go)(HWND);
    };
    const Case cases[] = {
        { "ShowWindow(SW_HIDE)", false, [](HWND w) { return ShowWindow(w, SW_HIDE); } },
        { "DestroyWindow", false, [](HWND w) { return DestroyWindow(w); } },
        { "ShowWindow(SW_HIDE) of the focus's parent", true, [](HWND w) { return ShowWindow(w, SW_HIDE); } },
        { "DestroyWindow of the focus's parent", true, [](HWND w) { return DestroyWindow(w); } },
    };
    for (const Case& c : cases) {
        HWND box = create("box", WS_CHILD | WS_VISIBLE, 300, 300, 100, 100, parent);
        HWND inner = create("inner", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, box);
        SetFocus(c.focus_inner ? inner : box);
        clear();
        c.go(box);
        // With the focus on inner, the window that went is box, so the focus must pass over box
        // and land on parent.
        EXPECT_EQ(GetFocus(), parent) << c.how;
        pump(); // the parent repaints what the child covered
        clear();
        key(VK_DOWN);
        OK_SEQUENCE((std::vector<Expected> {
                        { "parent", WM_KEYDOWN, k_posted | k_wparam, VK_DOWN, 0 },
                        { "parent", WM_KEYUP, k_posted | k_wparam, VK_DOWN, 0 },
                    }),
                    c.how);
        // A box that was only hidden still exists and would pile up from round to round.
        DestroyWindow(box);
        pump();
        clear();
    }
}

TEST_F(Input, ADisabledWindowTakesNoClicks)
{
    EnableWindow(parent, FALSE);
    clear();
    // (400,452) lies outside both children, so the tap would hit parent itself if it were enabled.
    tap(400, 52 + 400);
    OK_SEQUENCE({}, "tap on a disabled window");
}

} // namespace
} // namespace vq::test
