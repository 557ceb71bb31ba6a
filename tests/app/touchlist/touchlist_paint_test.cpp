// Where a list's pixels land: text columns of every layout, the check cell, pictures, the
// drawing order of selected rows, separators, the scroll thumb and the owner paint.
#include "list_fixture.h"

#include "touchlist/ListControl.h"

#include <optional>

namespace vq::test {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Wide enough to overflow each column tested, so the painter has to cut it. The tall stems of the
// H also make its ink easy to tell from the dots of an ellipsis.
const std::u16string kLong(60, u'H');

// With inclusive edges a single pixel has left equal to right, and a width is right - left + 1.
struct Box {
    int left, top, right, bottom; // inclusive
};

// The bounding box of the pixels in [x0, x1) × [y0, y1) that differ from `background`.
std::optional<Box> ink(const Canvas& c, int x0, int y0, int x1, int y1, COLORREF background)
{
    // Stays empty if every pixel has the background colour, so callers check it before reading an
    // edge.
    std::optional<Box> box;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (c.at(x, y) != background) {
                // The first differing pixel seeds a box of one pixel, which the later ones widen.
                if (!box)
                    box = Box { x, y, x, y };
                box->left = std::min(box->left, x);
                box->right = std::max(box->right, x);
                box->top = std::min(box->top, y);
                box->bottom = std::max(box->bottom, y);
            }
    return box;
}

// One row at (0, 0, 480, 66) on black.
struct OneRow {
    // A null `style` means the test's own. A style passed in must outlive this object, as must its
    // bitmaps while painting. PaintRow gets its rectangle directly, so the list needs neither
    // bounds nor rows.
    explicit OneRow(const TOUCH_ITEM& row, bool selected = false, int mode = 0, const TouchListStyle* style = nullptr)
        : list(style ? *style : test.style)
    {
        list.SetSelectionMode(mode);
        list.PaintRow(canvas.dc(), RECT { 0, 0, 480, 66 }, row, selected);
    }
    // Has to be declared before `list`, whose initialiser may use its style.
    TestStyle test;
    TouchList list;
    Canvas canvas { 480, 66, kBlack };
};

// The values index the `fields` and `sizes` arrays in the test below, so their order must match
// those arrays.
enum Field { kText, kSub, kRight, kSubRight };

TEST(TouchListPaint, EveryTextStaysInItsColumnAndLine)
{
    // Text runs from 10 to 460. A picture or the check cell takes a 66 pixel square: on the left,
    // text starts at 76; on the right, it ends at 394. The right column is 130 wide, so 394 - 130
    // = 264, or 108 wide in multi-selection, 394 - 108 = 286. The left column ends 30 pixels
    // before it, at 234 or 256.
    struct Case {
        const char* what;
        int layout, imagePosition, mode;
        Field field;
        int left, right, top, bottom; // the text's rectangle
    } cases[] = {
        { "single", LAYOUT_SINGLE, 0, 0, kText, 10, 460, 0, 66 },
        { "single, picture left", LAYOUT_SINGLE, 1, 0, kText, 76, 460, 0, 66 },
        { "single, picture right", LAYOUT_SINGLE, 2, 0, kText, 10, 394, 0, 66 },
        { "two lines: text", LAYOUT_TWO_LINES, 0, 0, kText, 10, 460, 0, 33 },
        { "two lines: subText", LAYOUT_TWO_LINES, 0, 0, kSub, 10, 460, 33, 66 },
        { "two lines, multi-selection", LAYOUT_TWO_LINES, 0, 1, kText, 10, 394, 0, 33 },
        { "two lines right: subText", LAYOUT_TWO_LINES_RIGHT, 0, 0, kSub, 10, 300, 33, 66 },
        { "two lines right: subRightText", LAYOUT_TWO_LINES_RIGHT, 0, 0, kSubRight, 330, 460, 33, 66 },
        { "four texts: text", LAYOUT_FOUR_TEXTS, 0, 0, kText, 10, 300, 0, 33 },
        { "four texts: rightText", LAYOUT_FOUR_TEXTS, 0, 0, kRight, 330, 460, 0, 33 },
        { "four texts: subText", LAYOUT_FOUR_TEXTS, 0, 0, kSub, 10, 300, 33, 66 },
        { "four texts: subRightText", LAYOUT_FOUR_TEXTS, 0, 0, kSubRight, 330, 460, 33, 66 },
        { "four texts, picture left: text spans the row", LAYOUT_FOUR_TEXTS, 1, 0, kText, 76, 460, 0, 33 },
        { "four texts, picture right: text", LAYOUT_FOUR_TEXTS, 2, 0, kText, 10, 394, 0, 33 },
        { "four texts, picture right: rightText", LAYOUT_FOUR_TEXTS, 2, 0, kRight, 264, 394, 0, 33 },
        { "four texts, picture right: subText", LAYOUT_FOUR_TEXTS, 2, 0, kSub, 10, 234, 33, 66 },
        { "four texts, multi-selection: subRightText", LAYOUT_FOUR_TEXTS, 0, 1, kSubRight, 286, 394, 33, 66 },
        { "four texts, multi-selection: subText", LAYOUT_FOUR_TEXTS, 0, 1, kSub, 10, 256, 33, 66 },
    };
    for (const Case& c : cases) {
        // The other texts stay empty, so the ink found belongs to the field under test.
        TOUCH_ITEM row = make_row(u"", c.layout);
        row.imagePosition = c.imagePosition;
        row.imageKind = 1;
        WCHAR* fields[] = { row.text, row.subText, row.rightText, row.subRightText };
        std::size_t sizes[] = { 128, 64, 32, 32 };
        // Stops one short of the array so that the last unit is never overwritten: the fields of
        // 32 take 31 letters, the larger ones all 60.
        for (std::size_t i = 0; i < kLong.size() && i + 1 < sizes[c.field]; ++i)
            fields[c.field][i] = kLong[i];
        OneRow r(row, false, c.mode);
        auto box = ink(r.canvas, 0, 0, 480, 65, kBlack);
        ASSERT_TRUE(box) << c.what;
        // A long text fills its column up to the ellipsis: it starts and ends near the edges.
        EXPECT_GE(box->left, c.left) << c.what;
        // The slack of 18 pixels allows for the space that remains when another whole letter would
        // not fit, and for the blank edge of the first H.
        EXPECT_LE(box->left, c.left + 18) << c.what;
        EXPECT_LT(box->right, c.right) << c.what;
        EXPECT_GE(box->right, c.right - 18) << c.what;
        EXPECT_GE(box->top, c.top) << c.what;
        EXPECT_LT(box->bottom, c.bottom) << c.what;
    }
}

TEST(TouchListPaint, ALongTextEndsInAnEllipsisOnOneLine)
{
    TOUCH_ITEM row = make_row(kLong);
    OneRow r(row);
    // Again without the separator line, which would stretch the box to both sides of the row.
    auto box = ink(r.canvas, 0, 0, 480, 65, kBlack);
    ASSERT_TRUE(box);
    // The last inked columns are the dots: low and short, where an H would stand tall.
    auto dots = ink(r.canvas, box->right - 1, 0, box->right + 1, 65, kBlack);
    // The first two inked columns belong to the left stem of the first H and give the full letter
    // height to compare the dots with.
    auto stem = ink(r.canvas, box->left, 0, box->left + 2, 65, kBlack);
    ASSERT_TRUE(dots && stem);
    // The edges are inclusive, so a difference of 4 means at most five lines of pixels for the
    // dots.
    EXPECT_LE(dots->bottom - dots->top, 4);
    EXPECT_GE(stem->bottom - stem->top, 10);
    EXPECT_EQ(dots->bottom, stem->bottom); // on the baseline
    EXPECT_LT(box->bottom - box->top, 33); // one line, no wrapping
}

TEST(TouchListPaint, TheCheckCellSitsLeftOfTheScrollBarStrip)
{
    // Cell (404, 0, 470, 66) shrunk by 7 on every side.
    HBITMAP red = make_bitmap(4, 4, kRed), green = make_bitmap(4, 4, kGreen), mask = make_bitmap(4, 4, kBlack);
    // The cell shrunk by 7 covers x 411 to 462 and y 7 to 58, which is 52 pixels square. The
    // bitmaps are 4 by 4 and must be stretched to fill it; their all-black mask lets the whole
    // picture show.
    struct Case {
        const char* what;
        int checked;
        bool bitmaps, selected;
        // An empty value differs from black: it means whatever lies behind the cell, which depends
        // on the selection.
        std::optional<COLORREF> cell; // none: the background shows
    } cases[] = {
        { "checked, no bitmaps: a solid square", 1, false, false, kChecked },
        { "unchecked, no bitmaps: nothing", 0, false, false, std::nullopt },
        { "checked bitmap", 1, true, false, kRed },
        { "unchecked bitmap", 0, true, false, kGreen },
        { "selected and checked: over the selected background", 1, false, true, kChecked },
    };
    for (const Case& c : cases) {
        // Made anew for each case, so bitmaps set for one do not reach the next. It lives until
        // the end of the loop body, longer than the row that uses it.
        TestStyle test;
        if (c.bitmaps) {
            test.style.checkedBitmap = red;
            test.style.checkedMask = mask;
            test.style.uncheckedBitmap = green;
            test.style.uncheckedMask = mask;
        }
        TOUCH_ITEM row = make_row(u"");
        row.checked = c.checked;
        // Selection mode 1 is what gives the row its check cell.
        OneRow r(row, c.selected, 1, &test.style);
        COLORREF around = c.selected ? kSelected : kBlack;
        COLORREF inside = c.cell.value_or(around);
        // Two opposite corners and a point near the middle of the square, all of which must have
        // the cell's colour.
        for (auto [x, y] : { std::pair { 411, 7 }, { 462, 58 }, { 436, 30 } })
            EXPECT_EQ(r.canvas.at(x, y), inside) << c.what << " at " << x << "," << y;
        // One pixel beyond each of the four sides, so a square that is off by a single pixel fails
        // here or at the corners.
        for (auto [x, y] : { std::pair { 410, 30 }, { 463, 30 }, { 436, 6 }, { 436, 59 } })
            EXPECT_EQ(r.canvas.at(x, y), around) << c.what << " at " << x << "," << y;
    }
    // Deleted after the loop, as the cases share these bitmaps.
    DeleteObject(red);
    DeleteObject(green);
    DeleteObject(mask);
}

TEST(TouchListPaint, PicturesLandInTheirFrameAndUseTheSelectedImageByKind)
{
    HBITMAP red = make_bitmap(4, 4, kRed), green = make_bitmap(4, 4, kGreen), mask = make_bitmap(4, 4, kBlack);
    // The picture's square is 66 wide and starts at 0, or at 470 - 66 = 404 on the right. Shrunk
    // by 5 it gives the frame at 5 or 409, and by 2 more the picture at 7 or 411.
    struct Case {
        const char* what;
        // On a selected row, kinds 2 and 4 switch to the selected image, while 1 and 3 keep the
        // normal one. On an unselected row the normal one is used.
        int position, kind;
        bool selected;
        COLORREF picture;
        int frameLeft, pictureLeft; // F = square shrunk by 5, P = F shrunk by 2
    } cases[] = {
        { "left, stretched", 1, 1, false, kRed, 5, 7 },
        { "right, stretched", 2, 1, false, kRed, 409, 411 },
        { "kind 2 unselected", 1, 2, false, kRed, 5, 7 },
        { "kind 2 selected: the selected image", 1, 2, true, kGreen, 5, 7 },
        { "kind 1 selected: the image", 1, 1, true, kRed, 5, 7 },
        { "kind 3 selected: the image, masked", 2, 3, true, kRed, 409, 411 },
        { "kind 4 selected: the selected pair", 2, 4, true, kGreen, 409, 411 },
        { "kind 4 unselected", 2, 4, false, kRed, 409, 411 },
    };
    for (const Case& c : cases) {
        TOUCH_ITEM row = make_row(u"");
        row.imagePosition = c.position;
        row.imageKind = c.kind;
        row.imageFrame = 1;
        // Both pictures are set in every case and differ in colour, so choosing the wrong one
        // shows at once.
        row.image = red;
        row.imageMask = mask;
        row.selectedImage = green;
        row.selectedImageMask = mask;
        OneRow r(row, c.selected);
        int p = c.pictureLeft;
        // This and the next check are opposite corners of the picture, so a bitmap drawn at its
        // own 4 by 4 size would fail the second.
        EXPECT_EQ(r.canvas.at(p, 7), c.picture) << c.what;
        EXPECT_EQ(r.canvas.at(p + 51, 58), c.picture) << c.what; // P is 52 pixels square
        EXPECT_EQ(r.canvas.at(p - 1, 30), kImageBack) << c.what; // inside the frame
        EXPECT_EQ(r.canvas.at(c.frameLeft, 30), kImageBorder) << c.what;
        // Just outside the frame the row's own background must be untouched, selected or not.
        EXPECT_EQ(r.canvas.at(c.frameLeft - 1, 30), c.selected ? kSelected : kBlack) << c.what;
    }
    DeleteObject(red);
    DeleteObject(green);
    DeleteObject(mask);
}

TEST(TouchListPaint, TextColoursFollowSelectionAndTheEnabledFlag)
{
    // Being disabled outranks being selected for the text colour, but the background still follows
    // the selection.
    struct Case {
        const char* what;
        bool selected;
        int enabled;
        COLORREF first, second, background;
    } cases[] = {
        { "normal", false, 1, kPrimary, kSecondary, kBlack },
        { "disabled", false, 0, kDisabled, kDisabled, kBlack },
        { "selected", true, 1, kSelectedText, kSelectedText, kSelected },
        { "selected and disabled", true, 0, kDisabled, kDisabled, kSelected },
    };
    for (const Case& c : cases) {
        // Capital H has straight stems, which gives pixels in the pure text colour; the search
        // below accepts no blended shades.
        TOUCH_ITEM row = make_row(u"HHHH", LAYOUT_TWO_LINES);
        CopyText(row.subText, u"HHHH");
        row.enabled = c.enabled;
        OneRow r(row, c.selected);
        // Looks for at least one pixel of exactly this colour in the left 200 columns of the given
        // lines, where both short texts start.
        auto has = [&](int y0, int y1, COLORREF colour) {
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < 200; ++x)
                    if (r.canvas.at(x, y) == colour)
                        return true;
            return false;
        };
        EXPECT_TRUE(has(0, 33, c.first)) << c.what;
        EXPECT_TRUE(has(33, 65, c.second)) << c.what;
        EXPECT_EQ(r.canvas.at(475, 2), c.background) << c.what; // the whole row, scroll strip too
        // Each text colour that the case does not expect must be missing from both lines.
        for (COLORREF other : { kPrimary, kSecondary, kSelectedText, kDisabled })
            if (other != c.first && other != c.second) {
                EXPECT_FALSE(has(0, 65, other)) << c.what;
            }
    }
}

