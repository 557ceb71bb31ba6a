// The main form: creation and size above the menu bar, the layout table, tab switching by
// message, touch and slide, the header buttons, the popups, painting, activation and destruction.
#include "main_form_fixture.h"

#include "common/Messages.h"
#include "contacts/ContactOps.h"
#include "contacts/ListCategoriesCtrl.h"
#include "contacts/ListContactsCtrl.h"
#include "support/contact_store.h"
#include "support/soft_keys.h"

#include <platform/pim.h>

#include <string>

namespace {

// COLORREF keeps red in the low byte, while the fixture's pixel() gives 0xRRGGBB, so red and blue
// change places before the two can be compared. RGB(0x12, 0x34, 0x56) is stored as 0x563412 and
// comes out as 0x123456.
std::uint32_t xrgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Index 0 is the left key and 1 the right one, as the tests' left and right columns use them.
std::u16string soft_key(HWND bar, int index) { return vq::test::soft_key_caption(bar, index); }

// RECT has no operator== of its own, so the four edges are compared one by one.
bool same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// The header takes the top 60 pixels and the tab strip the bottom 80, so the strip starts at 536 -
// 80 = 456 and the list fills 60 to 456. Search and filter also start at 60 and lie over the upper
// part of the list rather than pushing it down. Tab cells are 120 wide, which puts the calls tab,
// the fourth, at 3 * 120 = 360.
TEST(MainFormLayoutTable, RectanglesOfA480By536Client)
{
    MainFormLayout l = compute_layout(RECT { 0, 0, 480, 536 });
    struct Row {
        const char* name;
        RECT actual, expected;
    } rows[] = {
        { "header", l.headerRect, { 0, 0, 480, 60 } },
        { "left", l.leftButtonRect, { 0, 0, 60, 60 } },
        { "right", l.rightButtonRect, { 420, 0, 480, 60 } },
        { "title", l.titleRect, { 60, 0, 420, 60 } },
        { "list", l.listRect, { 0, 60, 480, 456 } },
        { "search", l.searchRect, { 0, 60, 480, 296 } },
        { "filter", l.filterRect, { 0, 60, 480, 150 } },
        { "strip", l.tabStripRect, { 0, 456, 480, 536 } },
        { "contacts tab", l.tabRect[TAB_CONTACTS], { 0, 456, 120, 536 } },
        { "calls tab", l.tabRect[TAB_CALLS], { 360, 456, 480, 536 } },
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name tells
    // which rectangle was wrong.
    for (const Row& r : rows)
        EXPECT_TRUE(same(r.actual, r.expected)) << r.name;
}

// The strip spans the full 600 pixels and keeps its height, 700 - 80 = 620, but the cells stay 120
// wide, so the last one still ends at 480 and the 120 pixels after it belong to no tab. The right
// header button is tied to the right edge instead: 600 - 60 = 540.
TEST(MainFormLayoutTable, AWiderScreenStretchesTheStripButNotTheCells)
{
    MainFormLayout l = compute_layout(RECT { 0, 0, 600, 700 });
    EXPECT_TRUE(same(l.tabStripRect, RECT { 0, 620, 600, 700 }));
    EXPECT_TRUE(same(l.tabRect[TAB_CALLS], RECT { 360, 620, 480, 700 }));
    EXPECT_TRUE(same(l.rightButtonRect, RECT { 540, 0, 600, 60 }));
}

// An empty line means the contacts tab, but a line that holds no known switch gives -1, even a
// single space. The match is case-sensitive and needs the dash, yet ignores what stands around it,
// so "-simple" counts as "-sim". With two switches the order of the table decides and not their
// order in the line: "-calls -sim" gives the SIM tab.
TEST(CommandLine, SwitchesInTableOrderBySubstring)
{
    struct Case {
        const char16_t* line;
        int tab;
    } cases[] = {
        { u"", TAB_CONTACTS },
        { u"-contacts", TAB_CONTACTS },
        { u"-sim", TAB_SIM },
        { u"-favorites", TAB_FAVORITES },
        { u"-calls", TAB_CALLS },
        { u"-calls -sim", TAB_SIM },
        { u"-CALLS", -1 },
        { u"-simple", TAB_SIM },
        { u"x-callsy", TAB_CALLS },
        { u"calls", -1 },
        { u" ", -1 },
    };
    // The char16_t text is copied into a narrow string just for the failure message, which works
    // because every case is plain ASCII.
    for (const Case& c : cases)
        EXPECT_EQ(TabFromCommandLine(c.line), c.tab)
            << std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line));
}

