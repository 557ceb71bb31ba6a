// The row model: contents, selection after appends, clamping, hit tests, the first visible row,
// keyboard movement with scrolling, letter jumps and check marks.
#include "list_fixture.h"

#include <platform/locale.h>

namespace vq::test {
namespace {

// A list of `rows` rows named "Row 0", "Row 1", ... in a view `view` pixels tall.
struct Rows {
    // Rows are 66 pixels tall, so a view of 396 shows exactly six. The digit is i % 10, which
    // means that names repeat from row 10 on.
    Rows(int rows, int view)
    {
        list.SetBounds(RECT { 0, 0, 480, view }, 0);
        for (int i = 0; i < rows; ++i)
            list.AddItem(make_row(u"Row " + std::u16string(1, u'0' + i % 10)));
    }
    // Must stay above `list`: members are initialised in order of declaration, and the list is
    // built from this style.
    TestStyle style;
    TouchList list { style.style };
};

TEST(TouchList, EmptyListAnswersWithNothing)
{
    Rows r(0, 396);
    TouchList& l = r.list;
    EXPECT_EQ(l.GetSelectedIndex(), -1);
    // The answer is 0 even without a row 0, so a caller has to check the count before using it as
    // an index.
    EXPECT_EQ(l.FirstVisibleIndex(), 0);
    EXPECT_EQ(l.HitTest(10, 10), -1);
    // With no rows to move to, both steps must leave the selection at -1 and the offset at 0.
    l.SelectNext();
    l.SelectPrevious();
    EXPECT_EQ(l.GetSelectedIndex(), -1);
    EXPECT_EQ(l.GetScrollOffset(), 0);
    // Without a selection the answer is a record whose id is -1, the same mark that an index out
    // of range gives.
    EXPECT_EQ(l.GetSelectedItem().id, -1);
    EXPECT_EQ(l.GetCheckedCount(), 0);
}

TEST(TouchList, EveryAppendSelectsTheFirstRowAndGrowsTheContent)
{
    Rows r(5, 396);
    // The selection is moved away from row 0 first, otherwise the append's return to it could not
    // be seen.
    r.list.SetSelection(3);
    r.list.AddItem(make_row(u"more"));
    EXPECT_EQ(r.list.GetSelectedIndex(), 0);
    EXPECT_EQ(r.list.GetCount(), 6);
    EXPECT_EQ(r.list.GetContentHeight(), 6 * 66);
}

TEST(TouchList, RowsAreCopiesAndOutOfRangeReadsGiveNoRecord)
{
    Rows r(0, 396);
    TOUCH_ITEM row = make_row(u"Alice");
    row.id = 42;
    r.list.AddItem(row);
    // The caller's record is changed after the append; the list must still answer with 42 and
    // "Alice".
    row.id = 7;
    CopyText(row.text, u"changed after the append");
    EXPECT_EQ(r.list.GetItem(0).id, 42);
    EXPECT_EQ(std::u16string(r.list.GetItem(0).text), u"Alice");
    // One below the first row, one past the only row, and far beyond it.
    for (int index : { -1, 1, 1000 }) {
        TOUCH_ITEM none = r.list.GetItem(index);
        EXPECT_EQ(none.id, -1) << index;
        EXPECT_EQ(none.text[0], 0) << index;
    }
}

TEST(TouchList, ARowKeepsTheValueItActsOnWholeBesideItsCutText)
{
    Rows r(0, 396);
    // The address is 136 characters long while subText holds 63, so the cut text loses its tail,
    // including the query. Only the separate value still has it whole.
    const std::u16string address = u"https://www.example.org/" + std::u16string(100, u'a') + u"?tab=contact";
    TOUCH_ITEM row = make_row(u"Browse");
    CopyText(row.subText, address.c_str());
    r.list.AddItem(row, address);
    CopyText(row.subText, u"+1 555 0100");
    r.list.AddItem(row); // no value of its own: its subText
    EXPECT_EQ(std::u16string(r.list.GetItem(0).subText), address.substr(0, 63));
    EXPECT_EQ(r.list.GetValue(0), address);
    EXPECT_EQ(r.list.GetValue(1), u"+1 555 0100");
    // The list holds two rows, so 2 is the first index past them; such indexes give an empty
    // value, not an error.
    EXPECT_EQ(r.list.GetValue(2), u"");
    EXPECT_EQ(r.list.GetValue(-1), u"");
}

// Rows come back field for field: texts of every length up to their field's full size, empty
// ones among them, each next to the others' numbers and bitmaps.
TEST(TouchList, EveryFieldOfARowComesBackAsItWent)
{
    Rows r(0, 396);
    // The first case uses the longest text for each field: one character less than the array,
    // leaving room for the terminating zero.
    auto filled = [](std::size_t length, char16_t c) { return std::u16string(length, c); };
    struct Case {
        std::u16string text, subText, rightText, subRightText, path;
    };
    const Case cases[] = {
        { filled(127, u'a'), filled(63, u'b'), filled(31, u'c'), filled(31, u'd'), filled(259, u'e') },
        { u"", u"+49 170 1234567", u"", u"Mobile", u"" },
        { u"Zoë", u"", u"Today", u"", u"\\My Documents\\note.txt" },
    };
    int n = 0;
    for (const Case& c : cases) {
        // Starts from an all-zero record rather than make_row, so what comes back can be traced to
        // the assignments below.
        TOUCH_ITEM row {};
        CopyText(row.text, c.text.c_str());
        CopyText(row.subText, c.subText.c_str());
        CopyText(row.rightText, c.rightText.c_str());
        CopyText(row.subRightText, c.subRightText.c_str());
        CopyText(row.path, c.path.c_str());
        row.id = 100 + n;
        row.auxId = 200 + n;
        // The handles are mere numbers, which is fine as long as the list stores them and nothing
        // is painted.
        row.image = reinterpret_cast<HBITMAP>(std::uintptr_t(0x1000 + n));
        row.imageMask = reinterpret_cast<HBITMAP>(std::uintptr_t(0x2000 + n));
        row.selectedImage = reinterpret_cast<HBITMAP>(std::uintptr_t(0x3000 + n));
        row.selectedImageMask = reinterpret_cast<HBITMAP>(std::uintptr_t(0x4000 + n));
        // Within a row each of these numbers is different, from 1 + n to 8 + n, so two swapped
        // fields show up. They also go beyond 0 and 1: AddItem must keep `checked` and `enabled`
        // as given, without reducing 7 or 8 to 1.
        row.userFlag = 1 + n;
        row.layout = 2 + n;
        row.imagePosition = 3 + n;
        row.imageKind = 4 + n;
        row.tag = 5 + n;
        row.imageFrame = 6 + n;
        row.checked = 7 + n;
        row.enabled = 8 + n;
        ASSERT_TRUE(r.list.AddItem(row));
        ++n;
    }
    // Reading starts after the last append, so an append that disturbs an earlier row is noticed
    // too.
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        const TOUCH_ITEM got = r.list.GetItem(i);
        EXPECT_EQ(std::u16string(got.text), c.text) << i;
        EXPECT_EQ(std::u16string(got.subText), c.subText) << i;
        EXPECT_EQ(std::u16string(got.rightText), c.rightText) << i;
        EXPECT_EQ(std::u16string(got.subRightText), c.subRightText) << i;
        EXPECT_EQ(std::u16string(got.path), c.path) << i;
        EXPECT_EQ(got.id, 100 + i);
        EXPECT_EQ(got.auxId, 200 + i);
        EXPECT_EQ(got.image, reinterpret_cast<HBITMAP>(std::uintptr_t(0x1000 + i)));
        EXPECT_EQ(got.imageMask, reinterpret_cast<HBITMAP>(std::uintptr_t(0x2000 + i)));
        EXPECT_EQ(got.selectedImage, reinterpret_cast<HBITMAP>(std::uintptr_t(0x3000 + i)));
        EXPECT_EQ(got.selectedImageMask, reinterpret_cast<HBITMAP>(std::uintptr_t(0x4000 + i)));
        EXPECT_EQ(got.userFlag, 1 + i);
        EXPECT_EQ(got.layout, 2 + i);
        EXPECT_EQ(got.imagePosition, 3 + i);
        EXPECT_EQ(got.imageKind, 4 + i);
        EXPECT_EQ(got.tag, 5 + i);
        EXPECT_EQ(got.imageFrame, 6 + i);
        EXPECT_EQ(got.checked, 7 + i);
        EXPECT_EQ(got.enabled, 8 + i);
    }
}

TEST(TouchList, ClearKeepsTheSelectionMode)
{
    Rows r(30, 396);
    r.list.SetSelectionMode(1);
    // Thirty rows are 1980 pixels and allow offsets up to 1584, so 500 is really reached and Clear
    // has something to reset.
    r.list.Scroll(500, true);
    r.list.Clear();
    EXPECT_EQ(r.list.GetSelectionMode(), 1);
    EXPECT_EQ(r.list.GetScrollOffset(), 0);
    EXPECT_EQ(r.list.GetContentHeight(), 0);
    EXPECT_EQ(r.list.GetSelectedIndex(), -1);
}

TEST(TouchList, ScrollClampsToTheContent)
{
    // `start` is set as an absolute offset before `amount` is applied. The offset stays between 0
    // and rows * 66 - view, or at 0 if the content is no taller than the view: with 20 rows, 900 +
    // 30 = 930 becomes 924.
    struct Case {
        int rows, view, start, amount;
        bool absolute;
        int expected;
    } cases[] = {
        { 3, 396, 0, 50, false, 0 },      // content shorter than the view
        { 6, 396, 0, 50, false, 0 },      // content exactly as tall as the view
        { 20, 396, 20, -50, false, 0 },   // relative, past the top
        { 20, 396, 0, 10000, true, 924 }, // absolute, past the end: 20 * 66 - 396
        { 20, 396, 900, 30, false, 924 }, // relative, past the end
        { 20, 396, 100, -30, false, 70 }, { 20, 396, 0, -1, true, 0 },
    };
    for (const Case& c : cases) {
        // A fresh list for each case, so no offset carries over.
        Rows r(c.rows, c.view);
        r.list.Scroll(c.start, true);
        r.list.Scroll(c.amount, c.absolute);
        EXPECT_EQ(r.list.GetScrollOffset(), c.expected)
            << c.rows << " rows, start " << c.start << ", amount " << c.amount;
    }
}

TEST(TouchList, HitTestCountsFromTheContentTopAndKeepsTheSelectionBelowTheRows)
{
    // The row is (offset + y) / 66: at offset 100, y 31 gives 131 / 66 = 1 and y 32 gives 132 / 66
    // = 2. From 198 on, past the third row, the current selection is the answer instead. y may
    // exceed the view's height of 60, as only the content counts.
    struct Case {
        int offset, y, selected, expected;
    } cases[] = {
        { 0, 0, 0, 0 },    { 0, 65, 0, 0 },   { 0, 66, 0, 1 },  { 100, 0, 0, 1 },
        { 100, 31, 0, 1 }, { 100, 32, 0, 2 }, { 0, 197, 1, 2 }, { 0, 198, 1, 1 }, // below the last row
        { 0, 5000, 2, 2 },
    };
    for (const Case& c : cases) {
        Rows r(3, 60);
        r.list.Scroll(c.offset, true);
        // Makes sure the offset was not clamped, which would shift each expected row. Three rows
        // in a view of 60 allow up to 138.
        ASSERT_EQ(r.list.GetScrollOffset(), c.offset);
        r.list.SetSelection(c.selected);
        EXPECT_EQ(r.list.HitTest(300, c.y), c.expected) << "offset " << c.offset << " y " << c.y;
    }
}

TEST(TouchList, IsOverContentIgnoresTheScrollOffset)
{
    Rows r(3, 100);
    // If the offset counted, y 198 would mean 248 in the content and be refused. The limit itself,
    // 3 * 66 = 198, still counts as over the content, although HitTest already finds no row there.
    r.list.Scroll(50, true);
    EXPECT_TRUE(r.list.IsOverContent(0, 198));
    EXPECT_FALSE(r.list.IsOverContent(0, 199));
}

TEST(TouchList, FirstVisibleIndexIsTheRowUnderTheTopEdge)
{
    // The offset divided by 66 and rounded down: 65 is still row 0, 66 is row 1, and the largest
    // offset, 924, is row 14. A partly hidden row therefore counts as the first visible one.
    struct Case {
        int rows, offset, expected;
    } cases[] = {
        { 20, 0, 0 }, { 20, 65, 0 }, { 20, 66, 1 }, { 20, 924, 14 }, { 3, 0, 0 },
    };
    for (const Case& c : cases) {
        Rows r(c.rows, 396);
        r.list.Scroll(c.offset, true);
        EXPECT_EQ(r.list.FirstVisibleIndex(), c.expected) << "offset " << c.offset;
    }
}

// View of 200 pixels: rows 0, 1 and 2 whole, row 3 cut at offset 0 (3 * 66 = 198).
TEST(TouchList, SelectNextAndPreviousMoveOnOrBringTheSelectionBackIntoView)
{
    constexpr auto next = &TouchList::SelectNext;
    constexpr auto previous = &TouchList::SelectPrevious;
    // A step first looks at where the selection is. If it is wholly visible, the step moves to the
    // neighbour and scrolls as far as that needs; if it is cut by an edge, it stays and is brought
    // into view; if it is out of view, a visible row takes its place. Moving on aligns a row with
    // the top edge, moving back with the bottom edge.
    struct Case {
        const char* what;
        // A pointer to a member function, so that one table serves both directions.
        void (TouchList::*step)();
        int offset, selected, expectedSelected, expectedOffset;
    } cases[] = {
        { "next row wholly visible", next, 0, 0, 1, 0 },
        { "next row cut by the bottom edge: aligned at the top", next, 0, 2, 3, 198 },
        { "selection cut by the top edge stays, scrolled to the top", next, 40, 0, 0, 0 },
        { "selection cut by the bottom edge stays, scrolled to the top", next, 0, 3, 3, 198 },
        { "selection scrolled out above: the first visible row", next, 300, 0, 4, 264 },
        { "selection scrolled out below: the first visible row", next, 0, 9, 0, 0 },
        { "last row: nothing", next, 1120, 19, 19, 1120 },
        { "previous row wholly visible", previous, 0, 2, 1, 0 },
        { "previous row cut by the top edge: its bottom at the view bottom", previous, 70, 2, 1,
          0 },                                                                                     // 2 * 66 - 200 < 0
        { "previous row above the view", previous, 330, 5, 4, 130 },                               // 5 * 66 - 200
        { "selection cut by the bottom edge stays, bottom aligned", previous, 0, 3, 3, 64 },       // 4 * 66 - 200
        { "selection scrolled out below: the last whole visible row", previous, 330, 15, 7, 328 }, // f 5, k 3
        { "first row: nothing", previous, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        Rows r(20, 200);
        // The order of these two calls does not matter to the setup only because SetSelection
        // leaves the offset alone; the cases with a selection out of view depend on that.
        r.list.Scroll(c.offset, true);
        r.list.SetSelection(c.selected);
        (r.list.*c.step)();
        // For the last case but one, offset 330 starts at row 5 and the view ends at 530. Row 7
        // ends at 528 and is the last whole one; aligning its bottom gives 528 - 200 = 328.
        EXPECT_EQ(r.list.GetSelectedIndex(), c.expectedSelected) << c.what;
        EXPECT_EQ(r.list.GetScrollOffset(), c.expectedOffset) << c.what;
    }
}

TEST(TouchList, JumpToLetterSelectsTheFirstMatchIgnoringCaseAndShowsIt)
{
    TestStyle style;
    TouchList list(style.style);
    // Eight rows are 528 pixels, so the largest offset is 328. A match at row 5 would want 330 and
    // one at row 6 would want 396; both end at 328.
    list.SetBounds(RECT { 0, 0, 480, 200 }, 0);
    for (const char16_t* name : { u"", u"alice", u"Bob", u"bert", u"Chris", u"Émile", u"zoe", u"Zack" })
        list.AddItem(make_row(name));
    struct Case {
        const char16_t* letter;
        int selected, offset;
    } cases[] = {
        { u"b", 2, 132 }, { u"B", 2, 132 }, { u"é", 5, 328 }, // as high as the clamping allows: 8 * 66 - 200
        { u"Z", 6, 328 }, { u"q", 0, 0 },                     // no match: nothing changes
    };
    for (const Case& c : cases) {
        // Both are reset because a letter without a match leaves them as they are; the q case
        // expects exactly these zeros.
        list.SetSelection(0);
        list.Scroll(0, true);
        list.JumpToLetter(c.letter);
        EXPECT_EQ(list.GetSelectedIndex(), c.selected);
        EXPECT_EQ(list.GetScrollOffset(), c.offset);
    }
}

// Letters compare as the user's language orders them, at their base letter: in English Å is an A
// and É an E, whether written as one character or as a letter and its accent.
TEST(TouchList, JumpToLetterFindsTheLettersOfTheLanguageWithTheirAccents)
{
    TestStyle style;
    TouchList list(style.style);
    list.SetBounds(RECT { 0, 0, 480, 200 }, 0);
    // Row 0 matches none of the letters tried, so a selection of 0 means that no match was found.
    // The accented names come before the plain ones: a jump that skipped them would land on Adams
    // or Evans.
    for (const char16_t* name :
         { u"Bob", u"Åberg", u"Adams", u"E\u0301mond", u"Évora", u"Evans", u"\U0001F600 Smiley" })
        list.AddItem(make_row(name));
    struct Case {
        const char16_t* letter;
        // A character outside the basic plane counts as one letter: the whole pair finds row 6,
        // while its first half alone, which that row's text also begins with, matches nothing and
        // leaves row 0 selected.
        int selected;
    } cases[] = {
        { u"a", 1 }, { u"A", 1 }, { u"å", 1 }, { u"e", 3 }, { u"É", 3 }, { u"\U0001F600", 6 }, { u"\xD83D", 0 },
    };
    for (const Case& c : cases) {
        list.SetSelection(0);
        list.JumpToLetter(c.letter);
        EXPECT_EQ(list.GetSelectedIndex(), c.selected) << c.selected;
    }
}

TEST(TouchList, ToggleCheckedTreatsEveryOtherValueAsUnchecked)
{
    // Three toggles leave just row 3 checked: row 0 goes on and off again.
    Rows r(4, 396);
    r.list.SetAllChecked(0);
    struct Case {
        int index, expected;
    } cases[] = { { 0, 1 }, { 0, 0 }, { 3, 1 } };
    for (const Case& c : cases) {
        r.list.ToggleChecked(c.index);
        EXPECT_EQ(r.list.GetItem(c.index).checked, c.expected);
    }
    // Indexes on either side of the four rows are ignored, and the count stays at 1.
    r.list.ToggleChecked(-1);
    r.list.ToggleChecked(4);
    EXPECT_EQ(r.list.GetCheckedCount(), 1);

    TOUCH_ITEM odd = make_row(u"odd");
    // The count and the toggle read 7 differently: GetCheckedCount takes it for checked and rises
    // to 2, while ToggleChecked sees a value other than 1 and therefore sets 1 instead of 0.
    odd.checked = 7;
    r.list.AddItem(odd);
    EXPECT_EQ(r.list.GetCheckedCount(), 2);
    r.list.ToggleChecked(4);
    EXPECT_EQ(r.list.GetItem(4).checked, 1);
    // SetAllChecked stores 1 for a nonzero argument, unlike AddItem, which keeps the number it was
    // given.
    r.list.SetAllChecked(5);
    EXPECT_EQ(r.list.GetCheckedCount(), 5);
    EXPECT_EQ(r.list.GetItem(2).checked, 1);
}

TEST(TouchList, OwnBackgroundMovesTheBoundsToTheOrigin)
{
    TestStyle style;
    TouchList list(style.style);
    // With the last argument set, the rectangle keeps its size but starts at (0, 0): 460 - 20 =
    // 440 wide and 588 - 126 = 462 tall. Without it the position is kept, and the view height is
    // the same 462.
    list.SetBounds(RECT { 20, 126, 460, 588 }, 1);
    EXPECT_EQ(list.GetBounds().left, 0);
    EXPECT_EQ(list.GetBounds().top, 0);
    EXPECT_EQ(list.GetBounds().right, 440);
    EXPECT_EQ(list.GetBounds().bottom, 462);
    list.SetBounds(RECT { 20, 126, 460, 588 }, 0);
    EXPECT_EQ(list.GetBounds().left, 20);
    EXPECT_EQ(list.GetViewHeight(), 462);
}

TEST(TouchItem, TextsAreCutToTheirFieldWithoutSplittingASurrogatePair)
{
    TOUCH_ITEM row {};
    // The field has 128 units, one of them for the terminating zero, so 127 of the 200 remain.
    std::u16string longText(200, u'x');
    CopyText(row.text, longText.c_str());
    EXPECT_EQ(std::u16string(row.text), std::u16string(127, u'x'));
    // A pair that would straddle the end of rightText (31 characters) is left out whole.
    std::u16string pair = std::u16string(30, u'a') + u"\U0001F600";
    // The pair needs units 31 and 32 but only 31 fit. Cutting between them would leave half a
    // character, so the text ends after its 30 letters.
    CopyText(row.rightText, pair.c_str());
    EXPECT_EQ(std::u16string(row.rightText), std::u16string(30, u'a'));
    // A null source is accepted and means an empty text.
    CopyText(row.subText, nullptr);
    EXPECT_EQ(row.subText[0], 0);
}

} // namespace
} // namespace vq::test
