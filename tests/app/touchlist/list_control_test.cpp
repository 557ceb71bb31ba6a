// The list-control template driven as a user would, on the headless display with its virtual
// clock: taps, drags, flings and their ends, presses during a fling, the picture strip, the
// per-control differences, the shared commands and creation.
#include "list_fixture.h"
#include "support/harness.h"

#include "common/Messages.h"
#include "touchlist/ListControl.h"

namespace vq::test {
namespace {

// Runs real list controls in a recording parent window and checks the selection, the scroll
// offset, the fling timer and the notifications after each gesture. A test calls open, which
// registers and creates a control and fills it with one CMD_RELOAD, then plays pointer input in
// list coordinates and moves the virtual clock with advance. The hooks below are plain functions,
// so they share their settings and counters with the tests through globals that SetUp resets.
// These names repeat every five rows, which makes a row's text follow from its index.
const char16_t* const kNames[] = { u"Anna", u"Bert", u"Carl", u"Dora", u"Emil" };

int g_rows = 20;
int g_reloads = 0;
HRESULT g_startResult = S_OK;
int g_ended = 0;

void fill_rows(ListControl& control, LPARAM)
{
    ++g_reloads;
    // Without this, each reload would append another g_rows rows to the old ones.
    control.List()->Clear();
    for (int i = 0; i < g_rows; ++i)
        control.List()->AddItem(make_row(kNames[i % 5]));
}

HRESULT start_thread() { return g_startResult; }

void end_thread() { ++g_ended; }

// The calls list finds a contact only for some rows: here those whose name starts with "A".
bool resolve_tap(ListControl&, const TOUCH_ITEM& row, LPARAM& lParam)
{
    // Written for rows that are refused too; the false result alone must keep the control from
    // notifying.
    lParam = 4321;
    return row.text[0] == u'A';
}

constexpr ListControlHooks kHooks { start_thread, end_thread, fill_rows, nullptr, resolve_tap };

const ListControlDef kNoFlingOverRows = { u"TestNoFlingList", 7100,  false, TapAction::Notify, false,
                                          ComUse::None,       false, false, NO_EMPTY_TEXT,     ListStyleKind::Plain };

// The controls are global because ListControlProc takes one as a template argument, which needs an
// object with static storage. They share kHooks, so the counters do not tell them apart.
ListControl g_contacts(LIST_CONTROLS[LIST_CONTACTS_CTRL], kHooks);
ListControl g_sim(LIST_CONTROLS[LIST_SIM_CTRL], kHooks);
ListControl g_categories(LIST_CONTROLS[LIST_CATEGORIES_CTRL], kHooks);
ListControl g_favorites(LIST_CONTROLS[LIST_FAVORITES_CTRL], kHooks);
ListControl g_calls(LIST_CONTROLS[LIST_CALLS_CTRL], kHooks);
ListControl g_noFling(kNoFlingOverRows, kHooks);

struct Notification {
    WPARAM wParam;
    LPARAM lParam;
    // Lets whole vectors of notifications be compared in one expectation, which checks their
    // number and order as well.
    bool operator==(const Notification&) const = default;
};

// A 480 × 396 list control in a parent that records what it is told; 20 rows unless a test
// says otherwise (20 × 66 - 396 = 924 pixels of scrolling).
class ListScenario : public Platform {
protected:
    void SetUp() override
    {
        Platform::SetUp();
        // The parent starts at y 100, so list coordinates and screen coordinates differ and a
        // mix-up would show.
        parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 480, 500);
        handler = [this](HWND hwnd, UINT msg, WPARAM w, LPARAM l, bool&) -> LRESULT {
            if (hwnd == parent && msg == WM_COMMAND)
                notes.push_back({ w, l });
            return 0;
        };
        g_rows = 20;
        g_reloads = 0;
        g_startResult = S_OK;
        g_ended = 0;
    }

