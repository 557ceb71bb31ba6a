// The popup menu: its layout arithmetic, its rows, and what taps, drags, keys, soft keys and the
// loss of activation send, as message sequences.
#include "popup_fixture.h"
#include "support/soft_keys.h"

#include "touchlist/KineticScroll.h"

#include <string>

using namespace vq::test;
using vq::popups::menu_layout;
using vq::popups::MenuLayout;

namespace {

constexpr int kMenuId = 7009;
constexpr int kFirstItem = 6000;
constexpr int kDisabled = 3; // the fourth entry cannot be chosen
constexpr int kSubmenu = 5;  // the sixth leads to a submenu

// `count` entries "Entry 0" ...: item ids 6000 and up.
MenuList make_menu(int count)
{
    MenuList menu;
    for (int i = 0; i < count; ++i) {
        // The label's last character is counted up from u'0', so it stays a digit for at most ten
        // entries.
        std::u16string text = u"Entry " + std::u16string(1, char16_t(u'0' + i));
        menu.Append(MenuList::MakeEntry(kMenuId, kFirstItem + i, text.c_str(), i != kDisabled, i == kSubmenu));
    }
    return menu;
}

// The choice as the owner gets it: menu id in the low word of WPARAM, item id in the high word,
// position in LPARAM. Entry 2 gives 7009 | 6002 << 16, and 2.
Expected result(int index)
{
    return { "owner", MSG_MENU_RESULT, k_posted | k_wparam | k_lparam,
             WPARAM(kMenuId) | WPARAM(kFirstItem + index) << 16, index };
}
// IDOK posted to the menu closes it. After result() in a sequence it also demands that order;
// alone it means closed without a choice.
const Expected kClosed = { "menu", WM_COMMAND, k_posted | k_wparam, IDOK, 0 };

} // namespace

// The list takes whole rows of 66 px, ends at the client's bottom and leaves at least 74 px above:
// a 20 px margin and the 54 px band. A height of 535 leaves 461 px, one short of seven rows, so
// six rows (396 px) start at 139. A width of 600 centres the 440 px list at 80.
TEST(MenuLayoutTable, RowsListAndBandAtTheBottom)
{
    struct Case {
        int width, height, entries, rows;
        RECT list, band;
    } cases[] = {
        { 480, 588, 9, 7, { 20, 126, 460, 588 }, { 20, 72, 460, 126 } },  // 8 rows (528) exceed 514
        { 480, 588, 2, 2, { 20, 456, 460, 588 }, { 20, 402, 460, 456 } }, // 132 tall, bottom-aligned
        { 480, 536, 9, 7, { 20, 74, 460, 536 }, { 20, 20, 460, 74 } },    // 462 just fits 536 - 74
        { 480, 535, 9, 6, { 20, 139, 460, 535 }, { 20, 85, 460, 139 } },
        { 600, 588, 1, 1, { 80, 522, 520, 588 }, { 80, 468, 520, 522 } },
        { 480, 588, 0, 0, { 20, 588, 460, 588 }, { 20, 534, 460, 588 } },
    };
    for (const Case& c : cases) {
        MenuLayout l = menu_layout(RECT { 0, 0, c.width, c.height }, c.entries);
        EXPECT_EQ(l.rows, c.rows) << c.height << " " << c.entries;
        EXPECT_TRUE(same(l.list, c.list)) << c.height << " " << c.entries;
        EXPECT_TRUE(same(l.band, c.band)) << c.height << " " << c.entries;
    }
}

class MenuTest : public PopupTest {
protected:
    // The popup has to exist before the layout is worked out, because the rows are placed in its
    // client area.
    void open(int entries)
    {
        menu = make_menu(entries);
        watch(ShowPopupMenu(owner, &menu, nullptr), "menu");
        layout = menu_layout(client(), entries);
    }
    // The middle of visible row `row`, in client coordinates.
    POINT row_point(int row) { return POINT { 240, layout.list.top + row * 66 + 33 }; }
    // Press and lift share one point, so the tap cannot become a drag. With nine entries in the
    // 536 px client the list starts at 74, and row 2 is tapped at 74 + 132 + 33 = 239.
    void tap_row(int row)
    {
        POINT p = row_point(row);
        down(p.x, p.y);
        up(p.x, p.y);
    }

