// Activation: WM_ACTIVATE when the foreground window changes, by showing, clicking, hiding and
// SetForegroundWindow with and without its owned windows.
#include "support/harness.h"

#include <platform/shell.h>

#include <string>

namespace vq::test {
namespace {

// These tests check which window becomes the foreground one, and which messages are sent in what
// order, as top-level windows are shown, clicked, hidden, raised or destroyed. The sequence checks
// depend on clear() coming just before the step under test, after pump() where paints may still be
// queued, so that only that step is in the log. full() leaves position and size to the defaults,
// so its windows differ by stacking and ownership rather than by place. The table tests destroy
// their windows at the end of each round, because the next round makes new ones with the same
// names.
class Activation : public Platform {
protected:
    HWND full(const char* n, HWND owner = nullptr)
    {
        return create(n, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner);
    }
};

// WM_ACTIVATE carries its WA_ state in wParam, so that is compared; a row adds k_lparam where the
// other window's handle matters too, and elsewhere its last 0 is a filler.
constexpr unsigned k_state = k_sent | k_wparam;

TEST_F(Activation, ShowingANewWindowDeactivatesTheOld)
{
    HWND a = full("a");
    clear();
    // Creating a visible window is enough to move activation: b gets its creation messages and
    // WM_SHOWWINDOW first, then a is deactivated before b is activated, and the focus follows
    // last. Each WM_ACTIVATE names the other window in lParam.
    HWND b = full("b");
    OK_SEQUENCE((std::vector<Expected> {
                    { "b", WM_CREATE, k_sent },
                    { "b", WM_SIZE, k_sent },
                    { "b", WM_MOVE, k_sent },
                    { "b", WM_SHOWWINDOW, k_sent },
                    { "a", WM_ACTIVATE, k_state | k_lparam, WA_INACTIVE, reinterpret_cast<LPARAM>(b) },
                    { "b", WM_ACTIVATE, k_state | k_lparam, WA_ACTIVE, reinterpret_cast<LPARAM>(a) },
                    { "a", WM_KILLFOCUS, k_sent },
                    { "b", WM_SETFOCUS, k_sent },
                }),
                "a second full-screen window");
    EXPECT_EQ(GetForegroundWindow(), b);
}

TEST_F(Activation, ClickingAWindowBehindActivatesItByClick)
{
    HWND a = create("a", WS_VISIBLE, 0, 52, 480, 300);
    HWND b = create("b", WS_VISIBLE, 0, 352, 480, 288);
    pump();
    clear();
    // a spans y 52 to 352 and b y 352 to 640, so they do not overlap: b is ahead only in stacking
    // order, and the press at y 100 reaches a. The activation messages are sent before the posted
    // button message, so a is already active when it handles the click.
    press(10, 100); // on a
    OK_SEQUENCE((std::vector<Expected> {
                    { "b", WM_ACTIVATE, k_state, WA_INACTIVE, 0 },
                    { "a", WM_ACTIVATE, k_state | k_lparam, WA_CLICKACTIVE, reinterpret_cast<LPARAM>(b) },
                    { "b", WM_KILLFOCUS, k_sent },
                    { "a", WM_SETFOCUS, k_sent },
                    { "a", WM_PAINT, k_posted | k_optional },
                    { "a", WM_LBUTTONDOWN, k_posted },
                }),
                "press on the window behind");
    EXPECT_EQ(GetForegroundWindow(), a);
}

TEST_F(Activation, HidingTheForegroundWindowActivatesTheNext)
{
    HWND a = full("a");
    HWND b = full("b");
    pump();
    clear();
    // b learns that it is being hidden before it loses activation. It is still alive here, so it
    // also gets WA_INACTIVE and WM_KILLFOCUS, unlike in the destroy test.
    ShowWindow(b, SW_HIDE);
    OK_SEQUENCE((std::vector<Expected> {
                    { "b", WM_SHOWWINDOW, k_state, FALSE, 0 },
                    { "b", WM_ACTIVATE, k_state, WA_INACTIVE, 0 },
                    { "a", WM_ACTIVATE, k_state, WA_ACTIVE, 0 },
                    { "b", WM_KILLFOCUS, k_sent },
                    { "a", WM_SETFOCUS, k_sent },
                }),
                "ShowWindow(b, SW_HIDE)");
    EXPECT_EQ(GetForegroundWindow(), a);
}

TEST_F(Activation, ForegroundWithLowBitBringsOwnedWindowsAlong)
{
    HWND main = full("main");
    HWND card = full("card", main);
    HWND other = full("other");
    pump();
    clear();
    SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(main) | FOREGROUND_WITH_OWNED));
    // The owned card comes forward above its owner and is the one activated.
    EXPECT_EQ(GetForegroundWindow(), card);
    EXPECT_EQ(GetWindow(card, GW_HWNDNEXT), main);
    EXPECT_EQ(GetWindow(main, GW_HWNDNEXT), other);
    // Puts other in front again, so that the plain call has a change to make; clear() then drops
    // the messages of this step.
    SetForegroundWindow(other);
    clear();
    SetForegroundWindow(main);
    EXPECT_EQ(GetForegroundWindow(), main) << "without the low bit only the window itself comes forward";
    OK_SEQUENCE((std::vector<Expected> {
                    { "other", WM_ACTIVATE, k_state, WA_INACTIVE, 0 },
                    { "main", WM_ACTIVATE, k_state, WA_ACTIVE, 0 },
                    { "other", WM_KILLFOCUS, k_sent },
                    { "main", WM_SETFOCUS, k_sent },
                }),
                "SetForegroundWindow(main)");
}