    // Returns null when the control refuses to be created. A test that opens the same control
    // twice must destroy the window and unregister its class in between, or the second
    // registration fails.
    HWND open(ListControl& control)
    {
        control.style = style.style;
        EXPECT_NE(RegisterListControl(control, proc_of(control), nullptr, nullptr, nullptr, nullptr), 0);
        HWND hwnd = CreateListControl(control, parent, SW_SHOW, 0, 0, 480, 396);
        if (hwnd) {
            // Creation alone adds no rows: g_reloads is 1 after open, and that one comes from this
            // command.
            SendMessageW(hwnd, WM_COMMAND, CMD_RELOAD, 0);
            pump();
        }
        list = control.List();
        current = &control;
        return hwnd;
    }

    // A template argument cannot be chosen at run time, so the control's address is matched
    // against each global in turn.
    static WNDPROC proc_of(ListControl& control)
    {
        if (&control == &g_contacts)
            return ListControlProc<g_contacts>;
        if (&control == &g_sim)
            return ListControlProc<g_sim>;
        if (&control == &g_categories)
            return ListControlProc<g_categories>;
        if (&control == &g_calls)
            return ListControlProc<g_calls>;
        if (&control == &g_favorites)
            return ListControlProc<g_favorites>;
        // Anything not matched above gets the procedure of g_noFling, so a new global control
        // needs its own branch.
        return ListControlProc<g_noFling>;
    }

    // A point of the list on the screen, and pointer input there.
    POINT screen(int x, int y) { return vq::test::on_screen(current->hwnd, x, y); }
    void down(int x, int y) { press_in(current->hwnd, x, y); }
    void to(int x, int y) { move_in(current->hwnd, x, y); }
    void up(int x, int y) { release_in(current->hwnd, x, y); }
    void touch(int x, int y)
    {
        down(x, y);
        up(x, y);
    }

    static Notification activated(WORD id, LPARAM lParam) { return { MAKEWPARAM(id, NC_ITEM_ACTIVATED), lParam }; }
    // Whether the fling timer runs (answered by trying to kill it: call it where none should run).
    bool timer_running() { return KillTimer(current->hwnd, IDT_FLING) != FALSE; }

    // A fast upward flick from y 300 to y 200 in 10 ms: -10 pixels per millisecond.
    void flick_up()
    {
        down(100, 300);
        advance(10);
        to(100, 200);
        // Released in the same tick as the move, so the finger has not rested and the full speed
        // goes into the fling.
        up(100, 200);
    }