    MenuList menu;
    MenuLayout layout {};
};

TEST_F(MenuTest, FillsTheWorkAreaAboveItsMenuBar)
{
    open(9);
    RECT r;
    GetWindowRect(popup, &r);
    EXPECT_TRUE(same(r, RECT { 0, 52, 480, 588 }));
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(FindWindowW(MENU_CTRL_CLASS, u"Velquin"), popup);
}

TEST_F(MenuTest, TappingAnEntryPostsItsResultThenCloses)
{
    struct Case {
        int row;
        std::vector<Expected> expected;
        bool stillOpen;
    } cases[] = {
        { 0, { result(0), kClosed }, false },
        { 2, { result(2), kClosed }, false },
        { kDisabled, {}, true },                            // a disabled entry sends nothing
        { kSubmenu, { result(kSubmenu), kClosed }, false }, // the owner opens the submenu itself
    };
    for (const Case& c : cases) {
        open(9);
        tap_row(c.row);
        OK_SEQUENCE(c.expected, ("row " + std::to_string(c.row)).c_str());
        EXPECT_EQ(IsWindowVisible(popup) != FALSE, c.stillOpen) << c.row;
    }
}

TEST_F(MenuTest, ADisabledEntryTappedStaysSelected)
{
    open(9);
    tap_row(kDisabled);
    key(VK_RETURN); // the selection is still the disabled entry: Enter chooses nothing
    OK_SEQUENCE({}, "enter on the disabled entry");
    // Down goes from entry 3 to entry 4. Had the tap left the selection on the first entry, entry
    // 1 would be chosen here.
    key(VK_DOWN);
    key(VK_RETURN);
    OK_SEQUENCE((std::vector<Expected> { result(kDisabled + 1), kClosed }), "the entry below it");
}

// A tap may wander 14 px across or down. 15 px below the middle of a 66 px row is still the same
// row, so the distance alone refuses it. The last case goes from y = 74 + 66 + 33 = 173 to 73, one
// pixel above the list, and that closes the menu.
TEST_F(MenuTest, ReleasesAwayFromThePress)
{
    struct Case {
        const char* what;
        int dx, dy; // from the press on row 1 to the release
        std::vector<Expected> expected;
    } cases[] = {
        { "14 px lower", 0, 14, { result(1), kClosed } },
        { "15 px lower", 0, 15, {} },
        { "15 px aside", 15, 0, {} },
        { "14 px aside", -14, 0, { result(1), kClosed } },
        { "above the list", 0, -100, { kClosed } },
    };
    for (const Case& c : cases) {
        open(9);
        POINT p = row_point(1);
        down(p.x, p.y);
        up(p.x + c.dx, p.y + c.dy);
        OK_SEQUENCE(c.expected, c.what);
    }
}

TEST_F(MenuTest, ADragEndingOutsideTheListClosesWithoutAResult)
{
    open(9);
    POINT p = row_point(3);
    down(p.x, p.y);
    advance(100);
    // 40 px is past the 14 px a tap may wander, so this is a drag; the next move takes it onto the
    // band, 30 px above the list.
    to(p.x, p.y - 40);
    to(p.x, layout.list.top - 30);
    up(p.x, layout.list.top - 30);
    OK_SEQUENCE({ kClosed }, "drag out of the list");
}