TEST(TouchListPaint, TheSeparatorIsTheRowsLastLine)
{
    // The line must be drawn over the selected background too, and reach both edges, under the
    // strip of the scroll bar included.
    for (bool selected : { false, true }) {
        OneRow r(make_row(u""), selected);
        EXPECT_EQ(r.canvas.at(0, 65), kSeparator);
        EXPECT_EQ(r.canvas.at(479, 65), kSeparator);
        EXPECT_NE(r.canvas.at(240, 64), kSeparator);
    }
}

TEST(TouchListPaint, TheSelectedBitmapIsTiledFromTheRowsCorner)
{
    TestStyle test;
    // The list does not delete the style's bitmap here; the test does so itself once the last row
    // is painted.
    test.style.selectedBitmap = make_bitmap(4, 4, kGreen);
    OneRow r(make_row(u""), true, 0, &test.style);
    EXPECT_EQ(r.canvas.at(0, 0), kGreen);
    // The far corner lies well beyond a single 4 by 4 copy, so the pattern must have been repeated
    // across the row and down to the line above the separator.
    EXPECT_EQ(r.canvas.at(479, 64), kGreen);
    DeleteObject(test.style.selectedBitmap);
}

TEST(TouchListPaint, ScrollThumbStaysInItsTrack)
{
    // A 480 × 396 view; the track is 392 pixels from y 2, in x 470 to 477.
    struct Case {
        int rows, offset;
        std::optional<std::pair<int, int>> thumb; // first and last row of pixels
    } cases[] = {
        { 6, 0, std::nullopt },        // content exactly as tall as the view
        { 12, 0, { { 2, 197 } } },     // twice the view: half the track
        { 12, 396, { { 198, 393 } } }, // at the end: 2 pixels above the bottom
        // 392 / (66000 / 396) = 2 pixels, too short to see or to touch: the thumb keeps 24.
        { 1000, 0, { { 2, 25 } } },
        { 1000, 32802, { { 186, 209 } } },
        { 1000, 65604, { { 370, 393 } } },
        { 10000, 0, { { 2, 25 } } }, // 392 / (660000 / 396) = 0 pixels
        { 10000, 659604, { { 370, 393 } } },
    };
    for (const Case& c : cases) {
        TestStyle test;
        TouchList list(test.style);
        list.SetBounds(RECT { 0, 0, 480, 396 }, 0);
        for (int i = 0; i < c.rows; ++i)
            list.AddItem(make_row(u"row"));
        list.Scroll(c.offset, true);
        // The offsets are the exact ends or middle of the range, so a clamped one would make the
        // expected thumb wrong.
        ASSERT_EQ(list.GetScrollOffset(), c.offset);
        Canvas canvas(480, 396, kBlack);
        list.Paint(canvas.dc());
        // Keeps the first line with the thumb's colour and moves the last one down. It stays empty
        // if there is no thumb, which is what content that fits the view must give.
        std::optional<std::pair<int, int>> found;
        for (int y = 0; y < 396; ++y)
            if (canvas.at(474, y) == kThumb)
                found = std::pair { found ? found->first : y, y };
        EXPECT_EQ(found, c.thumb) << c.rows << " rows at " << c.offset;
        if (found) {
            // The thumb is eight pixels wide, x 470 to 477, and the columns on both sides must be
            // free of it.
            EXPECT_EQ(canvas.at(470, found->first), kThumb);
            EXPECT_EQ(canvas.at(477, found->first), kThumb);
            EXPECT_NE(canvas.at(469, found->first), kThumb);
            EXPECT_NE(canvas.at(478, found->first), kThumb);
        }
    }
}

