// Timers on the virtual clock: period, identity per window and identifier, and KillTimer.
#include "support/harness.h"

namespace vq::test {
namespace {

class Timers : public Platform {};

// In 50 ms a period of 11 fits four times, at 11, 22, 33 and 44; the fifth would be at 55. That
// one lies inside the second advance, so the count would grow if KillTimer had no effect.
TEST_F(Timers, ATimerFiresOncePerPeriodOnTheVirtualClock)
{
    HWND a = create("a", WS_POPUP, 0, 60, 10, 10);
    std::vector<DWORD> ticks;
    handler = [&](HWND, UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        if (msg == WM_TIMER)
            ticks.push_back(GetTickCount());
        return 0;
    };
    DWORD start = GetTickCount();
    SetTimer(a, 10010, 11, nullptr);
    advance(50);
    ASSERT_EQ(ticks.size(), 4u);
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i] - start, 11 * (i + 1));
    KillTimer(a, 10010);
    advance(50);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(Timers, SettingAnExistingTimerRestartsIt)
{
    HWND a = create("a", WS_POPUP, 0, 60, 10, 10);
    int fired = 0;
    handler = [&](HWND, UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        fired += msg == WM_TIMER;
        return 0;
    };
    SetTimer(a, 1, 20, nullptr);
    advance(15);
    // The first setting was due at 20. Setting it again at 15 moves that to 35, so nothing has
    // fired at 30 and one message comes at 35.
    SetTimer(a, 1, 20, nullptr);
    advance(15);
    EXPECT_EQ(fired, 0);
    advance(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(Timers, TimersDieWithTheirWindow)
{
    HWND a = create("a", WS_POPUP, 0, 60, 10, 10);
    SetTimer(a, 1, 5, nullptr);
    DestroyWindow(a);
    // KillTimer fails because the timer went with its window.
    EXPECT_FALSE(KillTimer(a, 1));
}

// A due WM_TIMER that a look leaves in place, or that a filter passes over, is still there for
// the next GetMessage.
TEST_F(Timers, ADueTimerLeftByPeekMessageIsStillDue)
{
    HWND a = create("a", WS_POPUP, 0, 60, 10, 10);
    HWND b = create("b", WS_POPUP, 0, 80, 10, 10);
    SetTimer(a, 7, 20, nullptr);
    pump();
    // The clock jumps to the due time without handling messages, so the WM_TIMER waits for the
    // looks below.
    display->set_now(GetTickCount() + 20);
    struct Case {
        const char* how;
        HWND window;
        UINT min, max, remove;
        BOOL found;
    };
    const Case looks[] = {
        { "PM_NOREMOVE", nullptr, 0, 0, PM_NOREMOVE, TRUE },
        { "another window's filter", b, 0, 0, PM_REMOVE, FALSE },
        { "a message range without WM_TIMER", nullptr, WM_KEYDOWN, WM_CHAR, PM_REMOVE, FALSE },
    };
    for (const Case& c : looks) {
        MSG msg {};
        EXPECT_EQ(PeekMessageW(&msg, c.window, c.min, c.max, c.remove), c.found) << c.how;
        MSG taken {};
        // This look has no filter and removes nothing, so it proves that the timer survived and
        // leaves it for the next case.
        ASSERT_TRUE(PeekMessageW(&taken, nullptr, 0, 0, PM_NOREMOVE)) << c.how;
        EXPECT_EQ(taken.message, UINT(WM_TIMER)) << c.how;
        EXPECT_EQ(taken.hwnd, a) << c.how;
    }
    MSG msg {};
    // Giving WM_TIMER as both ends of the range takes that message alone.
    ASSERT_TRUE(PeekMessageW(&msg, a, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(7));
    // The clock has not moved since the timer was taken, so the next period of 20 ms is still to
    // come.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "taken: due again one period later";
}

} // namespace
} // namespace vq::test