TEST_F(MenuTest, APressOutsideTheListIsIgnoredUntilItsRelease)
{
    open(2);
    down(240, layout.list.top - 10);    // on the band: no press of the list
    up(row_point(0).x, row_point(0).y); // lifted over a row: still no choice
    OK_SEQUENCE({}, "press outside, release on a row");
    // Both press and release are now outside the list, which closes the menu. With two entries the
    // band starts at 350, so this point is above the band as well.
    down(10, 10);
    up(10, 10);
    OK_SEQUENCE({ kClosed }, "a tap on the dimmed screen");
}

TEST_F(MenuTest, ADragScrollsTheRowsUnderTheFinger)
{
    open(9); // 7 rows in view, 2 more below
    POINT p = row_point(4);
    down(p.x, p.y);
    advance(1000); // slowly: no fling follows
    to(p.x, p.y - 66);
    up(p.x, p.y - 66);
    advance(100);
    OK_SEQUENCE({}, "the drag chooses nothing");
    tap_row(0); // now entry 1
    OK_SEQUENCE((std::vector<Expected> { result(1), kClosed }), "tap after the drag");
}

// Up stops at the first entry instead of wrapping. Five Downs reach the submenu entry at index 5,
// so the disabled entry at index 3 is a stop on the way; were it skipped, Right would act on index
// 6 and send nothing.
TEST_F(MenuTest, KeysSoftKeysAndActivation)
{
    struct Case {
        const char* what;
        std::vector<UINT> keys;
        std::vector<Expected> expected;
    } cases[] = {
        { "enter", { VK_RETURN }, { result(0), kClosed } },
        { "down down enter", { VK_DOWN, VK_DOWN, VK_RETURN }, { result(2), kClosed } },
        { "up at the top", { VK_UP, VK_RETURN }, { result(0), kClosed } },
        { "right without a submenu", { VK_RIGHT }, {} },
        { "right on the submenu entry",
          { VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT },
          { result(kSubmenu), kClosed } },
        { "left", { VK_LEFT }, { kClosed } },
        { "escape", { VK_ESCAPE }, { kClosed } },
    };
    for (const Case& c : cases) {
        open(9);
        for (UINT k : c.keys)
            key(k);
        OK_SEQUENCE(c.expected, c.what);
    }
}

TEST_F(MenuTest, SoftKeysCloseAndLabels)
{
    open(9);
    HWND bar = nullptr; // the top-level window that the menu owns
    // The bar is owned by the popup and is not its child, so the search walks the top-level
    // windows and stops at the first with that owner.
    for (HWND w = GetWindow(popup, GW_HWNDFIRST); w && !bar; w = GetWindow(w, GW_HWNDNEXT))
        if (GetWindow(w, GW_OWNER) == popup)
            bar = w;
    ASSERT_NE(bar, nullptr);
    struct Key {
        int index;
        LangKey text;
        bool shown;
    } keys[] = { { 0, lng_menu_sk1, false }, { 1, lng_menu_sk2, true } };
    for (const Key& k : keys) {
        const vq::test::SoftKey key = vq::test::soft_key(bar, k.index);
        EXPECT_EQ(key.text, std::u16string(language->Get(k.text))) << k.index;
        EXPECT_EQ(key.shown, k.shown) << k.index;
    }
    // The command posted by the test is recorded too and heads each sequence. After the left key
    // nothing follows and the menu stays; after the right one it closes.
    PostMessageW(popup, WM_COMMAND, IDM_SOFTKEY_LEFT, 0);
    pump();
    OK_SEQUENCE((std::vector<Expected> { { "menu", WM_COMMAND, k_posted | k_wparam, IDM_SOFTKEY_LEFT, 0 } }), "left");
    PostMessageW(popup, WM_COMMAND, IDM_SOFTKEY_RIGHT, 0);
    pump();
    OK_SEQUENCE((std::vector<Expected> { { "menu", WM_COMMAND, k_posted | k_wparam, IDM_SOFTKEY_RIGHT, 0 }, kClosed }),
                "right");
    EXPECT_FALSE(IsWindowVisible(popup));
}