// Checks the whole start-up path in one go: registry settings, command line, window, menu bar and
// the loaded skin and language.
TEST_F(MainFormTest, OpensAboveTheMenuBarOnTheTabOfItsCommandLine)
{
    settings(u"Default", u"English");
    HWND hwnd = open(u"-favorites");
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(FindWindowW(u"MainForm", u"Velquin"), hwnd);
    EXPECT_EQ(GetCurrentTab(), TAB_FAVORITES);
    RECT window, bar;
    GetWindowRect(hwnd, &window);
    ASSERT_NE(GetMainMenuBar(), nullptr);
    GetWindowRect(GetMainMenuBar(), &bar);
    // The form must end exactly where the menu bar begins; a gap or an overlap of one pixel fails
    // here.
    EXPECT_EQ(window.bottom, bar.top);
    RECT client;
    GetClientRect(hwnd, &client);
    // 536 is the client height the layout test above works with, so its rectangles hold for the
    // form opened here too.
    EXPECT_EQ(client.bottom - client.top, 536);
    EXPECT_EQ(soft_key(GetMainMenuBar(), 0), u"More");
    EXPECT_EQ(soft_key(GetMainMenuBar(), 1), u"Menu");
    ASSERT_NE(GetSkinResources(), nullptr);
    ASSERT_NE(GetLanguageStrings(), nullptr);
    // The folder is built from the CurrentSkin value written by settings() and ends in a
    // backslash.
    EXPECT_EQ(std::u16string(GetAppSettings()->skinFolder), u"\\Program Files\\Velquin\\Skin\\Default\\");
}

// The captions are compared with the loaded string table instead of literals, so the test does not
// depend on the wording of the translation.
TEST_F(MainFormTest, SoftKeysFollowTheTabInTheChosenLanguage)
{
    settings(u"Default", u"Deutsch");
    open();
    const LanguageStrings& text = *GetLanguageStrings();
    struct Case {
        int tab;
        // Contacts comes last on purpose: its captions are the ones expected to be left standing
        // when an unknown tab is selected after the loop.
        LangKey left, right;
    } cases[] = {
        { TAB_SIM, lng_menu_main_sim_sk1, lng_menu_main_sim_sk2 },
        { TAB_CALLS, lng_menu_main_calls_sk1, lng_menu_main_calls_sk2 },
        { TAB_CONTACTS, lng_menu_main_contacts_sk1, lng_menu_main_contacts_sk2 },
    };
    for (const Case& c : cases) {
        SelectTab(c.tab);
        EXPECT_EQ(soft_key(GetMainMenuBar(), 0), text.Get(c.left)) << c.tab;
        EXPECT_EQ(soft_key(GetMainMenuBar(), 1), text.Get(c.right)) << c.tab;
    }
    // Both sides of the checks in the loop come from the same table, so they would also pass if
    // English had been loaded instead. This line is what proves that the German table is in force.
    EXPECT_NE(std::u16string(text.Get(lng_menu_main_sim_sk1)), u"Call"); // the translation, not English
    SelectTab(7);                                                        // no such tab: captions stay
    EXPECT_EQ(GetCurrentTab(), 7);
    EXPECT_EQ(soft_key(GetMainMenuBar(), 0), text.Get(lng_menu_main_contacts_sk1));
}

// In wParam 1 steps to the next tab, 2 to the previous one, and 0 goes to the tab numbered in
// lParam; 3 is no known step and leaves the tab alone. Stepping stops at both ends: next from
// calls stays on calls, previous from contacts stays on contacts.
TEST_F(MainFormTest, SelectTabMessageMovesWithoutWrapping)
{
    settings(u"Default", u"English");
    HWND hwnd = open();
    struct Case {
        int from;
        WPARAM how;
        LPARAM tab;
        int to;
    } cases[] = {
        { TAB_CALLS, 1, 0, TAB_CALLS },   { TAB_CONTACTS, 2, 0, TAB_CONTACTS }, { TAB_SIM, 1, 0, TAB_FAVORITES },
        { TAB_FAVORITES, 2, 0, TAB_SIM }, { TAB_CONTACTS, 0, 3, TAB_CALLS },    { TAB_SIM, 3, 0, TAB_SIM },
    };
    for (const Case& c : cases) {
        // Each case sets its own starting tab, so none depends on where the one before it ended.
        SelectTab(c.from);
        SendMessageW(hwnd, MSG_SELECT_TAB, c.how, c.tab);
        EXPECT_EQ(GetCurrentTab(), c.to) << c.from << " " << c.how;
    }
}

