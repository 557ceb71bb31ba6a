// Text output measured, not compared with pictures: colours, backgrounds, extents, alignment,
// ellipsis, word breaking, UTF-16.
#include "support/font_canvas.h"
#include "gdi/font.h"

#include <string>

using vq::test::Canvas;

namespace {

// Each test draws through the GDI text calls on a new canvas, then judges the pixels by how they
// differ from white, so the canvas must be white before the drawing under test. In OPAQUE mode the
// green background turns the text cell into a measurable box; in TRANSPARENT mode the glyph ink
// alone shows. Expected widths come from GetTextExtentPoint32W or from the font's layout, so
// drawing is compared with measuring instead of with fixed glyph widths. Heights are fixed: a line
// is 20 pixels, the canvas's default font height.
constexpr COLORREF k_white = RGB(255, 255, 255);
// Must differ from white, or the background box would be invisible to cell() and lines_drawn().
constexpr COLORREF k_green = RGB(0, 200, 0);

// A canvas with a 20-pixel DejaVu Sans font selected, black text on a green OPAQUE background,
// so the background box of what DrawTextW drew is the exact text cell.
class TextCanvas : public vq::test::FontCanvas {
public:
    TextCanvas(int w, int h, int height = 20)
        : FontCanvas(w, h, height)
    {
        SetBkColor(dc(), k_green);
        SetBkMode(dc(), OPAQUE);
    }
    // The length goes in as UTF-16 units, so an embedded line feed or half of a surrogate pair is
    // measured too. A call that fails without writing leaves the zeroed size, giving 0.
    int extent(const std::u16string& s) const
    {
        SIZE size {};
        GetTextExtentPoint32W(dc(), s.c_str(), static_cast<int>(s.size()), &size);
        return size.cx;
    }
    // The bounds of everything not white: the background box in OPAQUE mode, the glyph ink alone
    // in TRANSPARENT mode. Two outputs without a clear between them merge into one box.
    RECT cell() const { return ink(k_white); }
    // Counts the changes from white to not white going down the column. Boxes on rows 0-19 and
    // 20-39 touch and count as 1; a white row between them would make 2.
    int lines_drawn(int x) const // background runs down column x
    {
        int n = 0;
        bool in = false;
        for (int y = 0; y < height(); ++y) {
            bool on = at(x, y) != k_white;
            n += on && !in ? 1 : 0;
            in = on;
        }
        return n;
    }
};

} // namespace

TEST(GdiText, GlyphsBlendTowardsTheTextColour)
{
    TextCanvas canvas(60, 30);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), RGB(255, 0, 0));
    ExtTextOutW(canvas.dc(), 2, 2, 0, nullptr, u"Wo", 2, nullptr);
    int exact = 0, partial = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            COLORREF c = canvas.at(x, y);
            if (c == k_white)
                continue;
            // Between white (255, 255, 255) and red (255, 0, 0) only green and blue change, and by
            // the same amount: half coverage gives about (255, 127, 127). Swapped channels or
            // separate coverage for each channel would break this.
            EXPECT_EQ(GetRValue(c), 255);
            EXPECT_EQ(GetGValue(c), GetBValue(c));
            exact += c == RGB(255, 0, 0) ? 1 : 0;
            partial += c != RGB(255, 0, 0) ? 1 : 0;
        }
    EXPECT_GT(exact, 10);
    EXPECT_GT(partial, 5); // anti-aliased edges
}