TEST_F(MenuTest, LosingActivationClosesWithoutAResult)
{
    open(9);
    HWND other = bring_other_forward();
    OK_SEQUENCE({ kClosed }, "another window came forward");
    EXPECT_FALSE(IsWindowVisible(popup));
    DestroyWindow(other);
}

// menu_row() works from the list and the skin alone, so no popup is opened. Rows other than the
// submenu entry must hold null for both the image and its mask.
TEST_F(MenuTest, RowsCarryTheEntriesAndTheSubmenuMarker)
{
    MenuList m = make_menu(6);
    for (int i = 0; i < m.Count(); ++i) {
        TOUCH_ITEM row = vq::popups::menu_row(m, i, *skin);
        EXPECT_EQ(row.id, i);
        EXPECT_EQ(std::u16string(row.text), std::u16string(m.At(i).itemText));
        EXPECT_EQ(row.enabled, i == kDisabled ? 0 : 1);
        EXPECT_EQ(row.layout, LAYOUT_SINGLE);
        bool sub = i == kSubmenu;
        EXPECT_EQ(row.imagePosition, sub ? 2 : 0) << i;
        EXPECT_EQ(row.imageKind, sub ? 4 : 0) << i;
        EXPECT_EQ(row.image, sub ? skin->Bitmap(SkinBitmap::Menu_SubMenuIcon_Up) : nullptr) << i;
        EXPECT_EQ(row.selectedImageMask, sub ? skin->Bitmap(SkinBitmap::Menu_SubMenuIcon_Down_Mask) : nullptr) << i;
    }
}

TEST_F(MenuTest, PaintsTheBackgroundTheRowsAndTheBand)
{
    // A background of one colour: it shows above the band, the band image over it, the rows below.
    HDC screenDc = GetDC(nullptr);
    // Made from the screen's DC, because a bitmap compatible with a fresh memory DC would be
    // monochrome. The size matches the popup's client area.
    HBITMAP background = CreateCompatibleBitmap(screenDc, 480, 536);
    ReleaseDC(nullptr, screenDc);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, background);
    RECT all { 0, 0, 480, 536 };
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // A bitmap can be selected into only one DC at a time, so it is let go here before the menu
    // gets it.
    SelectObject(dc, old);
    DeleteDC(dc);

    menu = make_menu(2);
    watch(ShowPopupMenu(owner, &menu, background), "menu");
    layout = menu_layout(client(), 2);
    POINT top = screen(5, 5);
    // pixel() gives red first, unlike a COLORREF, so 10, 20, 30 reads as 0x0A141E.
    EXPECT_EQ(pixel(top.x, top.y), 0x0A141Eu) << "background";
    POINT side = screen(5, layout.list.top + 10);
    EXPECT_EQ(pixel(side.x, side.y), 0x0A141Eu) << "beside the list";
    // The selected first row shows the skin's selection bitmap at its left edge.
    POINT row = screen(layout.list.left + 1, layout.list.top + 33);
    EXPECT_NE(pixel(row.x, row.y), 0x0A141Eu) << "rows";
    // The popup was given the bitmap to paint with, so the window goes before the bitmap does.
    DestroyWindow(popup);
    DeleteObject(background);
}

TEST_F(MenuTest, ATapThatStopsAFastFlingChoosesNothing)
{
    open(9);
    POINT p = row_point(6);
    down(p.x, p.y);
    advance(10);
    to(p.x, p.y - 100); // -10 px/ms: the release starts a fling
    up(p.x, p.y - 100);
    tap_row(0); // before the first fling step
    OK_SEQUENCE({}, "the tap only stops the fling");
    EXPECT_TRUE(IsWindowVisible(popup));
    // KillTimer returns FALSE when the window has no timer with that id, so the call shows that
    // the tap already removed it.
    EXPECT_FALSE(KillTimer(popup, IDT_FLING)) << "the fling timer was stopped";
}