TEST_F(MainFormTest, TabsChangeOnTouchAndWhileSliding)
{
    settings(u"Default", u"English");
    open();
    // Points in the tabs' cells, in screen pixels: the form's client area starts 52 pixels down.
    auto cell = [](int tab) { return TabCellRect(RECT { 0, 0, 480, 536 }, tab, false); };
    // The vertical middle of the cells, moved from client to screen coordinates. Only y needs the
    // offset; the x values are used as they are.
    const int y = 52 + (cell(TAB_SIM).top + cell(TAB_SIM).bottom) / 2;
    // The tab changes on the press itself, unlike the header buttons, which wait for the release.
    press(cell(TAB_SIM).left + 10, y);
    EXPECT_EQ(GetCurrentTab(), TAB_SIM); // before the finger lifts
    move(cell(TAB_FAVORITES).left + 10, y);
    EXPECT_EQ(GetCurrentTab(), TAB_FAVORITES);
    // Ten pixels inside the right edge of the last cell, so the far end of the strip is covered as
    // well.
    move(cell(TAB_CALLS).right - 10, y);
    EXPECT_EQ(GetCurrentTab(), TAB_CALLS);
    release(cell(TAB_CALLS).right - 10, y);
    EXPECT_EQ(GetCurrentTab(), TAB_CALLS);
    move(cell(TAB_CONTACTS).left + 10, y); // no button down: sliding does nothing
    EXPECT_EQ(GetCurrentTab(), TAB_CALLS);
}

// A header button is armed while the finger is down on it, disarmed when the finger leaves and
// armed again when it comes back. Only a release while armed carries out its action.
TEST_F(MainFormTest, HeaderButtonsActOnReleaseInsideAndFollowTheFinger)
{
    settings(u"Default", u"English");
    open();
    MainFormState& form = main_form();
    // The middle of the 60 pixel header, 82 on the screen. At this height x = 30 hits the left
    // button, 240 the title and 450 the right button.
    const int header = 52 + 30;
    tap(450, header); // search, contacts tab
    EXPECT_TRUE(form.searchShown);
    tap(240, header); // categories: closes the search strip
    EXPECT_TRUE(form.categoriesShown);
    EXPECT_FALSE(form.searchShown);
    // The exclusion works both ways: opening the search closes the categories list again.
    tap(450, header);
    EXPECT_TRUE(form.searchShown);
    EXPECT_FALSE(form.categoriesShown);

    press(30, header); // new contact
    EXPECT_TRUE(form.armed[BTN_NEW_CONTACT]);
    // On the screen y = 300 is 248 in the client area, well below the header, so the finger has
    // left the button.
    move(200, 300);
    EXPECT_FALSE(form.armed[BTN_NEW_CONTACT]);
    move(30, header); // back onto it
    EXPECT_TRUE(form.armed[BTN_NEW_CONTACT]);
    move(200, 300);
    release(200, 300);
    // A release outside must still clear everything the press set up. If the capture were kept,
    // the form would go on receiving touches meant for other windows.
    EXPECT_FALSE(form.armed[BTN_NEW_CONTACT]);
    EXPECT_FALSE(form.pointerDown);
    EXPECT_EQ(GetCapture(), nullptr);

    // The search strip is still open at this point, so the check after the loop also shows that
    // the tab switch closed it.
    SelectTab(TAB_FAVORITES); // no header buttons here
    for (int x : { 30, 240, 450 }) {
        press(x, header);
        // The armed flags are read between press and release, because a release clears them and
        // would hide a button that had wrongly been armed.
        for (bool armed : form.armed)
            EXPECT_FALSE(armed) << x;
        release(x, header);
    }
    EXPECT_FALSE(form.searchShown || form.filterShown || form.categoriesShown);

    // The same right-hand button that opens the search on the contacts tab opens the filter here.
    SelectTab(TAB_CALLS);
    tap(450, header);
    EXPECT_TRUE(form.filterShown);
    SelectTab(TAB_SIM); // a tab switch closes every popup
    EXPECT_FALSE(form.filterShown);
}

