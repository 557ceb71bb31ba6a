// Drop-down lists: order of entries (sorted in the user's locale or as added), the list calls
// and their errors, prefix search, and the drop list opened by a tap, scrolled by a drag and
// chosen from by tap or keys.
#include "fixture.h"

#include <algorithm>
#include <vector>

namespace vq::test {
namespace {

// Drives a drop-down list by window messages, taps, drags and keys, and checks its answers, its
// window on the screen and what the parent is told. Tests mostly make the control with combo(),
// fill it with add() and read it back through entries() or CB_GETCURSEL. The open list is a window
// of its own, found through drop_list(), so a null result there means closed. Rows are hit by
// points worked out from that window's rectangle, which has to be read after the tap that opens
// it.
constexpr int k_id = 1010;

class Combo : public Controls {
protected:
    // CBS_SORT is the default argument, so combo(0) gives a list in the order of adding; the other
    // styles stay in either case.
    HWND combo(DWORD style = CBS_SORT)
    {
        return child("combo", u"COMBOBOX", CBS_DROPDOWNLIST | WS_TABSTOP | style, 40, 20, 300, 200, k_id);
    }
    static LRESULT add(HWND c, LPCWSTR s) { return SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }
    static std::vector<std::u16string> entries(HWND c)
    {
        std::vector<std::u16string> out;
        for (LRESULT i = 0; i < SendMessageW(c, CB_GETCOUNT, 0, 0); ++i) {
            // CB_GETLBTEXTLEN leaves out the terminating null, hence the buffer of one more; this
            // string serves for its length alone.
            std::u16string s(static_cast<size_t>(SendMessageW(c, CB_GETLBTEXTLEN, i, 0)), u'\0');
            std::vector<WCHAR> buffer(s.size() + 1);
            SendMessageW(c, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer.data()));
            out.emplace_back(buffer.data());
        }
        return out;
    }
    // The drop list, when one is open.
    static HWND drop_list() { return local_window(u"VqDropList"); }
};

TEST_F(Combo, SortedListsStaySortedWhateverTheOrderOfAdding)
{
    // Locale order, case ignored: byte order would put "Zulu" before "delta" and "émile".
    std::vector<std::u16string> words { u"delta", u"Alpha", u"émile", u"charlie", u"Zulu", u"Bravo" };
    const std::vector<std::u16string> sorted { u"Alpha", u"Bravo", u"charlie", u"delta", u"émile", u"Zulu" };
    // Starting from the lowest order lets next_permutation go through all 6! = 720 orders; from a
    // later one it would stop early. This order is by code unit, not the expected locale order.
    std::sort(words.begin(), words.end());
    do {
        HWND c = combo();
        for (const auto& w : words) {
            LRESULT at = add(c, w.c_str());
            WCHAR back[16] = {};
            SendMessageW(c, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(back));
            ASSERT_EQ(std::u16string(back), w) << "CB_ADDSTRING returns where the entry went";
        }
        ASSERT_EQ(entries(c), sorted);
        // Each round needs a fresh, empty list, and the next control takes the same name and id.
        DestroyWindow(c);
    } while (std::next_permutation(words.begin(), words.end()));
}

TEST_F(Combo, UnsortedListsKeepTheOrderOfAdding)
{
    // Without CBS_SORT each add returns the number of entries before it, 0 to 3. Sorted, "Company"
    // would have come first.
    HWND c = combo(0);
    const LPCWSTR formats[] = { u"File as", u"First Last", u"Last, First", u"Company" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(add(c, formats[i]), i);
    EXPECT_EQ(entries(c), (std::vector<std::u16string> { u"File as", u"First Last", u"Last, First", u"Company" }));
}

TEST_F(Combo, TheChosenEntryFollowsItsTextWhenOthersAreAdded)
{
    // "Blue" sorts before "Dark" and pushes it from index 0 to 1. The choice has to move with the
    // entry, or the field would suddenly show "Blue".
    HWND c = combo();
    add(c, u"Dark");
    SendMessageW(c, CB_SETCURSEL, 0, 0);
    add(c, u"Blue");
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(text(c), u"Dark");
}

TEST_F(Combo, FindStringMatchesTheBeginningIgnoringCase)
{
    // Unsorted, so the indexes are fixed: 0 Blue, 1 dark, 2 Darker, 3 Ünicode, 4 blueberry.
    HWND c = combo(0);
    for (LPCWSTR s : { u"Blue", u"dark", u"Darker", u"Ünicode", u"blueberry" })
        add(c, s);
    // The search begins with the entry after `start` and wraps round, which is why -1 means from
    // the top. Start 2 with "dark" looks at 3, 4, 0 and then finds 1; start 0 with "BLUE" passes
    // over entry 0 and finds 4.
    struct Case {
        WPARAM start;
        LPCWSTR prefix;
        LRESULT expected;
    };
    const Case cases[] = {
        { WPARAM(-1), u"DARK", 1 }, // from the top
        { 1, u"dark", 2 },          // after the start
        { 2, u"dark", 1 },          // going round
        { WPARAM(-1), u"blue", 0 },
        { 0, u"BLUE", 4 },
        { WPARAM(-1), u"ü", 3 }, // letter case of a non-ASCII letter
        { WPARAM(-1), u"Darkest", CB_ERR },
        { WPARAM(-1), u"lue", CB_ERR }, // inside, not at the beginning
        { 99, u"Blue", 0 },             // a start past the end searches all
    };
    for (const Case& k : cases)
        EXPECT_EQ(SendMessageW(c, CB_FINDSTRING, k.start, reinterpret_cast<LPARAM>(k.prefix)), k.expected)
            << static_cast<long>(k.start);
    // The exact search wants the whole entry to match but still ignores case, so "DARK" is the
    // entry "dark".
    EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(u"DARK")), 1);
}

