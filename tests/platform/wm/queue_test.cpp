// Queue order: posted messages strictly FIFO across windows, sent messages at once, then input,
// and paint and timers only when nothing else waits.
#include "support/harness.h"

namespace vq::test {
namespace {

class Queue : public Platform { };

constexpr UINT kPing = WM_USER + 1;

TEST_F(Queue, PostedMessagesKeepTheirOrderAcrossWindows)
{
    HWND a = create("a", WS_POPUP, 0, 60, 100, 100);
    HWND b = create("b", WS_POPUP, 0, 200, 100, 100);
    pump();
    clear();
    // PostMessage(a), PostMessage(b), PostMessage(a): handled a, b, a.
    PostMessageW(a, kPing, 1, 0);
    PostMessageW(b, kPing, 2, 0);
    PostMessageW(a, kPing, 3, 0);
    pump();
    OK_SEQUENCE((std::vector<Expected> {
                    { "a", kPing, kPosted | kWParam, 1, 0 },
                    { "b", kPing, kPosted | kWParam, 2, 0 },
                    { "a", kPing, kPosted | kWParam, 3, 0 },
                }),
                "three posts to two windows");
}

TEST_F(Queue, SendRunsAtOnceAheadOfEarlierPosts)
{
    HWND a = create("a", WS_POPUP, 0, 60, 100, 100);
    HWND b = create("b", WS_POPUP, 0, 200, 100, 100);
    pump();
    clear();
    // While handling its first post, a sends to b: b's message runs inside, before a's second post.
    handler = [&](HWND hwnd, UINT msg, WPARAM w, LPARAM, bool& handled) -> LRESULT {
        if (hwnd == a && msg == kPing && w == 1)
            SendMessageW(b, kPing, 9, 0);
        handled = msg == kPing;
        return 0;
    };
    PostMessageW(a, kPing, 1, 0);
    PostMessageW(a, kPing, 2, 0);
    pump();
    OK_SEQUENCE((std::vector<Expected> {
                    { "a", kPing, kPosted | kWParam, 1, 0 },
                    { "b", kPing, kSent | kWParam, 9, 0 },
                    { "a", kPing, kPosted | kWParam, 2, 0 },
                }),
                "a send inside a posted message");
}

TEST_F(Queue, PaintAndTimersComeAfterPostsAndInput)
{
    HWND a = create("a", WS_POPUP | WS_VISIBLE, 0, 60, 200, 200);
    pump();
    clear();
    SetTimer(a, 7, 10, nullptr);
    advance(0);
    display->set_now(GetTickCount() + 10); // the timer is due, but it waits its turn
    InvalidateRect(a, nullptr, FALSE);
    PostMessageW(a, kPing, 1, 0);
    press(50, 100);
    OK_SEQUENCE((std::vector<Expected> {
                    { "a", kPing, kPosted | kWParam, 1, 0 },
                    { "a", WM_LBUTTONDOWN, kPosted | kLParam, 0, MAKELPARAM(50, 40) },
                    { "a", WM_PAINT, kPosted },
                    { "a", WM_TIMER, kPosted | kWParam, 7, 0 },
                }),
                "post, input, paint and a due timer");
}

// Work in pieces: each piece an idle message, taken after everything else that waits, so that
// input arriving while a piece runs, and what it posts, come before the next piece.
TEST_F(Queue, IdleMessagesComeAfterEverythingElseInTheirOrder)
{
    HWND a = create("a", WS_POPUP | WS_VISIBLE, 0, 60, 200, 200);
    pump();
    clear();
    handler = [&](HWND hwnd, UINT msg, WPARAM w, LPARAM, bool& handled) -> LRESULT {
        if (hwnd == a && msg == kPing && w == 1) {
            display->push_input(display::InputEvent { display::InputKind::PointerUp, 50, 100, 0, 0 });
            PostMessageW(a, kPing, 4, 0);
        }
        handled = msg == kPing;
        return 0;
    };
    SetTimer(a, 7, 10, nullptr);
    advance(0);
    display->set_now(GetTickCount() + 10);
    EXPECT_TRUE(PostIdleMessageW(a, kPing, 1, 0));
    EXPECT_TRUE(PostIdleMessageW(a, kPing, 2, 0));
    InvalidateRect(a, nullptr, FALSE);
    PostMessageW(a, kPing, 3, 0);
    press(50, 100);
    OK_SEQUENCE((std::vector<Expected> {
                    { "a", kPing, kPosted | kWParam, 3, 0 },
                    { "a", WM_LBUTTONDOWN, kPosted },
                    { "a", WM_PAINT, kPosted },
                    { "a", WM_TIMER, kPosted | kWParam, 7, 0 },
                    { "a", kPing, kPosted | kWParam, 1, 0 },
                    { "a", kPing, kPosted | kWParam, 4, 0 },
                    { "a", WM_LBUTTONUP, kPosted },
                    { "a", kPing, kPosted | kWParam, 2, 0 },
                }),
                "idle messages after a post, input, paint and a due timer");
    KillTimer(a, 7);
    // Not to a window that died, nor kept for one.
    PostIdleMessageW(a, kPing, 5, 0);
    DestroyWindow(a);
    clear();
    pump();
    OK_SEQUENCE((std::vector<Expected> {}), "an idle message to a window destroyed since");
    EXPECT_FALSE(PostIdleMessageW(a, kPing, 6, 0));
}

TEST_F(Queue, MessagesToDestroyedWindowsAreDropped)
{
    HWND a = create("a", WS_POPUP, 0, 60, 100, 100);
    HWND b = create("b", WS_POPUP, 0, 200, 100, 100);
    pump();
    PostMessageW(a, kPing, 1, 0);
    PostMessageW(b, kPing, 2, 0);
    DestroyWindow(a);
    clear();
    pump();
    OK_SEQUENCE((std::vector<Expected> { { "b", kPing, kPosted | kWParam, 2, 0 } }), "post to a window destroyed since");
    EXPECT_FALSE(PostMessageW(a, kPing, 3, 0));
    EXPECT_FALSE(PostMessageW(nullptr, kPing, 3, 0));
    EXPECT_EQ(SendMessageW(a, kPing, 0, 0), 0);
}

TEST_F(Queue, QuitComesAfterWhatWasPostedBeforeIt)
{
    HWND a = create("a", WS_POPUP, 0, 60, 100, 100);
    pump();
    PostMessageW(a, kPing, 1, 0);
    PostQuitMessage(4);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, kPing);
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 4u);
}

} // namespace
} // namespace vq::test