// The menus of selected entries carry the same menuId as the main menu of their tab, so an entry's
// itemId is needed to tell what was chosen.
TEST_F(MainFormTest, MenusHoldTheirEntriesInTheLanguageOfTheStart)
{
    settings(u"Default", u"English");
    open();
    const MainFormState& form = main_form();
    struct Case {
        const MenuList* menu;
        int count;
        int menuId;
        int submenuAt; // -1: none
    } cases[] = {
        { &form.contactsMenu, 9, ID_MENU_CONTACTS, 5 },
        { &form.contactsSelectMenu, 2, ID_MENU_CONTACTS, -1 },
        { &form.simMenu, 6, ID_MENU_SIM, 4 },
        { &form.simSelectMenu, 2, ID_MENU_SIM, -1 },
        { &form.favoritesMenu, 2, ID_MENU_FAVORITES, -1 },
        { &form.callsMenu, 6, ID_MENU_CALLS, -1 },
    };
    for (const Case& c : cases) {
        // ASSERT stops the test on a wrong count, so that the loop below does not ask for entries
        // that are not there.
        ASSERT_EQ(c.menu->Count(), c.count) << c.menuId;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(c.menu->At(i).menuId, c.menuId);
            EXPECT_TRUE(c.menu->IsEnabled(i));
            // Exactly one entry of the contacts menu and one of the SIM menu lead to a submenu.
            // With submenuAt at -1 no index matches, so every entry must answer false.
            EXPECT_EQ(c.menu->HasSubmenu(i), i == c.submenuAt) << c.menuId << " " << i;
        }
        // Indexes just outside the list, before the first entry and after the last, are answered
        // with false.
        EXPECT_FALSE(c.menu->IsEnabled(-1));
        EXPECT_FALSE(c.menu->HasSubmenu(c.count));
    }
    // Index 5 is the entry with the submenu in the table above, which ties that position to its
    // command.
    EXPECT_EQ(form.contactsMenu.At(5).itemId, IDM_CONTACTS_SELECTED);
    EXPECT_EQ(std::u16string(form.contactsMenu.At(8).itemText), u"Exit");
    EXPECT_EQ(form.callsMenu.At(5).itemId, IDM_CALLS_DELETE_ALL);
    EXPECT_EQ(std::u16string(form.simMenu.At(3).itemText), u"Save to Contacts");
}

TEST_F(MainFormTest, PaintsTheTitleOfEachTabInTheSkinsColours)
{
    settings(u"Dark", u"English");
    open(u"-calls");
    const SkinResources& skin = *GetSkinResources();
    ASSERT_NE(skin.skin_header_font_color, RGB(0, 0, 0)); // the dark skin's own colour
    // The title is drawn in the header font's colour, centred.
    auto title_pixels = [&] {
        int n = 0;
        for (int y = 52 + 10; y < 52 + 50; ++y)
            for (int x = 100; x < 380; ++x)
                n += pixel(x, y) == xrgb(skin.skin_header_font_color);
        return n;
    };
    // The limit of 50 only asks whether a title is there; the exact count would change with font
    // and wording.
    EXPECT_GT(title_pixels(), 50); // "Calls (All)"
    SelectTab(TAB_CONTACTS);       // the name of the category in force: "All Contacts"
    // The screen is read directly, so the pending paint has to run before the pixels are counted.
    pump();
    EXPECT_GT(title_pixels(), 50);
    ShowCategories(true); // no title while the categories list is open
    pump();
    EXPECT_EQ(title_pixels(), 0);
}

// Names that match no folder or file must not keep the form from opening: the bitmaps stay null,
// the colours and captions fall back to built-in values.
TEST_F(MainFormTest, MissingSkinAndLanguageStillOpen)
{
    settings(u"NoSuchSkin", u"NoSuchLanguage");
    HWND hwnd = open(u"-sim");
    ASSERT_NE(hwnd, nullptr);
    const SkinResources& skin = *GetSkinResources();
    for (int i = 0; i < SKIN_BITMAP_COUNT; ++i)
        EXPECT_EQ(skin.Bitmap(SkinBitmap(i)), nullptr);
    EXPECT_EQ(skin.skin_list_top_color, RGB(255, 255, 255));
    // The fallback caption is the English one.
    EXPECT_EQ(soft_key(GetMainMenuBar(), 0), u"Call");
    // A point in the middle of the list area, 300 pixels down the client, which shows the white
    // fallback colour.
    EXPECT_EQ(pixel(240, 52 + 300), 0xFFFFFFu);
}