TEST(GdiText, OpaqueModeFillsTheCellTransparentDoesNot)
{
    TextCanvas canvas(100, 40);
    ExtTextOutW(canvas.dc(), 5, 7, 0, nullptr, u"ab", 2, nullptr);
    RECT cell = canvas.cell();
    EXPECT_EQ(cell.left, 5);
    EXPECT_EQ(cell.top, 7);
    // Right and bottom edges are exclusive, so the cell's width is exactly the measured extent.
    EXPECT_EQ(cell.right, 5 + canvas.extent(u"ab"));
    EXPECT_EQ(cell.bottom, 7 + 20);
    // The corner lies above the small "a", so it shows background and not ink.
    EXPECT_EQ(canvas.at(5, 7), k_green);
    // Without this the green box of the first output would still be at (5, 7) and the transparent
    // check would fail.
    canvas.clear(k_white);
    SetBkMode(canvas.dc(), TRANSPARENT);
    ExtTextOutW(canvas.dc(), 5, 7, 0, nullptr, u"ab", 2, nullptr);
    EXPECT_EQ(canvas.at(5, 7), k_white);
    EXPECT_GT(canvas.count_not(k_white), 0);
}

// The program's solid rectangle: an opaque, empty text output over the rectangle.
TEST(GdiText, EtoOpaqueWithNoTextFillsTheRectangle)
{
    TextCanvas canvas(10, 10);
    // ETO_OPAQUE has to fill even when the background mode is TRANSPARENT.
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT r { 2, 3, 6, 8 };
    EXPECT_TRUE(ExtTextOutW(canvas.dc(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
    // Exclusive edges: 6 - 2 = 4 columns by 8 - 3 = 5 rows.
    EXPECT_EQ(canvas.count_not(k_white), 4 * 5);
    EXPECT_EQ(canvas.cell().left, 2);
    EXPECT_EQ(canvas.cell().bottom, 8);
    EXPECT_EQ(GetBkColor(canvas.dc()), k_green);
    // A null string is accepted with a count of 0, as above, but not with characters promised.
    EXPECT_FALSE(ExtTextOutW(canvas.dc(), 0, 0, 0, nullptr, nullptr, 3, nullptr));
}

TEST(GdiText, EtoClippedKeepsInkInsideTheRectangle)
{
    TextCanvas canvas(100, 40);
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT r { 10, 10, 25, 20 };
    // The text starts left of and above the rectangle, and its cell, rows 5 to 25, passes both the
    // top at 10 and the bottom at 20, so there is ink to cut.
    ExtTextOutW(canvas.dc(), 5, 5, ETO_CLIPPED, &r, u"WWWW", 4, nullptr);
    RECT ink = canvas.cell();
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.right, 25);
    EXPECT_LE(ink.bottom, 20);
    EXPECT_GT(canvas.count_not(k_white), 0);
}

TEST(GdiText, ExtentIsTheSumOfTheAdvances)
{
    TextCanvas canvas(10, 10);
    const int a = canvas.extent(u"Anna"), b = canvas.extent(u" Smith");
    EXPECT_GT(a, 0);
    // Holds only while nothing is kerned or rounded across the join; the space belongs to the
    // second half.
    EXPECT_EQ(canvas.extent(u"Anna Smith"), a + b);
    EXPECT_GT(canvas.extent(u"WWW"), canvas.extent(u"iii"));
    // Starts at 1 so that the 0 below proves the call wrote the size.
    SIZE size { 1, 1 };
    EXPECT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"", 0, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), nullptr, 3, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(nullptr, u"a", 1, &size));
}

TEST(GdiText, SurrogatePairsAreOneCharacter)
{
    TextCanvas canvas(10, 10);
    // Measures code points directly, as a reference for the UTF-16 decoding behind the extent
    // call.
    auto* font = vq::gdi::lookup<vq::gdi::Font>(GetCurrentObject(canvas.dc(), OBJ_FONT));
    auto width = [font](std::u32string_view codes) { return font->layout(codes)->width; };
    const std::u16string pair = u"\U0001D400"; // one code point, two UTF-16 units
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_GT(width(U"\U0001D400"), 0);
    EXPECT_EQ(canvas.extent(pair), width(U"\U0001D400"));
    // A lone surrogate measures as the replacement character.
    EXPECT_EQ(canvas.extent(std::u16string(1, char16_t(0xD835))), width(U"\uFFFD"));
    // An unpaired low surrogate takes up one unit only: the "a" after it is still measured.
    EXPECT_EQ(canvas.extent(std::u16string(1, char16_t(0xDC00)) + u"a"), width(U"\uFFFDa"));
}

