// Queue order: posted messages strictly FIFO across windows, sent messages at once, then input,
// and paint and timers only when nothing else waits.
#include "support/harness.h"

namespace vq::test {
namespace {

class Queue : public Platform {};

constexpr UINT k_ping = WM_USER + 1;

TEST_F(Queue, PostedMessagesKeepTheirOrderAcrossWindows)
{
    HWND a = create("a", WS_POPUP, 0, 60, 100, 100);
    HWND b = create("b", WS_POPUP, 0, 200, 100, 100);
    pump();
    clear();
    // PostMessage(a), PostMessage(b), PostMessage(a): handled a, b, a.
    PostMessageW(a, k_ping, 1, 0);
    PostMessageW(b, k_ping, 2, 0);
    PostMessageW(a, k_ping, 3, 0);
    pump();
    OK_SEQUENCE((std::vector<Expected> {
                    { "a", k_ping, k_posted | k_wparam, 1, 0 },
                    { "b", k_ping, k_posted | k_wparam, 2, 0 },
                    { "a", k_ping, k_posted | k_wparam, 3, 0 },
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
        if (hwnd == a && msg == k_ping && w == 1)
            SendMessageW(b, k_ping, 9, 0);
        handled = msg == k_ping;
        return 0;
    };
    PostMessageW(a, k_ping, 1, 0);
    PostMessageW(a, k_ping, 2, 0);
    pump();
    OK_SEQUENCE((std::vector<Expected> {
                    { "a", k_ping, k_posted | k_wparam, 1, 0 },
                    { "b", k_ping, k_sent | k_wparam, 9, 0 },
                    { "a", k_ping, k_posted | k_wparam, 2, 0 },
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
    PostMessageW(a, k_ping, 1, 0);
    press(50, 100);
    OK_SEQUENCE((std::vector<Expected> {
                    { "a", k_ping, k_posted | k_wparam, 1, 0 },
                    { "a", WM_LBUTTONDOWN, k_posted | k_lparam, 0, MAKELPARAM(50, 40) },
                    { "a", WM_PAINT, k_posted },
                    { "a", WM_TIMER, k_posted | k_wparam, 7, 0 },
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
        if (hwnd == a && msg == k_ping && w == 1) {
            display->push_input(display::InputEvent { display::InputKind::PointerUp, 50, 100, 0, 0 });
            PostMessageW(a, k_ping, 4, 0);
        }
        handled = msg == k_ping;
        return 0;
    };
    SetTimer(a, 7, 10, nullptr);
    advance(0);
    display->set_now(GetTickCount() + 10);
    EXPECT_TRUE(PostIdleMessageW(a, k_ping, 1, 0));
    EXPECT_TRUE(PostIdleMessageW(a, k_ping, 2, 0));
    InvalidateRect(a, nullptr, FALSE);
    PostMessageW(a, k_ping, 3, 0);
    press(50, 100);
    OK_SEQUENCE((std::vector<Expected> {
                    { "a", k_ping, k_posted | k_wparam, 3, 0 },
                    { "a", WM_LBUTTONDOWN, k_posted },
                    { "a", WM_PAINT, k_posted },
                    { "a", WM_TIMER, k_posted | k_wparam, 7, 0 },
                    { "a", k_ping, k_posted | k_wparam, 1, 0 },
                    { "a", k_ping, k_posted | k_wparam, 4, 0 },
                    { "a", WM_LBUTTONUP, k_posted },
                    { "a", k_ping, k_posted | k_wparam, 2, 0 },
                }),
                "idle messages after a post, input, paint and a due timer");
    KillTimer(a, 7);
    // Not to a window that died, nor kept for one.
    PostIdleMessageW(a, k_ping, 5, 0);
    DestroyWindow(a);
    clear();
    pump();
    OK_SEQUENCE((std::vector<Expected> {}), "an idle message to a window destroyed since");
    EXPECT_FALSE(PostIdleMessageW(a, k_ping, 6, 0));
}

TEST_F(Queue, MessagesToDestroyedWindowsAreDropped)
{
    HWND a = create("a", WS_POPUP, 0, 60, 100, 100);
    HWND b = create("b", WS_POPUP, 0, 200, 100, 100);
    pump();
    PostMessageW(a, k_ping, 1, 0);
    PostMessageW(b, k_ping, 2, 0);
    DestroyWindow(a);
    clear();
    pump();
    OK_SEQUENCE((std::vector<Expected> { { "b", k_ping, k_posted | k_wparam, 2, 0 } }),
                "post to a window destroyed since");
    EXPECT_FALSE(PostMessageW(a, k_ping, 3, 0));
    EXPECT_FALSE(PostMessageW(nullptr, k_ping, 3, 0));
    EXPECT_EQ(SendMessageW(a, k_ping, 0, 0), 0);
}

TEST_F(Queue, QuitComesAfterWhatWasPostedBeforeIt)
{
    HWND a = create("a", WS_POPUP, 0, 60, 100, 100);
    pump();
    PostMessageW(a, k_ping, 1, 0);
    PostQuitMessage(4);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, k_ping);
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 4u);
}

} // namespace
} // namespace vq::test