TEST_F(MainFormTest, ActivationClosesThePopups)
{
    settings(u"Default", u"English");
    HWND hwnd = open();
    // Called directly, both popups can be open at once, whatever tab is in front. That lets one
    // activation be checked against both.
    ShowContactSearch(true);
    ShowCallsFilter(true);
    SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(main_form().searchShown); // deactivation leaves them
    SendMessageW(hwnd, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_FALSE(main_form().searchShown);
    EXPECT_FALSE(main_form().filterShown);
}

// The count is written after the form has opened, and the visit to another tab first shows that
// not just any tab switch resets it.
TEST_F(MainFormTest, CallsTabClearsTheMissedCallCount)
{
    settings(u"Default", u"English");
    open();
    ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", 4), S_OK);
    SelectTab(TAB_FAVORITES);
    DWORD count = 0;
    RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", &count);
    EXPECT_EQ(count, 4u);
    SelectTab(TAB_CALLS);
    RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", &count);
    EXPECT_EQ(count, 0u);
}

TEST_F(MainFormTest, DestructionReleasesTheConfigurationAndTheMenuBar)
{
    settings(u"Default", u"English");
    HWND hwnd = open();
    // The handle is kept because it has to be tested after the form is gone.
    HWND bar = GetMainMenuBar();
    ASSERT_TRUE(IsWindow(bar));
    // WM_DESTROY is handled before DestroyWindow returns, so the checks below need no pump.
    // TearDown does not destroy the form a second time, since IsWindow is false for the old
    // handle.
    DestroyWindow(hwnd);
    EXPECT_EQ(GetSkinResources(), nullptr);
    EXPECT_EQ(GetAppSettings(), nullptr);
    EXPECT_EQ(GetLanguageStrings(), nullptr);
    EXPECT_FALSE(IsWindow(bar));
    MSG msg;
    bool quit = false;
    // WM_QUIT comes out of the queue only after the posted messages, so those are taken out first.
    // The limit of 100 keeps the loop from running on if other messages kept coming.
    for (int i = 0; i < 100 && !quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        quit = msg.message == WM_QUIT;
    EXPECT_TRUE(quit);
}

TEST_F(MainFormTest, MenusAndMessageBoxesOpenOverTheDimmedClientArea)
{
    settings(u"Default", u"English");
    open();
    // Read before the menu opens, as the undimmed value for the comparison below.
    std::uint32_t header = pixel(240, 52 + 5); // the header band, where the menu shows only its background
    OpenMenu(main_form().contactsMenu);
    pump();
    HWND menu = FindWindowW(u"MenuCtrl", APP_TITLE);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(IsWindowVisible(menu));
    HBITMAP snapshot = main_form().menuSnapshot;
    ASSERT_NE(snapshot, nullptr);
    // Each colour channel is checked by itself. Dimming keeps 40 parts of 255, so a channel of 200
    // becomes 200 * 40 / 255 = 31; the tolerance of 1 allows for rounding.
    for (int shift : { 0, 8, 16 }) {
        int original = (header >> shift) & 0xFF, dimmed = (pixel(240, 52 + 5) >> shift) & 0xFF;
        EXPECT_NEAR(dimmed, original * 40 / 255, 1) << shift;
    }
    key(VK_RETURN); // "New" is chosen; the menu hides
    EXPECT_FALSE(IsWindowVisible(menu));

    OpenSubmenu(main_form().contactsSelectMenu);
    pump();
    // The same bitmap handle means that no new picture was taken when the submenu opened.
    EXPECT_EQ(main_form().menuSnapshot, snapshot) << "a submenu keeps the picture";
    HWND submenu = FindWindowW(u"MenuCtrl", APP_TITLE);
    ASSERT_NE(submenu, nullptr);
    EXPECT_TRUE(IsWindowVisible(submenu));
    // The left arrow closes a submenu without choosing anything.
    key(VK_LEFT);
    EXPECT_FALSE(IsWindowVisible(submenu));

    ShowMessageBox(ID_MSGBOX_DELETE_CONTACT, 2, u"Anna", u"Delete?");
    pump();
    HWND box = FindWindowW(u"MsgBoxCtrl", APP_TITLE);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(IsWindowVisible(box));
    key(VK_RETURN);
    EXPECT_FALSE(IsWindowVisible(box));
}

// The category in force is kept as a row number of the categories list, so it has to be checked
// again whenever a reload changes the rows.
TEST_F(MainFormTest, AChosenCategoryNarrowsTheContactsUntilItIsGone)
{
    settings(u"Default", u"English");
    vq::test::save_contact({ .first = u"Ann", .last = u"Adams", .fileAs = u"Adams, Ann", .categories = u"Alpha" });
    long beta = vq::test::save_contact(
        { .first = u"Bea", .last = u"Baker", .fileAs = u"Baker, Bea", .categories = u"Beta" });
    vq::test::save_contact({ .first = u"Carl", .last = u"Clark", .fileAs = u"Clark, Carl" });
    HWND hwnd = open();
    MainFormState& form = main_form();
    // Rows: All Contacts, No Categories, Alpha, Beta.
    ASSERT_EQ(ListCategories::GetCount(), 4);
    ASSERT_EQ(ListContacts::GetCount(), 3);
    // Plays the part of the categories list: it opens the popup and posts the notification with
    // the chosen row in lParam. The popup is opened first so that its closing can be seen.
    auto choose = [&](LPARAM row) {
        ShowCategories(true);
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(ID_LIST_CATEGORIES, NC_ITEM_ACTIVATED), row);
        pump();
    };
    choose(3);
    EXPECT_FALSE(form.categoriesShown);
    EXPECT_EQ(form.currentCategory, 3);
    ASSERT_EQ(ListContacts::GetCount(), 1);
    EXPECT_EQ(ListContacts::GetItem(0).id, beta);
    EXPECT_TRUE(ListCategories::GetItem(3).checked);
    WCHAR title[128];
    ASSERT_TRUE(main_form_title(form, title));
    EXPECT_EQ(std::u16string(title), u"Beta");

    // Row 1 keeps just the contacts without any category, here Carl alone.
    choose(1); // No Categories
    ASSERT_EQ(ListContacts::GetCount(), 1);
    EXPECT_EQ(std::u16string(ListContacts::GetItem(0).text), u"Clark, Carl");

    // The store loses the category in force: the next reload lists every contact under row 0.
    choose(3);
    // Bea was the only contact in Beta, so the category goes with her. Three rows are left and the
    // remembered row 3 is past the end, which is why the form falls back to row 0.
    ASSERT_EQ(DeleteContact(nullptr, nullptr, beta), S_OK);
    PostMessageW(hwnd, MSG_RELOAD_CONTACTS, 0, 0);
    pump();
    EXPECT_EQ(ListCategories::GetCount(), 3);
    EXPECT_EQ(form.currentCategory, 0);
    EXPECT_EQ(ListContacts::GetCount(), 2);
    EXPECT_TRUE(ListCategories::GetItem(0).checked);
    ASSERT_TRUE(main_form_title(form, title));
    EXPECT_EQ(std::u16string(title), u"All Contacts");
}

// A notification carries the control's id in the low word and its code in the high word, and both
// must fit. The lParam values are not zero, so a case accepted by mistake would show in the
// category or filter, which start at 0.
TEST_F(MainFormTest, NotificationsWithAnotherCodeOrFromAnotherTabDoNothing)
{
    settings(u"Default", u"English");
    HWND hwnd = open(u"-favorites");
    MainFormState& form = main_form();
    ShowContactSearch(true);
    struct Case {
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        { MAKEWPARAM(ID_LIST_CATEGORIES, NC_LETTER_CHOSEN), 2 }, // a known control with another code
        { MAKEWPARAM(ID_CONTACT_SEARCH, NC_ITEM_ACTIVATED), 2 },
        { MAKEWPARAM(ID_CALLS_FILTER, NC_ITEM_ACTIVATED), 1 },
        { MAKEWPARAM(ID_CONTACT_SEARCH, NC_LETTER_CHOSEN), 2 }, // a letter on the favourites tab
    };
    for (const Case& c : cases) {
        PostMessageW(hwnd, WM_COMMAND, c.wParam, c.lParam);
        pump();
        EXPECT_EQ(form.currentCategory, 0);
        EXPECT_EQ(form.callFilter, 0);
        EXPECT_TRUE(form.searchShown) << c.wParam;
    }
    // With its own code the filter's notification is accepted even while the favourites tab is in
    // front, unlike the letter above.
    PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(ID_CALLS_FILTER, NC_FILTER_CHANGED), 2);
    pump();
    EXPECT_EQ(form.callFilter, 2);
    WCHAR title[128];
    // The title depends on the current tab, so the calls tab must be selected before it is asked
    // for. The switch leaves the filter as it was set.
    SelectTab(TAB_CALLS);
    ASSERT_TRUE(main_form_title(form, title));
    EXPECT_EQ(std::u16string(title), GetLanguageStrings()->Get(lng_header_outgoing_calls));
}