TEST_F(Combo, BadIndexesAreErrorsAndChangeNothingElse)
{
    HWND c = combo();
    add(c, u"One");
    add(c, u"Two");
    // The 'x' is a marker: a failed read must leave the caller's buffer as it was.
    WCHAR buffer[8] = { u'x', 0 };
    EXPECT_EQ(SendMessageW(c, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer)), CB_ERR);
    EXPECT_EQ(buffer[0], u'x');
    EXPECT_EQ(SendMessageW(c, CB_GETLBTEXTLEN, 7, 0), CB_ERR);
    // A valid choice is made first, so that the failing call after it has something to clear.
    EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 5, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR) << "an index out of range clears the choice";
    EXPECT_EQ(SendMessageW(c, CB_DELETESTRING, 9, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 2);
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
    OK_SEQUENCE(std::vector<Expected> {}, "the program's own changes notify nothing");
}

TEST_F(Combo, TapOpensTheListAndATapOnAnEntryChoosesIt)
{
    HWND c = combo();
    for (LPCWSTR s : { u"Blue", u"Dark", u"Light" })
        add(c, s);
    tap_on(c);
    HWND list = drop_list();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
    RECT field, r;
    GetWindowRect(c, &field);
    GetWindowRect(list, &r);
    EXPECT_EQ(r.top, field.bottom) << "opens below the field";
    // Three entries share the height of the list, so a third of it is one row.
    EXPECT_GE((r.bottom - r.top) / 3, 48) << "rows are finger-sized";
    // The third of three equal rows runs from 4/6 to 6/6 of the height, so 5/6 is its middle. That
    // is "Light", index 2.
    tap(r.left + 40, r.top + (r.bottom - r.top) * 5 / 6); // the third row
    EXPECT_EQ(drop_list(), nullptr);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(text(c), u"Light");
    // The parent had the focus, so it loses it before the combo reports gaining it. CBN_CLOSEUP
    // comes before CBN_SELCHANGE: the parent hears that the list closed before it hears of the
    // choice.
    OK_SEQUENCE((std::vector<Expected> { { "parent", WM_KILLFOCUS, k_sent },
                                         notification("parent", k_id, CBN_SETFOCUS),
                                         notification("parent", k_id, CBN_DROPDOWN),
                                         notification("parent", k_id, CBN_CLOSEUP),
                                         notification("parent", k_id, CBN_SELCHANGE) }),
                "tap, choose");
}