TEST(TouchListPaint, OnlyTheRowsInViewArePaintedFromTheOffset)
{
    TestStyle test;
    TouchList list(test.style);
    // The offset of 33 set below is half a row, so a row is cut at the top edge and another at the
    // bottom one. Row 0 starts at 100 - 33 = 67, above the bounds.
    list.SetBounds(RECT { 0, 100, 480, 232 }, 0); // two rows tall, 100 pixels down the canvas
    for (int i = 0; i < 10; ++i)
        list.AddItem(make_row(u""));
    list.Scroll(33, true);
    Canvas canvas(480, 300, kRed);
    list.PaintRows(canvas.dc());
    // Row 0's separator lands at 100 - 33 + 65; row 3 starts at 100 - 33 + 198 and is painted
    // whole, being the first below the view is row 4, which is not.
    EXPECT_EQ(canvas.at(0, 132), kSeparator);
    EXPECT_EQ(canvas.at(0, 198), kSeparator);
    // The last line of row 2, at 67 + 3 * 66 - 1. The bounds end at 232, so a row that is partly
    // in view is painted whole and PaintRows does not cut it off there; a caller has to clip or
    // paint over what sticks out.
    EXPECT_EQ(canvas.at(0, 264), kSeparator);
    EXPECT_EQ(canvas.at(0, 266), kRed);
    EXPECT_EQ(canvas.at(0, 30), kRed);
}