// A reload after a change lets the user's input in before it has made every row, and no list
// shows anything of it until then: the key goes to the old rows, then the lists take the new ones.
TEST_F(MainFormTest, AReloadLetsInputInBeforeTheListsTakeTheirNewRows)
{
    settings(u"Default", u"English");
    vq::test::save_contact({ .first = u"Anna", .last = u"Berg", .fileAs = u"Berg, Anna" });
    // The Favorites category gets no row in the categories list: after the reload that list holds
    // three rows, with Family as the only named one.
    vq::test::save_contact({ .first = u"Bo", .last = u"Dahl", .fileAs = u"Dahl, Bo", .categories = u"Favorites" });
    open();
    ASSERT_EQ(ListContacts::GetCount(), 2);
    watch(main_form().listContacts, "contacts");
    watch(main_form().listCategories, "categories");
    // Only WM_COMMAND is recorded, and clear() drops what the opening of the form left behind, so
    // the sequence starts with the reload.
    only = { WM_COMMAND };
    clear();
    // The store's note of the new contact comes first, the key after it.
    vq::test::save_contact({ .first = u"Cy", .last = u"Falk", .fileAs = u"Falk, Cy", .categories = u"Family" });
    key(VK_DOWN);
    OK_SEQUENCE((std::vector<vq::test::Expected> {
                    { "contacts", WM_COMMAND, vq::test::k_posted | vq::test::k_wparam, CMD_SELECT_NEXT },
                    { "categories", WM_COMMAND, vq::test::k_sent | vq::test::k_wparam, CMD_RELOAD },
                    { "categories", WM_COMMAND, vq::test::k_posted | vq::test::k_wparam, CMD_SET_CATEGORY },
                    { "contacts", WM_COMMAND, vq::test::k_posted | vq::test::k_wparam, CMD_RELOAD } }),
                "a key during a reload");
    // The key moved the selection among the two old rows; only now does the list hold the third.
    EXPECT_EQ(ListContacts::GetCount(), 3);
    EXPECT_EQ(ListCategories::GetCount(), 3); // all, none, Family
}

// The first notification to be handled must take the rest of the queue with it. One reload for
// each would rebuild the lists 500 times during an import.
TEST_F(MainFormTest, StoreChangesAlreadyQueuedAreAnsweredByOneReload)
{
    settings(u"Default", u"English");
    HWND hwnd = open();
    // Only the categories list is watched, so each reload shows up as one pair of commands, and
    // 500 separate reloads would give 500 pairs.
    watch(main_form().listCategories, "categories");
    only = { WM_COMMAND };
    clear();
    // An import by another program: one notification per contact, all queued before the first
    // is handled.
    for (int i = 0; i < 500; ++i)
        PostMessageW(hwnd, i % 2 ? PIM_ITEM_CREATED_REMOTE : PIM_ITEM_CHANGED_REMOTE, WPARAM(i + 1), olFolderContacts);
    pump();
    OK_SEQUENCE((std::vector<vq::test::Expected> {
                    { "categories", WM_COMMAND, vq::test::k_sent | vq::test::k_wparam, CMD_RELOAD },
                    { "categories", WM_COMMAND, vq::test::k_posted | vq::test::k_wparam, CMD_SET_CATEGORY } }),
                "500 notifications");
}
