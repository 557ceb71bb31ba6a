// The letter panel driven by finger on the headless display: which cell a point is, what a
// release sends, the highlight following the finger, and alphabets longer than the grid.
#include "contact_store_fixture.h"

#include "common/Messages.h"
#include "contacts/ContactSearchCtrl.h"
#include "touchlist/TouchItem.h"

#include <fstream>

namespace {

constexpr WPARAM kChosen = MAKEWPARAM(ID_CONTACT_SEARCH, NC_LETTER_CHOSEN);

// The panel at the parent's top-left corner; the parent sits at y 100 on the screen.
class SearchStrip : public ContactStoreTest {
protected:
    void open(int width = 478, int height = 300)
    {
        EXPECT_NE(ContactSearch::Register(&skin, &language), 0);
        hwnd = ContactSearch::Create(parent, SW_SHOW, 0, 0, width, height);
        ASSERT_NE(hwnd, nullptr);
        pump();
    }
    void tap_at(int x, int y)
    {
        tap(x, 100 + y);
        pump();
    }
    HWND hwnd = nullptr;
};

struct TapCase {
    int x, y;
    LPARAM sent; // -1: nothing
};

TEST_F(SearchStrip, ReleaseSendsTheLetterUnderTheFinger)
{
    // 478 × 300: cells of 79 × 60; the last row holds Y and Z only.
    const TapCase cases[] = {
        { 10, 10, 0 },                      // A
        { 473, 10, 5 },                     // F, the last pixel of the sixth column
        { 475, 10, -1 },                    // the 4 pixels right of the grid
        { 477, 250, -1 }, { 10, 250, 24 },  // Y
        { 100, 250, 25 },                   // Z
        { 170, 250, -1 },                   // the four empty cells of the last row
        { 400, 290, -1 }, { 300, 130, 15 }, // P: column 3, row 2
    };
    open();
    for (const TapCase& c : cases) {
        notes.clear();
        tap_at(c.x, c.y);
        std::vector<Note> expected;
        if (c.sent >= 0)
            expected.push_back({ kChosen, c.sent });
        EXPECT_EQ(notes, expected) << c.x << "," << c.y;
    }
}

TEST_F(SearchStrip, PressOnASlideToBHighlightsAndSendsB)
{
    open();
    const COLORREF lit = skin.skin_contactsearch_cell_selected_color;
    HDC screen = GetDC(nullptr);
    auto corner = [&](int column) { return GetPixel(screen, column * 79 + 2, 100 + 2); }; // a corner no glyph covers
    press(40, 100 + 30);
    pump();
    EXPECT_EQ(corner(0), lit);
    move(120, 100 + 30);
    pump();
    EXPECT_NE(corner(0), lit);
    EXPECT_EQ(corner(1), lit);
    release(120, 100 + 30);
    pump();
    EXPECT_EQ(notes, (std::vector<Note> { { kChosen, 1 } }));
    EXPECT_NE(corner(1), lit); // the highlight goes with the finger
    ReleaseDC(nullptr, screen);
}

TEST_F(SearchStrip, ReleaseOutsideThePanelAfterACapturedPressSendsNothing)
{
    open();
    press(40, 100 + 30);
    pump();
    move(40, 100 + 400);
    pump();
    release(40, 100 + 400); // below the panel: row 6 of the captured coordinates
    pump();
    EXPECT_TRUE(notes.empty());
}

TEST_F(SearchStrip, ALongerAlphabetShowsOnlyTheFirstThirty)
{
    std::ofstream(m_dir.file("Long.vql")) << "lng_contactsearch_alphabet=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456\r\n";
    CopyText(settings.languageFilePath, u"\\Long.vql");
    ASSERT_TRUE(language.Load(settings));
    open();
    tap_at(473, 250); // the thirtieth cell
    EXPECT_EQ(notes, (std::vector<Note> { { kChosen, 29 } }));
    struct Grid {
        int x, y, letters, cell;
    };
    const Grid grid[] = {
        { 473, 299, 32, 29 }, { 474, 0, 32, -1 }, { 0, 300, 32, -1 }, { -1, 0, 32, -1 },
        { 0, -1, 32, -1 },    { 79, 0, 1, -1 },   { 78, 59, 1, 0 },
    };
    for (const Grid& g : grid)
        EXPECT_EQ(ContactSearch::CellAt(g.x, g.y, 79, 60, g.letters), g.cell) << g.x << "," << g.y;
}

} // namespace