TEST(GdiDrawText, AlignmentPlacesTheCell)
{
    struct Case {
        UINT format;
        const char* name;
    } cases[] = { { DT_LEFT, "left" }, { DT_CENTER, "center" }, { DT_RIGHT, "right" } };
    const std::u16string text = u"Call";
    for (const Case& c : cases) {
        TextCanvas canvas(200, 60);
        // Set off from the canvas edges, so that an alignment ignoring the rectangle's left or top
        // shows.
        RECT r { 10, 5, 190, 55 };
        DrawTextW(canvas.dc(), text.c_str(), -1, &r, c.format | DT_SINGLELINE | DT_VCENTER);
        const int w = canvas.extent(text);
        RECT cell = canvas.cell();
        // The rectangle is 180 wide. For a text of 41 pixels the left edge would be 10, 10 + 139 /
        // 2 = 79, or 190 - 41 = 149.
        const int expected_left = c.format == DT_LEFT ? 10 : c.format == DT_CENTER ? 10 + (180 - w) / 2 : 190 - w;
        EXPECT_EQ(cell.left, expected_left) << c.name;
        EXPECT_EQ(cell.right, expected_left + w) << c.name;
        EXPECT_EQ(cell.top, 5 + (50 - 20) / 2) << c.name;
        EXPECT_EQ(cell.bottom - cell.top, 20) << c.name;
    }
}