    TestStyle style;
    HWND parent = nullptr;
    ListControl* current = nullptr;
    TouchList* list = nullptr;
    std::vector<Notification> notes;
};

TEST_F(ListScenario, ATapSelectsTheRowAndNotifiesTheParent)
{
    open(g_contacts);
    touch(100, 140); // row 2
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_EQ(notes, (std::vector { activated(ID_LIST_CONTACTS, 0) }));
    EXPECT_FALSE(timer_running());
}

TEST_F(ListScenario, MovementDecidesBetweenTapAndDrag)
{
    open(g_contacts);
    struct Case {
        const char* what;
        // The offset is the one expected after the move and before the release. Once the threshold
        // is crossed the whole distance counts: 13 pixels scroll by 13, not by 1.
        int dx, dy, offset;
        bool tap;
    } cases[] = {
        { "a 12-pixel wobble is no drag", 0, -12, 0, true },
        { "13 pixels drag the content; the release is still within the tap tolerance", 0, -13, 13, true },
        { "14 pixels across", 14, 0, 0, true },
        { "15 pixels across: neither tap nor fling", 15, 0, 0, false },
        { "15 pixels back across", -15, 0, 0, false },
        { "15 pixels up: a drag, no tap", 0, -15, 15, false },
    };
    for (const Case& c : cases) {
        // Ends whatever fling the case before left, and the next line goes back to the top, so
        // that y 200 is row 3 each time.
        SendMessageW(current->hwnd, WM_COMMAND, CMD_STOP_SCROLL, 0);
        list->Scroll(0, true);
        notes.clear();
        down(100, 200);
        advance(100);
        to(100 + c.dx, 200 + c.dy);
        EXPECT_EQ(list->GetScrollOffset(), c.offset) << c.what;
        up(100 + c.dx, 200 + c.dy);
        EXPECT_EQ(notes.size(), c.tap ? 1u : 0u) << c.what;
        EXPECT_EQ(list->GetSelectedIndex(), 3) << c.what; // chosen at the press
    }
}

TEST_F(ListScenario, ADragBackWithinTheToleranceLeavesNoDragForTheNextPress)
{
    open(g_contacts);
    down(100, 200);
    to(100, 187); // dragging
    up(100, 187); // a tap all the same
    EXPECT_EQ(list->GetScrollOffset(), 13);
    down(100, 200);
    // A drag left over from the first press would scroll to 18 here.
    to(100, 195); // 5 pixels: a new press must cross the threshold again
    EXPECT_EQ(list->GetScrollOffset(), 13);
    up(100, 195);
}

TEST_F(ListScenario, AFlingEndsExactlyAtEitherEnd)
{
    open(g_contacts);
    flick_up();
    EXPECT_TRUE(current->touch.IsFlinging());
    // At no more than 10 pixels per millisecond, 33 ms add at most 330 to the flick's 100, so the
    // fling is caught well short of the end at 924.
    advance(33);
    int midway = list->GetScrollOffset();
    EXPECT_GT(midway, 100);
    EXPECT_LT(midway, 924);
    advance(2000);
    // The remaining speed would carry the list past the end; the offset must stop on it exactly
    // and the timer must go.
    EXPECT_EQ(list->GetScrollOffset(), 924);
    EXPECT_FALSE(current->touch.IsFlinging());
    EXPECT_FALSE(timer_running());

    down(100, 100);
    advance(10);
    to(100, 200); // +10 px/ms, toward the top
    up(100, 200);
    advance(2000);
    EXPECT_EQ(list->GetScrollOffset(), 0);
    EXPECT_FALSE(timer_running());
    EXPECT_TRUE(notes.empty());
}

TEST_F(ListScenario, AFlingSlowsByTheFrictionOfEachElapsedMillisecond)
{
    open(g_contacts);
    flick_up(); // offset 100, -10 px/ms, last move at the release's tick
    advance(11);
    // One step of 11 ms: v = -10 + 10 * 0.001 * 11 = -9.89; d = -108.79, truncated to -108.
    EXPECT_EQ(list->GetScrollOffset(), 208);
    EXPECT_NEAR(current->touch.Velocity(), -9.89, 1e-9);
    advance(11);
    // The fraction cut off in the first step is not carried over: 0.79 added to the second step
    // would make it 108 and the offset 316.
    EXPECT_EQ(list->GetScrollOffset(), 208 + 107); // -9.77879 * 11 = -107.57
}

TEST_F(ListScenario, APressStopsAFastFlingAndItsReleaseDoesNothingElse)
{
    open(g_contacts);
    flick_up();
    advance(22);
    ASSERT_TRUE(current->touch.IsFlinging());
    int offset = list->GetScrollOffset();
    down(100, 150);
    // The press selects by the scrolled position: with the offset at 315, y 150 is content pixel
    // 465, which is row 7.
    EXPECT_EQ(list->GetSelectedIndex(), (150 + offset) / 66);
    EXPECT_FALSE(timer_running());
    advance(100);
    EXPECT_EQ(list->GetScrollOffset(), offset);
    // The press has already been used to stop the fling, so this release is swallowed although the
    // finger did not move.
    up(100, 150);
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(current->touch.IsFlinging());
    touch(100, 20); // the next tap is a tap again
    EXPECT_EQ(notes.size(), 1u);
}

TEST_F(ListScenario, APressDuringASlowFlingStopsItAndTheReleaseIsATap)
{
    open(g_contacts);
    down(100, 200);
    advance(200);
    to(100, 180); // -20 px in 200 ms: exactly 0.1 px/ms
    // 20 pixels are beyond the tap tolerance, so this release starts a fling and adds no
    // notification; the single one expected below comes from the second release.
    up(100, 180);
    advance(11);
    ASSERT_TRUE(current->touch.IsFlinging());
    down(100, 100);
    EXPECT_FALSE(current->touch.IsFlinging());
    up(100, 100);
    EXPECT_EQ(notes, (std::vector { activated(ID_LIST_CONTACTS, 0) }));
}

TEST_F(ListScenario, AFingerRestingForOverASecondBeforeLiftingDoesNotFling)
{
    open(g_contacts);
    down(100, 300);
    advance(10);
    to(100, 200);
    // The last move was fast, but more than a second of rest before the lift cancels its speed.
    advance(1001);
    up(100, 200);
    advance(200);
    EXPECT_EQ(list->GetScrollOffset(), 100);
    EXPECT_FALSE(current->touch.IsFlinging());
    EXPECT_FALSE(timer_running());
}

TEST_F(ListScenario, AMoveInTheMillisecondOfThePressCountsAsOneMillisecond)
{
    open(g_contacts);
    down(100, 300);
    to(100, 250); // no time has passed
    // The elapsed time is taken as at least 1 ms, which avoids a division by zero: -50 pixels over
    // 1 ms.
    EXPECT_DOUBLE_EQ(current->touch.Velocity(), -50.0);
    up(100, 250);
    advance(2000);
    EXPECT_EQ(list->GetScrollOffset(), 924);
}

TEST_F(ListScenario, ATapOnThePictureStripOnlySelects)
{
    struct Case {
        ListControl* control;
        int x;
        std::vector<Notification> expected;
    } cases[] = {
        { &g_contacts, 65, {} },
        { &g_contacts, 66, { activated(ID_LIST_CONTACTS, 0) } },
        { &g_categories, 10, { activated(ID_LIST_CATEGORIES, 1) } }, // no strip; notifies the index
    };
    for (const Case& c : cases) {
        HWND hwnd = open(*c.control);
        notes.clear();
        touch(c.x, 100);
        EXPECT_EQ(list->GetSelectedIndex(), 1) << c.x;
        EXPECT_EQ(notes, c.expected) << c.x;
        // The window goes first, because a class cannot be unregistered while a window of it
        // exists; the contacts control is opened again in the next round.
        DestroyWindow(hwnd);
        UnregisterClassW(c.control->def.className, GetModuleHandleW(nullptr));
    }
}

TEST_F(ListScenario, AListThatFitsNeverDragsButStillTaps)
{
    // Set before open, whose reload reads it. Three rows take 198 of the 396 pixels, so there is
    // nothing to scroll.
    g_rows = 3;
    open(g_contacts);
    down(100, 50);
    advance(10);
    to(100, 150);
    up(100, 150);
    advance(100);
    EXPECT_EQ(list->GetScrollOffset(), 0);
    EXPECT_FALSE(timer_running());
    // The finger moved 100 pixels, so the release is no tap even though the content stayed where
    // it was.
    EXPECT_TRUE(notes.empty());
    touch(100, 150); // row 2
    EXPECT_EQ(notes, (std::vector { activated(ID_LIST_CONTACTS, 0) }));
    notes.clear();
    touch(100, 300); // below the rows: no tap, and the selection stays
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(list->GetSelectedIndex(), 2);
}

TEST_F(ListScenario, InMultiSelectionATapTogglesTheCheckMarkAndTellsNobody)
{
    open(g_contacts);
    list->SetSelectionMode(1);
    touch(100, 100);
    EXPECT_EQ(list->GetItem(1).checked, 1);
    touch(100, 100);
    EXPECT_EQ(list->GetItem(1).checked, 0);
    EXPECT_TRUE(notes.empty());
}

TEST_F(ListScenario, TheCallsListNotifiesOnlyWhenItsLookupFindsAContact)
{
    open(g_calls);
    touch(100, 10);  // "Anna"
    // resolve_tap refuses this row, so the selection moves but the parent hears only of Anna's,
    // with the 4321 that the hook supplied.
    touch(100, 100); // "Bert"
    EXPECT_EQ(notes, (std::vector { activated(ID_LIST_CALLS, 4321) }));
}

TEST_F(ListScenario, AListWithoutFlingOverRowsEndsTheDragAtTheRelease)
{
    open(g_noFling);
    // The same flick starts a fling in the contacts list; here the offset must stay at the 100
    // pixels dragged.
    flick_up();
    advance(100);
    EXPECT_EQ(list->GetScrollOffset(), 100);
    EXPECT_FALSE(timer_running());
    down(100, 200);
    to(100, 195);
    EXPECT_EQ(list->GetScrollOffset(), 100); // no drag left over
    up(100, 195);
}

TEST_F(ListScenario, SharedCommandsStopTheFling)
{
    HWND hwnd = open(g_contacts);
    EXPECT_EQ(g_reloads, 1);
    // The flick's press selects row 4; one step later the offset is 208 (rows 3 to 9 in view).
    struct Case {
        WPARAM command;
        int selected; // after the command
    } cases[] = { { CMD_STOP_SCROLL, 4 }, { CMD_SELECT_NEXT, 5 }, { CMD_SELECT_PREV, 3 }, { CMD_RELOAD, 0 } };
    for (const Case& c : cases) {
        // Back at the top, the flick's press at y 300 hits row 4 in every round, which is the row
        // that next and previous count from.
        list->Scroll(0, true);
        flick_up();
        advance(11);
        ASSERT_TRUE(current->touch.IsFlinging()) << c.command;
        SendMessageW(hwnd, WM_COMMAND, c.command, 0);
        // Read after the command, since changing the selection or reloading may itself scroll;
        // from here on nothing may move.
        int offset = list->GetScrollOffset();
        advance(100);
        EXPECT_FALSE(timer_running()) << c.command;
        EXPECT_EQ(list->GetScrollOffset(), offset) << c.command;
        EXPECT_EQ(list->GetSelectedIndex(), c.selected) << c.command;
    }
    // One reload from open and one from the CMD_RELOAD case; the other commands must not reload.
    EXPECT_EQ(g_reloads, 2);
}

TEST_F(ListScenario, ActivateActsOnTheSelectedRowWithoutStopping)
{
    HWND hwnd = open(g_categories);
    list->SetSelection(3);
    flick_up();
    SendMessageW(hwnd, WM_COMMAND, CMD_ACTIVATE, 0);
    pump();
    EXPECT_TRUE(current->touch.IsFlinging());
    // The flick's press has changed the selection since SetSelection, so the expected index is
    // asked from the list.
    EXPECT_EQ(notes, (std::vector { activated(ID_LIST_CATEGORIES, list->GetSelectedIndex()) }));
    list->Clear();
    notes.clear();
    SendMessageW(hwnd, WM_COMMAND, CMD_ACTIVATE, 0);
    pump();
    EXPECT_TRUE(notes.empty()); // nothing selected, nothing to act on
}

TEST_F(ListScenario, TypedLettersJumpOnlyInListsThatTakeThem)
{
    struct Case {
        ListControl* control;
        int selected;
    } cases[] = { { &g_contacts, 3 }, { &g_categories, 0 } };
    for (const Case& c : cases) {
        HWND hwnd = open(*c.control);
        // A lower-case d finds Dora in row 3 and scrolls that row to the top, to offset 198. The
        // categories list ignores the letter and stays at row 0.
        SendMessageW(hwnd, WM_CHAR, u'd', 0);
        EXPECT_EQ(list->GetSelectedIndex(), c.selected);
        EXPECT_EQ(list->GetScrollOffset(), c.selected * 66);
        DestroyWindow(hwnd);
        UnregisterClassW(c.control->def.className, GetModuleHandleW(nullptr));
    }
}

TEST(ListControl, AlphabetLettersAreTakenOnlyFromInsideTheAlphabet)
{
    struct Case {
        const char16_t* alphabet;
        LPARAM position;
        char16_t expected; // 0: no letter
    } cases[] = {
        { u"#abc", 0, u'#' },    { u"#abc", 3, u'c' }, { u"#abc", 4, 0 }, { u"#abc", -1, 0 },
        { u"#abc", 1 << 20, 0 }, { u"", 0, 0 },        { nullptr, 0, 0 },
    };
    for (const Case& c : cases) {
        WCHAR letter[2] = { u'?', u'?' };
        bool found = AlphabetLetter(c.alphabet, c.position, letter);
        EXPECT_EQ(found, c.expected != 0) << c.position;
        if (found) {
            EXPECT_EQ(letter[0], c.expected);
            EXPECT_EQ(letter[1], 0);
        }
    }
}

TEST_F(ListScenario, TheThreadSetUpDecidesWhetherAControlExists)
{
    g_startResult = E_FAIL;
    EXPECT_EQ(open(g_contacts), nullptr);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    EXPECT_EQ(g_ended, 0); // nothing was set up, so nothing is released
    // The class was registered before creation failed, so it has to go before contacts is opened
    // again below.
    UnregisterClassW(g_contacts.def.className, GetModuleHandleW(nullptr));
    HWND noCom = open(g_favorites); // a list without COM never asks for it
    EXPECT_NE(noCom, nullptr);
    DestroyWindow(noCom);
    UnregisterClassW(g_favorites.def.className, GetModuleHandleW(nullptr));

    g_startResult = S_OK;
    struct Case {
        ListControl* control;
        int released; // at destruction
    } cases[] = { { &g_contacts, 1 }, { &g_sim, 0 }, { &g_favorites, 0 } };
    for (const Case& c : cases) {
        // Reset for each control, so that the count covers only its own creation and destruction.
        g_ended = 0;
        HWND hwnd = open(*c.control);
        ASSERT_NE(hwnd, nullptr);
        DestroyWindow(hwnd);
        EXPECT_EQ(g_ended, c.released) << static_cast<int>(c.control->def.com);
        UnregisterClassW(c.control->def.className, GetModuleHandleW(nullptr));
    }
}

TEST_F(ListScenario, TheControlReachesTheScreenThroughItsOffScreenBitmap)
{
    open(g_contacts);
    POINT p = screen(0, 65);
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetPixel(dc, p.x, p.y), kSeparator);           // row 0's separator
    EXPECT_EQ(GetPixel(dc, p.x + 240, p.y - 40), kSelected); // row 0 is selected
    EXPECT_EQ(GetPixel(dc, p.x + 240, p.y + 40), kTop);      // row 1 on the background
    ReleaseDC(nullptr, dc);
}

TEST_F(ListScenario, APaintAfterAResizeCoversTheNewSize)
{
    g_rows = 10;
    HWND hwnd = open(g_contacts);
    HDC dc = GetDC(nullptr);
    for (int height : { 200, 462 }) { // smaller, then larger than at creation: the off-screen bitmap follows
        MoveWindow(hwnd, 0, 0, 480, height, TRUE);
        pump();
        // Integer division drops the partly visible row: height 200 gives y 197 and height 462
        // gives y 461. The ten rows are 660 pixels tall, so they fill both sizes.
        POINT p = screen(0, height / 66 * 66 - 1); // the separator of the last whole row
        EXPECT_EQ(list->GetViewHeight(), height);
        EXPECT_EQ(GetPixel(dc, p.x, p.y), kSeparator) << height;
    }
    ReleaseDC(nullptr, dc);
}

} // namespace
} // namespace vq::test