TEST_F(Combo, NearTheBottomTheListOpensAboveTheField)
{
    // combo() has a fixed place near the top, so this control is made directly, low enough that
    // its list has to go above.
    HWND c = child("low", u"COMBOBOX", CBS_DROPDOWNLIST, 40, 480, 300, 40, k_id);
    for (LPCWSTR s : { u"Blue", u"Dark", u"Light" })
        add(c, s);
    tap_on(c);
    ASSERT_NE(drop_list(), nullptr);
    RECT field, r;
    GetWindowRect(c, &field);
    GetWindowRect(drop_list(), &r);
    EXPECT_EQ(r.bottom, field.top);
    EXPECT_GE(r.top, 52) << "below the status bar";
}

TEST_F(Combo, ATapOutsideClosesTheListUnchanged)
{
    HWND c = combo();
    add(c, u"Blue");
    add(c, u"Dark");
    SendMessageW(c, CB_SETCURSEL, 1, 0);
    tap_on(c);
    ASSERT_NE(drop_list(), nullptr);
    // The point is left of the field and far below its two rows, so it hits neither. The tap
    // closes the list, and the earlier choice of "Dark" stays.
    tap(20, 600);
    EXPECT_EQ(drop_list(), nullptr);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(Combo, ADragScrollsALongListWithoutChoosing)
{
    HWND c = combo();
    for (int i = 0; i < 20; ++i) {
        // The names run from "Entry A" to "Entry T", so sorting leaves them in this order and an
        // index tells how far down an entry is.
        std::u16string s = u"Entry ";
        s += static_cast<char16_t>(u'A' + i);
        add(c, s.c_str());
    }
    tap_on(c);
    HWND list = drop_list();
    ASSERT_NE(list, nullptr);
    RECT r;
    GetWindowRect(list, &r);
    // Kept for the tap after the drag: a point inside the top row, whatever entry that row shows
    // by then.
    int x = r.left + 40, y = r.top + 30;
    // The drag starts in the list near its bottom and goes up 600 pixels in ten moves, which may
    // carry the pointer past the top of the list.
    press(x, r.bottom - 20);
    for (int step = 1; step <= 10; ++step)
        move(x, r.bottom - 20 - step * 60);
    // The release is held at the top edge of the list when the end of the drag lies above it.
    release(x, r.bottom - 620 < r.top ? r.top : r.bottom - 620);
    ASSERT_NE(drop_list(), nullptr) << "a drag is not a choice";
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), CB_ERR);
    tap(x, y); // the top row now shows an entry far down the list
    // A lower bound instead of an exact index keeps the test free of the row height and of how far
    // the drag scrolls. Unscrolled, the tap would have chosen entry 0.
    EXPECT_GE(SendMessageW(c, CB_GETCURSEL, 0, 0), 8);
}

TEST_F(Combo, KeysChooseInTheOpenListAndStepThroughAClosedOne)
{
    HWND c = combo();
    for (LPCWSTR s : { u"Blue", u"Dark", u"Light" })
        add(c, s);
    SetFocus(c);
    // The list is closed and nothing is chosen, so the first Right picks entry 0 and the second
    // entry 1.
    key(VK_RIGHT);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 0);
    key(VK_RIGHT);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 1);
    key(VK_SPACE);
    ASSERT_NE(drop_list(), nullptr);
    // A dialog asks for this code before it uses a key itself. Without it, Enter and Esc would
    // confirm or cancel the dialog instead of working on the list.
    EXPECT_EQ(SendMessageW(c, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS) << "an open list takes every key";
    // The open list starts at the chosen entry 1, so Down goes to 2 and Enter takes it.
    key(VK_DOWN);
    key(VK_RETURN);
    EXPECT_EQ(drop_list(), nullptr);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2);
    key(VK_SPACE);
    // Up moves to entry 1 within the open list, but that becomes the choice only on Enter.
    key(VK_UP);
    key(VK_ESCAPE);
    EXPECT_EQ(drop_list(), nullptr);
    EXPECT_EQ(SendMessageW(c, CB_GETCURSEL, 0, 0), 2) << "Esc leaves the choice alone";
}

TEST_F(Combo, DestroyingTheComboTakesItsOpenListAlong)
{
    HWND c = combo();
    add(c, u"Blue");
    tap_on(c);
    HWND list = drop_list();
    ASSERT_NE(list, nullptr);
    // The list is open here, so it has to go with its combo, and the pointer capture has to be
    // given up as well.
    DestroyWindow(c);
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(GetCapture(), nullptr);
    tap(100, 300); // nothing left holds the pointer
}

} // namespace
} // namespace vq::test