TEST(GdiDrawText, EndEllipsisNeverOverflowsTheRectangle)
{
    const std::u16string text = u"Bartholomew Fitzgerald-Montgomery";
    // From ample room down to 3 and 0 pixels, too narrow even for the dots.
    for (int width : { 300, 120, 40, 12, 3, 0 }) {
        TextCanvas canvas(320, 30);
        SetBkMode(canvas.dc(), TRANSPARENT);
        RECT r { 4, 0, 4 + width, 30 };
        DrawTextW(canvas.dc(), text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        RECT ink = canvas.ink(k_white);
        // Nothing may be drawn at all in the narrowest cases, and an empty box has no edges to
        // check.
        if (ink.right > ink.left) {
            EXPECT_GE(ink.left, 4) << width;
            EXPECT_LE(ink.right, 4 + width) << width;
        }
    }
    // Too long: the drawn cell is the longest prefix plus "..." that fits.
    TextCanvas canvas(320, 30);
    RECT r { 0, 0, 120, 30 };
    DrawTextW(canvas.dc(), text.c_str(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    // The rectangle starts at 0 and the background is opaque, so the cell's right edge is the
    // width drawn.
    const int drawn = canvas.cell().right;
    EXPECT_LE(drawn, 120);
    std::u16string prefix;
    // Grows the prefix by one unit while it still fits with its dots. The whole text plus dots
    // must be wider than 120: substr stops at the end of the text, so otherwise the loop would not
    // finish.
    while (canvas.extent(text.substr(0, prefix.size() + 1) + u"...") <= 120)
        prefix = text.substr(0, prefix.size() + 1);
    EXPECT_EQ(drawn, canvas.extent(prefix + u"..."));
    // Text that fits is drawn whole, with no dots.
    canvas.clear(k_white);
    DrawTextW(canvas.dc(), u"Bart", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(canvas.cell().right, canvas.extent(u"Bart"));
}

TEST(GdiDrawText, WordBreakWrapsAtSpacesAndCutsAtTheBottom)
{
    TextCanvas canvas(200, 200);
    const std::u16string text = u"one two three four five six";
    // Two pixels of slack: enough for "one two", not for another word.
    const int width = canvas.extent(u"one two") + 2;
    // The bottom starts at 0 and is moved down to the measured height.
    RECT calc { 0, 0, width, 0 };
    const int height = DrawTextW(canvas.dc(), text.c_str(), -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(canvas.count_not(k_white), 0); // DT_CALCRECT draws nothing
    EXPECT_EQ(height, 4 * 20);               // "one two" / "three" / "four five" / "six"
    EXPECT_EQ(calc.bottom, 4 * 20);
    EXPECT_LE(calc.right, width);

    // Lines start at 0, 20 and 40, so the third has 10 of its 20 rows.
    RECT r { 0, 0, width, 50 }; // room for two and a half lines
    DrawTextW(canvas.dc(), text.c_str(), -1, &r, DT_WORDBREAK | DT_LEFT);
    EXPECT_LE(canvas.cell().bottom, 50);
    EXPECT_LE(canvas.cell().right, width);
    EXPECT_EQ(canvas.lines_drawn(1), 1); // the backgrounds touch: one run down the left edge
    EXPECT_EQ(canvas.cell().bottom, 50); // the third line is cut, not dropped
}

TEST(GdiDrawText, CenteredWrappedLinesAreEachCentred)
{
    TextCanvas canvas(300, 100);
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT r { 0, 0, 300, 100 };
    const std::u16string text = u"No Contacts to display.";
    DrawTextW(canvas.dc(), text.c_str(), -1, &r, DT_WORDBREAK | DT_CENTER);
    RECT ink = canvas.ink(k_white);
    const int slack_left = ink.left, slack_right = 300 - ink.right;
    // Side bearings and the halving of an odd remainder can shift the ink a few pixels off centre.
    EXPECT_LE(std::abs(slack_left - slack_right), 3);
    // The sentence fits in 300 pixels, so it must stay on one line.
    EXPECT_LE(ink.bottom, 20);
}

TEST(GdiDrawText, LongWordsBreakBetweenCharactersAndLineFeedsBreakLines)
{
    TextCanvas canvas(100, 200);
    const int width = canvas.extent(u"abcd");
    RECT calc { 0, 0, width, 0 };
    // Without spaces the word is cut by width: "abcd", "efgh", "ij".
    EXPECT_EQ(DrawTextW(canvas.dc(), u"abcdefghij", -1, &calc, DT_WORDBREAK | DT_CALCRECT), 3 * 20);
    RECT lines { 0, 0, 100, 0 };
    // A carriage return with its line feed is one break, not two.
    EXPECT_EQ(DrawTextW(canvas.dc(), u"a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * 20);
    RECT single { 0, 0, 100, 0 };
    // DT_SINGLELINE keeps the line feed from breaking, and it is measured as part of the line.
    EXPECT_EQ(DrawTextW(canvas.dc(), u"a\nb", -1, &single, DT_SINGLELINE | DT_CALCRECT), 20);
    EXPECT_EQ(single.right, canvas.extent(u"a\nb"));
}

TEST(GdiDrawText, BadArgumentsDrawNothing)
{
    TextCanvas canvas(20, 20);
    RECT r { 0, 0, 20, 20 };
    EXPECT_EQ(DrawTextW(canvas.dc(), nullptr, 4, &r, 0), 0);
    EXPECT_EQ(DrawTextW(canvas.dc(), u"x", 1, nullptr, 0), 0);
    EXPECT_EQ(DrawTextW(nullptr, u"x", 1, &r, 0), 0);
    // -1 asks for the terminator to be searched for; other negative counts are refused.
    EXPECT_EQ(DrawTextW(canvas.dc(), u"x", -5, &r, 0), 0);
    RECT inverted { 20, 20, 0, 0 };
    DrawTextW(canvas.dc(), u"xyz", -1, &inverted, DT_SINGLELINE);
    // The canvas is not cleared in between, so this covers every call above.
    EXPECT_EQ(canvas.count_not(k_white), 0);
}
