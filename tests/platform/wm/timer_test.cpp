// Timers on the virtual clock: period, identity per window and identifier, and KillTimer.
#include "support/harness.h"

namespace vq::test {
namespace {

// Tests set timers on a small window, move the virtual clock with advance and watch for WM_TIMER
// in the handler, so no real time passes.
class Timers : public Platform { };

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
    // Fifty milliseconds hold four periods of 11, at 11, 22, 33 and 44; the fifth would come at
    // 55.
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
    // The restart at 15 moves the due time from 20 to 35, so nothing fires by 30 and the last 5 ms
    // bring the single message.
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
    // KillTimer finds nothing to kill, which shows that destruction removed the timer.
    EXPECT_FALSE(KillTimer(a, 1));
}

} // namespace
} // namespace vq::test
