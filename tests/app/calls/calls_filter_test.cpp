// The calls filter strip driven by the finger: which presses, slides and releases tell the
// parent of a new filter, and with which index.
#include "app/shell/child_fixture.h"

#include "calls/CallsFilterCtrl.h"
#include "common/Messages.h"

#include <vector>

namespace {

// A finger's path over the strip as x positions: the press, the moves, the release at the last.
struct Gesture {
    const char* what;
    int startFilter; // the filter chosen before the gesture
    std::vector<int> path;
    std::vector<LPARAM> notified;
    int shownAfter;
};

class CallsFilter : public ChildControlTest {
protected:
    void SetUp() override
    {
        ChildControlTest::SetUp();
        ASSERT_NE(CallsFilterCtrl::Register(skin.get(), config.get(), nullptr), 0);
        strip = CallsFilterCtrl::Create(parent, SW_SHOW, 0, 100, 480, 60);
        ASSERT_NE(strip, nullptr);
    }
    void run(const std::vector<int>& path)
    {
        press(path.front(), 120);
        for (std::size_t i = 1; i < path.size(); ++i)
            move(path[i], 120);
        release(path.back(), 120);
        pump();
    }

    HWND strip = nullptr;
    // The filter indices the parent was told of.
    std::vector<LPARAM> told()
    {
        std::vector<LPARAM> out;
        for (const Command& c : commands) {
            EXPECT_EQ(c.wParam, MAKEWPARAM(ID_CALLS_FILTER, NC_FILTER_CHANGED));
            out.push_back(c.lParam);
        }
        return out;
    }
};

TEST_F(CallsFilter, ANewFilterIsToldOnlyWhenThePressEndsOnAnotherButton)
{
    const Gesture gestures[] = {
        { "tap on the chosen button", 0, { 60 }, {}, 0 },
        { "tap on another button", 0, { 300 }, { 2 }, 2 },
        { "missed, slid to incoming", 0, { 180, 300, 420 }, { 3 }, 3 },
        { "missed, incoming, back to the one chosen before", 0, { 180, 420, 60 }, {}, 0 },
        { "chosen outgoing, slid over all and back", 2, { 300, 60, 420, 300 }, {}, 2 },
        { "slid off the buttons keeps the last one touched", 0, { 180, 479, 480 }, { 3 }, 3 },
    };
    for (const Gesture& g : gestures) {
        // Bring the strip to the gesture's starting filter first.
        if (CallsFilterCtrl::GetFilterIndex() != g.startFilter)
            run({ 120 * g.startFilter + 60 });
        ASSERT_EQ(CallsFilterCtrl::GetFilterIndex(), g.startFilter) << g.what;
        commands.clear();
        run(g.path);
        EXPECT_EQ(told(), g.notified) << g.what;
        EXPECT_EQ(CallsFilterCtrl::GetFilterIndex(), g.shownAfter) << g.what;
    }
}

TEST_F(CallsFilter, ThePressedButtonShowsItsChosenBitmap)
{
    run({ 180 }); // missed
    pump();
    UpdateWindow(strip);
    // The chosen and not-chosen bitmaps differ at some column of the button; the strip must show
    // missed's chosen picture and all's not-chosen one.
    auto column = [&](int x) {
        std::vector<std::uint32_t> c;
        for (int y = 100; y < 160; ++y)
            c.push_back(pixel(x, y));
        return c;
    };
    std::vector<std::vector<std::uint32_t>> missedDown, allDown;
    for (int x = 120; x < 240; x += 7)
        missedDown.push_back(column(x));
    run({ 60 }); // all
    UpdateWindow(strip);
    for (int x = 120; x < 240; x += 7)
        allDown.push_back(column(x));
    EXPECT_NE(missedDown, allDown) << "the missed button's look changed with the choice";
}

} // namespace