TEST_F(Activation, DestroyingTheForegroundWindowActivatesTheNext)
{
    HWND a = full("a");
    HWND b = full("b");
    pump();
    clear();
    // The list has WM_DESTROY for b but no WA_INACTIVE or WM_KILLFOCUS; a is activated and focused
    // only after that.
    DestroyWindow(b);
    EXPECT_EQ(GetForegroundWindow(), a);
    OK_SEQUENCE((std::vector<Expected> {
                    { "b", WM_DESTROY, k_sent },
                    { "a", WM_ACTIVATE, k_state, WA_ACTIVE, 0 },
                    { "a", WM_SETFOCUS, k_sent },
                }),
                "DestroyWindow(b)");
}

// An owned window that goes away hands activation back to its owner, even when another window
// lies between them, however it goes.
TEST_F(Activation, AnOwnedWindowThatGoesAwayActivatesItsOwner)
{
    struct Case {
        const char* how;
        BOOL (*go)(HWND);
    };
    const Case cases[] = {
        { "ShowWindow(SW_HIDE)", [](HWND w) { return ShowWindow(w, SW_HIDE); } },
        { "DestroyWindow", [](HWND w) { return DestroyWindow(w); } },
        { "SetWindowPos(SWP_HIDEWINDOW)",
          [](HWND w) { return SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW); } },
    };
    for (bool bars : { false, true })
        for (const Case& c : cases) {
            // Made in this order, other lies above owner and below owned. Picking simply the next
            // window down would give other, so the checks tell the two rules apart.
            HWND owner = full("owner");
            HWND other = full("other");
            HWND owned = full("owned", owner);
            if (bars) // soft-key bars, which follow the foreground window
                for (HWND w : { owner, other, owned }) {
                    SHMENUBARINFO mb {};
                    mb.cbSize = SHMENUBARINFO_PHONE_SIZE;
                    mb.hwndParent = w;
                    mb.dwFlags = SHCMBF_EMPTYBAR;
                    ASSERT_TRUE(SHCreateMenuBar(&mb));
                }
            pump();
            ASSERT_EQ(GetForegroundWindow(), owned) << c.how;
            c.go(owned);
            EXPECT_EQ(GetForegroundWindow(), owner) << c.how << (bars ? ", with soft-key bars" : "");
            EXPECT_EQ(GetFocus(), owner) << c.how << (bars ? ", with soft-key bars" : "");
            DestroyWindow(owned);
            DestroyWindow(other);
            DestroyWindow(owner);
            pump();
            clear();
        }
}

// Handlers that hide or destroy a window while activation moves from "a" to "b": the foreground
// window ends up a live, visible one with the focus, as the table says.
TEST_F(Activation, HandlersThatHideOrDestroyDuringActivation)
{
    // Windows are named by string because the table is built before they exist; named() turns a
    // name into the handle of the current round.
    struct Case {
        const char* what;
        const char* in; // the window whose WM_ACTIVATE acts
        WORD state;     // ... when it gets this state
        const char* victim;
        bool destroy; // else hide
        const char* foreground;
    };
    const Case cases[] = {
        { "b hides itself as it is activated", "b", WA_ACTIVE, "b", false, "a" },
        { "b destroys itself as it is activated", "b", WA_ACTIVE, "b", true, "a" },
        { "a hides itself as it is deactivated", "a", WA_INACTIVE, "a", false, "b" },
        { "a destroys itself as it is deactivated", "a", WA_INACTIVE, "a", true, "b" },
        { "a destroys b as it is deactivated", "a", WA_INACTIVE, "b", true, "a" },
        { "a hides b as it is deactivated", "a", WA_INACTIVE, "b", false, "a" },
    };
    for (const Case& c : cases) {
        HWND a = full("a");
        // b is made without WS_VISIBLE, so activation has not moved yet when the handler is put in
        // place; ShowWindow below starts it.
        HWND b = create("b", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
        pump();
        auto named = [&](const char* n) { return std::string(n) == "a" ? a : b; };
        bool armed = true;
        handler = [&](HWND hwnd, UINT msg, WPARAM w, LPARAM, bool&) -> LRESULT {
            if (armed && msg == WM_ACTIVATE && hwnd == named(c.in) && LOWORD(w) == c.state) {
                // Disarm before acting: DestroyWindow and ShowWindow send messages that come back
                // into this handler, and a second WM_ACTIVATE with the same state must not act
                // again.
                armed = false;
                if (c.destroy)
                    DestroyWindow(named(c.victim));
                else
                    ShowWindow(named(c.victim), SW_HIDE);
            }
            return 0;
        };
        ShowWindow(b, SW_SHOW);
        pump();
        // The handler holds references to this round's locals, so it must go before they do, and
        // before the clean-up below sends more messages.
        handler = nullptr;
        EXPECT_FALSE(armed) << c.what;
        HWND fg = GetForegroundWindow();
        // For example, when a destroys b on WA_INACTIVE, a was about to lose the foreground to a
        // window that no longer exists, so a must end up with it.
        EXPECT_EQ(fg, named(c.foreground)) << c.what;
        EXPECT_TRUE(IsWindowVisible(fg)) << c.what;
        EXPECT_EQ(GetFocus(), fg) << c.what;
        DestroyWindow(a);
        DestroyWindow(b);
        pump();
        clear();
    }
}

} // namespace
} // namespace vq::test