TEST(ListControlPaint, AnEmptyListShowsItsTextCentredInTheUpperPart)
{
    TestStyle test;
    TouchList list(test.style);
    list.SetBounds(RECT { 0, 0, 480, 396 }, 0);
    // Red on purpose: a pixel that the control leaves unpainted differs from black, counts as ink
    // and pushes the box past its limits.
    Canvas canvas(480, 396, kRed);
    PaintListControl(canvas.dc(), RECT { 0, 0, 480, 396 }, list, false, u"No Contacts to display.");
    auto box = ink(canvas, 0, 0, 480, 396, kBlack);
    ASSERT_TRUE(box);
    EXPECT_GE(box->left, 10);
    EXPECT_LT(box->right, 470);
    // The mean of the inclusive edges may be up to 3 pixels off the middle of the view, since the
    // blank space around the outer letters is not ink.
    EXPECT_NEAR((box->left + box->right) / 2.0, 240, 3);
    EXPECT_GE(box->top, 50);
    EXPECT_LT(box->bottom, 90);

    list.AddItem(make_row(u""));
    Canvas withRows(480, 396, kRed);
    PaintListControl(withRows.dc(), RECT { 0, 0, 480, 396 }, list, false, u"No Contacts to display.");
    // Starts below the first row, which is selected by the append and has its own background. The
    // rest must be plain black: the text has gone, and one row needs no scroll thumb.
    EXPECT_FALSE(ink(withRows, 0, 66, 480, 396, kBlack));
}

TEST(ListControlPaint, TheSelectionGradientOnlyInMultiSelectionOfListsThatHaveIt)
{
    // The selection colour needs both conditions: the list has the gradient and its mode is 1.
    // Either one alone gives the normal colour.
    struct Case {
        bool selectionGradient;
        int mode;
        COLORREF expected;
    } cases[] = { { true, 1, kSelectionTop }, { true, 0, kTop }, { false, 1, kTop } };
    for (const Case& c : cases) {
        TestStyle test;
        TouchList list(test.style);
        list.SetBounds(RECT { 0, 0, 480, 396 }, 0);
        list.SetSelectionMode(c.mode);
        Canvas canvas(480, 396, kRed);
        // The list is empty here, and a null text is accepted and leaves the background alone to
        // be measured.
        PaintListControl(canvas.dc(), RECT { 0, 0, 480, 396 }, list, c.selectionGradient, nullptr);
        EXPECT_EQ(canvas.at(240, 200), c.expected);
    }
}

} // namespace
} // namespace vq::test
