// Windows: what creation, showing, moving and destruction send, and where default windows go.
#include "support/harness.h"

#include "shell/bars.h"

namespace vq::test {
namespace {

class Windows : public Platform {};

// Size and position come before the window is shown, and activation and focus only after it. The
// client area is 588 high, the 640 rows of the screen less the 52 of the status bar.
TEST_F(Windows, CreatingAVisibleTopLevelWindow)
{
    create("top", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    // CreateWindowExW(0, class, "", WS_VISIBLE, CW_USEDEFAULT x4, no parent)
    OK_SEQUENCE((std::vector<Expected> {
                    { "top", WM_CREATE, k_sent },
                    { "top", WM_SIZE, k_sent | k_lparam, 0, MAKELPARAM(480, 588) },
                    { "top", WM_MOVE, k_sent | k_lparam, 0, MAKELPARAM(0, 52) },
                    { "top", WM_SHOWWINDOW, k_sent | k_wparam, TRUE, 0 },
                    { "top", WM_ACTIVATE, k_sent | k_wparam, WA_ACTIVE, 0 },
                    { "top", WM_SETFOCUS, k_sent },
                }),
                "a visible top-level window of default size");
}

TEST_F(Windows, DefaultSizeFillsTheWorkAreaBelowTheStatusBar)
{
    HWND top = create("top", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, vq::shell::k_bar_height);
    EXPECT_EQ(r.right, 480);
    EXPECT_EQ(r.bottom, 640);
    // The client rectangle starts at 0,0, so its bottom is a height, 640 - 52 = 588. It equals the
    // height of the whole window, which has no frame or caption that takes room.
    GetClientRect(top, &r);
    EXPECT_EQ(r.right, 480);
    EXPECT_EQ(r.bottom, 588);
}

TEST_F(Windows, CreationFailsWhenCreateAnswersMinusOne)
{
    // The answer -1 is marked as handled for WM_CREATE only; that is the message whose answer can
    // refuse the window.
    handler = [](HWND, UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
        handled = msg == WM_CREATE;
        return -1;
    };
    EXPECT_EQ(create("refused", WS_VISIBLE, 0, 60, 10, 10), nullptr);
}

// A window may destroy itself inside any message its creation, showing, hiding, moving or
// activation sends it: the call that sent it then touches nothing of the window again.
TEST_F(Windows, AWindowMayDestroyItselfInsideWhatItIsSent)
{
    // A null act means that the message comes during creation itself. Otherwise the window is made
    // undisturbed and act then causes the message.
    struct Case {
        const char* when;
        UINT message;
        bool child;
        void (*act)(HWND); // after a creation left alone, the call that sends `message`
    };
    // The two MoveWindow rows each change one thing from the starting 0,60 and 10 by 10: the first
    // only the size, the second only the position. So each causes the message it waits for.
    const Case cases[] = {
        { "WM_SIZE of creation", WM_SIZE, false, nullptr },
        { "WM_MOVE of creation", WM_MOVE, false, nullptr },
        { "WM_SHOWWINDOW of a visible creation", WM_SHOWWINDOW, false, nullptr },
        { "WM_ACTIVATE of a visible creation", WM_ACTIVATE, false, nullptr },
        { "WM_SHOWWINDOW of a child's creation", WM_SHOWWINDOW, true, nullptr },
        { "WM_SHOWWINDOW of ShowWindow(SW_HIDE)", WM_SHOWWINDOW, false, [](HWND w) { ShowWindow(w, SW_HIDE); } },
        { "WM_SHOWWINDOW of a child's SW_HIDE", WM_SHOWWINDOW, true, [](HWND w) { ShowWindow(w, SW_HIDE); } },
        { "WM_SIZE of SetWindowPos", WM_SIZE, false, [](HWND w) { MoveWindow(w, 0, 60, 50, 50, TRUE); } },
        { "WM_MOVE of SetWindowPos", WM_MOVE, false, [](HWND w) { MoveWindow(w, 5, 65, 10, 10, TRUE); } },
        { "WM_SHOWWINDOW of SWP_SHOWWINDOW", WM_SHOWWINDOW, false,
          [](HWND w) {
              SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
              SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
          } },
    };
    // One parent serves all cases and must outlive them, so the handler leaves it alone even when
    // it gets the wanted message.
    HWND parent = create("parent", WS_VISIBLE, 0, 52, 480, 588);
    for (const Case& c : cases) {
        // Armed from the start only if creation should send the message. In the other cases
        // creation may send the same message too, and the window has to survive that.
        bool armed = c.act == nullptr;
        UINT wanted = c.message;
        handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
            if (armed && msg == wanted && hwnd != parent) {
                // Disarmed before DestroyWindow, because destruction sends messages of its own and
                // would otherwise enter this branch again.
                armed = false;
                DestroyWindow(hwnd);
            }
            return 0;
        };
        DWORD style = WS_VISIBLE | (c.child ? WS_CHILD : 0);
        HWND w = create("w", style, 0, 60, 10, 10, c.child ? parent : nullptr);
        if (c.act) {
            ASSERT_NE(w, nullptr) << c.when;
            armed = true;
            c.act(w);
        } else {
            EXPECT_EQ(w, nullptr) << c.when << ": creation answers null for a window already gone";
        }
        // Only the handler clears armed, so this catches a case that passes just because its
        // message did not come.
        EXPECT_FALSE(armed) << c.when << ": the message was not sent";
        EXPECT_FALSE(IsWindow(w)) << c.when;
        EXPECT_TRUE(IsWindow(parent)) << c.when;
        // After a refused creation w is null, so this also demands that some window is in front.
        EXPECT_NE(GetForegroundWindow(), w) << c.when;
        // The handler refers to armed and wanted, which end with this round of the loop, so it is
        // dropped before pump can call it.
        handler = nullptr;
        pump();
        clear();
    }
}

// Among siblings the topmost goes first, and that is the one created last, so second comes before
// child. Each window's own children go before it: grandchild, then child, then parent.
TEST_F(Windows, DestroyReachesChildrenBeforeTheirParent)
{
    HWND parent = create("parent", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent);
    create("grandchild", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, child);
    create("second", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, parent);
    pump();
    clear();
    DestroyWindow(parent);
    OK_SEQUENCE((std::vector<Expected> {
                    { "second", WM_DESTROY, k_sent },
                    { "grandchild", WM_DESTROY, k_sent },
                    { "child", WM_DESTROY, k_sent },
                    { "parent", WM_KILLFOCUS, k_sent | k_optional },
                    { "parent", WM_DESTROY, k_sent },
                }),
                "DestroyWindow(parent)");
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(Windows, CloseDestroysByDefault)
{
    HWND top = create("top", WS_VISIBLE, 0, 60, 100, 100);
    pump();
    clear();
    // No handler is set, so WM_CLOSE gets its default treatment, which destroys the window.
    PostMessageW(top, WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(IsWindow(top));
}

// The first call changes only the height, 100 to 50, and the second only x, 0 to 10, so two
// messages come and not four. The window is hidden throughout; it is told of both changes all the
// same.
TEST_F(Windows, MoveSendsSizeAndMoveOnlyForWhatChanged)
{
    HWND top = create("top", 0, 0, 60, 100, 100);
    clear();
    MoveWindow(top, 0, 60, 100, 50, FALSE);
    MoveWindow(top, 10, 60, 100, 50, FALSE);
    OK_SEQUENCE((std::vector<Expected> {
                    { "top", WM_SIZE, k_sent | k_lparam, 0, MAKELPARAM(100, 50) },
                    { "top", WM_MOVE, k_sent | k_lparam, 0, MAKELPARAM(10, 60) },
                }),
                "MoveWindow of size, then of position");
}

TEST_F(Windows, HideFlagOfSetWindowPosHidesAndShowBringsBack)
{
    HWND parent = create("parent", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent);
    // Position and size repeat the present ones, so hiding is the only change.
    SetWindowPos(child, nullptr, 0, 0, 50, 50, SWP_HIDEWINDOW | SWP_NOZORDER);
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(child, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(child));
    // The child keeps its own visible style. IsWindowVisible also asks its ancestors, so hiding
    // the parent is enough.
    ShowWindow(parent, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child)) << "a child of a hidden window is not visible";
}

TEST_F(Windows, FindWindowNeedsClassAndTitleBothToMatch)
{
    HWND top = create("top", 0, 0, 60, 100, 100);
    SetWindowTextW(top, u"Velquin");
    // TestRecorder is the class of the windows that create makes.
    EXPECT_EQ(FindWindowW(u"TestRecorder", u"Velquin"), top);
    EXPECT_EQ(FindWindowW(u"testrecorder", u"Velquin"), top) << "class names ignore letter case";
    EXPECT_EQ(FindWindowW(u"TestRecorder", u"Other"), nullptr);
    EXPECT_EQ(FindWindowW(u"MainForm", u"Velquin"), nullptr);
}

TEST_F(Windows, ParentOfChildAndZOrderOfSiblingsByCreation)
{
    HWND parent = create("parent", 0, 0, 60, 200, 200);
    HWND first = create("first", WS_CHILD, 0, 0, 10, 10, parent);
    HWND second = create("second", WS_CHILD, 0, 0, 10, 10, parent);
    EXPECT_EQ(GetParent(first), parent);
    // GW_CHILD gives the topmost child and GW_HWNDNEXT goes down from there, so the walk meets the
    // children from the newest to the oldest.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), second) << "the last created child is on top";
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);
}

TEST_F(Windows, WindowTextIsCutToTheBuffer)
{
    HWND top = create("top", 0, 0, 60, 100, 100);
    SetWindowTextW(top, u"abcdef");
    // Filled with x so that the closing zero can only come from the call.
    char16_t buffer[4] = { u'x', u'x', u'x', u'x' };
    // The size of 4 includes the closing zero, so three characters are copied and counted.
    // GetWindowTextLengthW below still reports all 6.
    EXPECT_EQ(GetWindowTextW(top, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(GetWindowTextLengthW(top), 6);
}

TEST_F(Windows, StaleHandlesFindNothing)
{
    HWND top = create("top", 0, 0, 60, 100, 100);
    DestroyWindow(top);
    // Made right after the destruction, when a freed handle would be the first to be given out
    // again.
    HWND reused = create("reused", 0, 0, 60, 100, 100);
    EXPECT_NE(top, reused);
    RECT r;
    EXPECT_FALSE(GetWindowRect(top, &r));
    // An invented value, 0x48D0, must be answered with FALSE like a handle that has died.
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(UINT_PTR(0x1234 << 2))));
}

// A handle kept by a program for the life of the process (a form it opened long ago) must never
// come to name a window made later, however many windows came and went since.
TEST_F(Windows, AStaleHandleNeverNamesALaterWindow)
{
    HWND first = create("first", 0, 0, 60, 100, 100);
    DestroyWindow(first);
    // Many rounds, because a handle scheme that reuses places may come back to an old value only
    // after a while. Each window is destroyed at once, so places keep becoming free.
    for (int i = 0; i < 5000; ++i) {
        HWND later = create("later", 0, 0, 60, 100, 100);
        ASSERT_NE(later, first) << "after " << i << " windows";
        // Checked apart from the values: the old handle must also not be accepted as another name
        // for the window that is alive now.
        ASSERT_FALSE(IsWindow(first)) << "after " << i << " windows";
        DestroyWindow(later);
        // The record of messages is emptied in each round, or it would grow over all 5000 windows.
        clear();
    }
    EXPECT_FALSE(PostMessageW(first, WM_USER, 0, 0));
}

} // namespace
} // namespace vq::test
