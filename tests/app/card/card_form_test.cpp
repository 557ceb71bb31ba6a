// The card window: its layout table, the page its argument asks for, opening above the menu bar
// with the page's soft keys and tab, the header's name and picture, the tab strip under the
// finger, the picture's press, the keys, Back, and one card in use at a time.
#include "card_form_fixture.h"

#include "app/contacts/picture_fixture.h"
#include "contacts/ContactOps.h"

#include <string>

using namespace vq::test;

namespace {

// RECT has no comparison operator of its own, so the four edges are compared one by one.
bool same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Makes a wide argument printable in a failure message. Each character is cut to one byte, which
// is enough for the plain ASCII arguments used here. The loop stops at once on a null pointer,
// which the last line then reports as "(null)", while an empty text stays empty.
std::string narrow(LPCWSTR text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return text ? out : "(null)";
}

// Adds to the fixture what these tests read from the screen: pixels are compared with the skin's
// bitmaps, so a check sees what was really painted and not just the card's state.
class CardForm : public CardFormTest {
protected:
    // With a mobile number alone this contact gets four rows on the details page, against two for
    // a contact with a name only; the tests below count on both. Every call stores another
    // contact.
    long anna()
    {
        Person p;
        p.fileAs = u"Anna Berg";
        p.mobile = u"+49 170 1";
        return add(p);
    }
    // How many sampled pixels of the rectangle differ from the header's own picture: the text drawn on it.
    int text_pixels(const RECT& r)
    {
        // The header picture is drawn from the client area's top left corner, so the same x and y
        // address both the card and the bitmap, and the rectangle must lie within the header.
        // Every second column is read, so the result tells whether there is text but is no exact
        // count.
        int n = 0;
        HBITMAP header = skin->Bitmap(SkinBitmap::Header_CCard_Background);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; x += 2)
                n += card_pixel(x, y) != bitmap_pixel(header, x, y);
        return n;
    }
    // Reads every pixel, row by row, so that two readings of the same rectangle can be compared as
    // a whole.
    std::vector<std::uint32_t> pixels_of(const RECT& r)
    {
        std::vector<std::uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.push_back(card_pixel(x, y));
        return out;
    }
    // Whether the picture frame shows its pressed look, read where the two looks differ and the
    // picture leaves the frame free.
    bool frame_down()
    {
        // The first pixel that qualifies decides the answer. With a 480 wide client the frame
        // covers 380 to 480 and the photo 390 to 470, which leaves a margin 10 pixels wide to
        // search.
        HBITMAP upLook = skin->Bitmap(SkinBitmap::Header_CCard_PhotoBackground_Up);
        HBITMAP downLook = skin->Bitmap(SkinBitmap::Header_CCard_PhotoBackground_Down);
        const RECT& box = layout().photoBox;
        const RECT& photo = layout().photo;
        for (int y = 0; y < box.bottom - box.top; ++y)
            for (int x = 0; x < box.right - box.left; ++x) {
                // The loop counts from the frame's corner, as the bitmaps do, while the photo and
                // the screen are addressed in client coordinates; the frame's corner is added to
                // get from one to the other.
                POINT at { box.left + x, box.top + y };
                bool free = at.x < photo.left || at.x >= photo.right || at.y < photo.top || at.y >= photo.bottom;
                if (free && bitmap_pixel(upLook, x, y) != bitmap_pixel(downLook, x, y))
                    return card_pixel(at.x, at.y) == bitmap_pixel(downLook, x, y);
            }
        // Without a pixel that tells the looks apart, an answer of "not pressed" would let tests
        // pass for no reason, so this counts as a failure.
        ADD_FAILURE() << "the frame looks the same pressed and not";
        return false;
    }
};

} // namespace

TEST(CardLayoutTable, RectanglesOfA480By536Client)
{
    // The header takes the top 100 pixels and the tab strip the bottom 80, so the page area runs
    // from 100 to 536 - 80 = 456. The photo sits 10 pixels inside its frame, and the text lines
    // end 10 pixels before the frame, at 380 - 10 = 370.
    ContactCardLayout l = compute_card_layout(RECT { 0, 0, 480, 536 });
    struct Row {
        const char* name;
        RECT actual, expected;
    } rows[] = {
        { "header", l.header, { 0, 0, 480, 100 } },          { "photo box", l.photoBox, { 380, 0, 480, 100 } },
        { "photo", l.photo, { 390, 10, 470, 90 } },          { "name line", l.nameLine, { 10, 0, 370, 50 } },
        { "title line", l.titleLine, { 10, 50, 370, 100 } }, { "page area", l.pageArea, { 0, 100, 480, 456 } },
        { "tab strip", l.tabStrip, { 0, 456, 480, 536 } },   { "details tab", l.detailsTab, { 0, 456, 120, 536 } },
        { "calls tab", l.callsTab, { 120, 456, 240, 536 } },
    };
    for (const Row& r : rows)
        EXPECT_TRUE(same(r.actual, r.expected)) << r.name;
}

TEST(CardLayoutTable, AWiderScreenMovesThePictureButNotTheTabs)
{
    // The frame stays 100 wide at the right edge, so it starts at 600 - 100 = 500 and the name
    // line grows to 490. The strip starts at 700 - 80 = 620, while each tab keeps its width of 120
    // counted from the left.
    ContactCardLayout l = compute_card_layout(RECT { 0, 0, 600, 700 });
    EXPECT_TRUE(same(l.photoBox, RECT { 500, 0, 600, 100 }));
    EXPECT_TRUE(same(l.nameLine, RECT { 10, 0, 490, 50 }));
    EXPECT_TRUE(same(l.pageArea, RECT { 0, 100, 600, 620 }));
    EXPECT_TRUE(same(l.tabStrip, RECT { 0, 620, 600, 700 }));
    EXPECT_TRUE(same(l.callsTab, RECT { 120, 620, 240, 700 }));
}

TEST(CardPage, TheFirstOfCardAndCallsFoundInTheArgument)
{
    // The words are looked for anywhere in the argument, with their hyphen and in lower case, and
    // "-card" wins even where "-calls" stands before it. A null or empty argument means the
    // details page; other text without a match keeps the previous page.
    struct Case {
        LPCWSTR argument;
        int page; // -1: the previous card's
    } cases[] = {
        { nullptr, CARD_TAB_DETAILS },
        { u"", CARD_TAB_DETAILS },
        { u"-card", CARD_TAB_DETAILS },
        { u"-calls", CARD_TAB_CALLS },
        { u"-calls -card", CARD_TAB_DETAILS },
        { u"x-callsy", CARD_TAB_CALLS },
        { u"-cards", CARD_TAB_DETAILS },
        { u"-CALLS", -1 },
        { u"calls", -1 },
        { u" ", -1 },
    };
    // Trying both previous pages is what separates an argument that picks a page from one that
    // keeps the old one: with a single previous page the two could give the same result.
    for (const Case& c : cases)
        for (int previous : { CARD_TAB_DETAILS, CARD_TAB_CALLS })
            EXPECT_EQ(CardPageFromArgument(c.argument, previous), c.page < 0 ? previous : c.page)
                << narrow(c.argument) << " after page " << previous;
}

TEST_F(CardForm, OpensAboveTheMenuBarOnThePageItsArgumentAsks)
{
    long id = anna();
    // Stored under the contact's own name, so that the calls page has exactly one row to load.
    record({ call(vq::phone::k_type_incoming, u"Anna Berg", now_ticks(), 75) });
    struct Case {
        LPCWSTR argument;
        int page;
        std::u16string left, right;
        // The order of the cases matters: "-other" names no page and must follow "-calls" to
        // inherit the calls page. The empty argument comes right after it to show that it goes to
        // the details page and inherits nothing.
        SkinBitmap detailsTab, callsTab;
    } cases[] = {
        { u"-card", CARD_TAB_DETAILS, u"Back", u"Menu", SkinBitmap::Tab_CCard_Card_Down,
          SkinBitmap::Tab_CCard_Calls_Up },
        { u"-calls", CARD_TAB_CALLS, u"Back", u"Call", SkinBitmap::Tab_CCard_Card_Up,
          SkinBitmap::Tab_CCard_Calls_Down },
        { u"-other", CARD_TAB_CALLS, u"Back", u"Call", SkinBitmap::Tab_CCard_Card_Up,
          SkinBitmap::Tab_CCard_Calls_Down },
        { u"", CARD_TAB_DETAILS, u"Back", u"Menu", SkinBitmap::Tab_CCard_Card_Down, SkinBitmap::Tab_CCard_Calls_Up },
    };
    // Indexed by page, which needs the two tab constants to be 0 and 1. Where two cases open the
    // same page, the later reading replaces the earlier one.
    std::vector<std::uint32_t> titles[2];
    for (const Case& c : cases) {
        const std::string what = narrow(c.argument);
        HWND card = open_card(id, c.argument);
        ASSERT_NE(card, nullptr) << what;
        RECT client, window, bar;
        GetClientRect(card, &client);
        GetWindowRect(card, &window);
        GetWindowRect(contact_card().menuBar, &bar);
        EXPECT_TRUE(same(client, RECT { 0, 0, 480, 536 })) << what;
        // The bottom edge of a window rectangle is exclusive, so equal values mean that the card
        // and the menu bar touch without a gap or an overlap.
        EXPECT_EQ(window.bottom, bar.top) << what;
        EXPECT_EQ(GetForegroundWindow(), card) << what;
        EXPECT_EQ(shown_page(), c.page) << what;
        EXPECT_EQ(soft_key(0), c.left) << what;
        EXPECT_EQ(soft_key(1), c.right) << what;
        EXPECT_TRUE(shows(layout().detailsTab, c.detailsTab)) << what;
        EXPECT_TRUE(shows(layout().callsTab, c.callsTab)) << what;
        // Both lists are counted in every case, so the page that is hidden has to be loaded as
        // well.
        EXPECT_EQ(ListCCardCardCtrl::GetCount(), 4) << what << ": the details are loaded";
        EXPECT_EQ(ListCCardCallsCtrl::GetCount(), 1) << what << ": and the calls";
        EXPECT_GT(text_pixels(layout().titleLine), 0) << what;
        titles[c.page] = pixels_of(layout().titleLine);
    }
    EXPECT_NE(titles[CARD_TAB_DETAILS], titles[CARD_TAB_CALLS]) << "each page has its title";
    // Guards the tab checks above: if the skin gave one bitmap for both looks, shows() could not
    // tell a selected tab from the other.
    EXPECT_NE(skin->Bitmap(SkinBitmap::Tab_CCard_Card_Down), skin->Bitmap(SkinBitmap::Tab_CCard_Card_Up));
}

TEST_F(CardForm, TheHeaderShowsTheNameAndThePictureInItsFrame)
{
    long pictured = anna();
    set_picture(pictured, solid_bmp(255, 0, 0));
    Person nameless;
    nameless.mobile = u"1";
    long plain = add(nameless);

    open_card(pictured);
    const RECT& photo = layout().photo;
    // The middle and two opposite corners together show that the picture fills its whole
    // rectangle. The right and bottom edges are exclusive, so the last pixel inside is one less.
    EXPECT_EQ(card_pixel((photo.left + photo.right) / 2, (photo.top + photo.bottom) / 2), 0xFF0000u);
    EXPECT_EQ(card_pixel(photo.left, photo.top), 0xFF0000u);
    EXPECT_EQ(card_pixel(photo.right - 1, photo.bottom - 1), 0xFF0000u);
    EXPECT_FALSE(frame_down());
    EXPECT_GT(text_pixels(layout().nameLine), 0);
    EXPECT_EQ(std::u16string(GetCardName()), u"Anna Berg");

    open_card(plain);
    EXPECT_TRUE(shows(photo, SkinBitmap::Header_CCard_DefaultPeople)) << "no picture: the skin's";
    EXPECT_EQ(text_pixels(layout().nameLine), 0) << "no file-as name: an empty name line";
    // The name line is known to be empty by now, so whatever differs from the bare header to the
    // left of the frame must be the title.
    EXPECT_FALSE(shows(RECT { 0, 0, 380, 100 }, SkinBitmap::Header_CCard_Background)) << "the title is still there";
}

TEST_F(CardForm, TheTabStripSwitchesPagesOnTouchAndWhileTheFingerSlides)
{
    // Opened on the calls page so that the first press, on the details tab, has a change to make.
    open_card(anna(), u"-calls");
    // Halfway down the tab strip, which runs from 456 to 536. Across it the details tab covers 0
    // to 120 and the calls tab 120 to 240; beyond that the strip is bare.
    const int y = 496;
    enum Act { Down, Move, Up };
    // Each step starts from the page and finger state the one before it left, so steps cannot be
    // moved or dropped singly. A slide changes the page only over a tab and with the finger down,
    // and a press on the bare strip is enough to start one.
    struct Step {
        const char* what;
        Act act;
        int x, y;
        int page;
    } steps[] = {
        { "press on the details tab", Down, 60, y, CARD_TAB_DETAILS },
        { "slide onto the calls tab", Move, 180, y, CARD_TAB_CALLS },
        { "on along the strip past the tabs", Move, 300, y, CARD_TAB_CALLS },
        { "back over the details tab", Move, 20, y, CARD_TAB_DETAILS },
        { "up over the page area", Move, 180, 300, CARD_TAB_DETAILS },
        { "lift over the calls tab", Up, 180, y, CARD_TAB_DETAILS },
        { "a move with no finger down", Move, 180, y, CARD_TAB_DETAILS },
        { "press on the strip past the tabs", Down, 400, y, CARD_TAB_DETAILS },
        { "and slide onto the calls tab", Move, 200, y, CARD_TAB_CALLS },
    };
    for (const Step& s : steps) {
        if (s.act == Down)
            down(s.x, s.y);
        else if (s.act == Move)
            to(s.x, s.y);
        else
            up(s.x, s.y);
        EXPECT_EQ(shown_page(), s.page) << s.what;
        // The page is checked twice, by which list is visible and by what the card module reports,
        // so the two cannot drift apart.
        EXPECT_EQ(GetCardTab(), s.page) << s.what;
    }
    // The last step leaves the finger on the strip; lifting it ends the gesture before the test
    // does.
    up(200, y);
}

TEST_F(CardForm, AReleaseOnThePressedPictureOpensTheEditorOverTheCard)
{
    open_card(anna());
    // The middle of the picture frame, which covers 380 to 480 across and 0 to 100 down.
    down(430, 50);
    EXPECT_TRUE(frame_down());
    to(440, 60);
    EXPECT_TRUE(frame_down()) << "moving on the picture keeps it pressed";
    // Has to be set up before the release, because the release itself opens the editor and the key
    // must be waiting by then.
    script("key Back"); // closes the editor once it is up
    up(440, 60);
    EXPECT_EQ(covering(), std::vector<std::u16string> { u"Edit Contact" });
    EXPECT_FALSE(frame_down());
    // The press must not leave the mouse captured, or later input would still go to the window
    // that held it.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CardForm, APressThatLeavesThePictureOpensNothing)
{
    open_card(anna());
    // Both gestures run on the same card, so the second also shows that a press given up earlier
    // does not stop a new one from being taken.
    struct Gesture {
        const char* what;
        bool slide; // slide off and back before lifting on the picture; else lift off it at once
    } gestures[] = { { "slid off and back", true }, { "lifted elsewhere", false } };
    for (const Gesture& g : gestures) {
        down(430, 50);
        ASSERT_TRUE(frame_down()) << g.what;
        if (g.slide) {
            // Still in the header but left of the frame, which starts at 380. Leaving the frame
            // ends the press for good, so coming back neither shows it pressed nor makes the
            // release count.
            to(200, 50);
            EXPECT_FALSE(frame_down()) << g.what;
            to(430, 50);
            EXPECT_FALSE(frame_down()) << g.what << ": the press was given up";
            up(430, 50);
        } else {
            up(200, 50);
        }
        EXPECT_FALSE(frame_down()) << g.what;
        EXPECT_TRUE(covering().empty()) << g.what;
    }
}

TEST_F(CardForm, KeysMoveTheSelectionOfThePageAndSwitchPages)
{
    open_card(anna());
    // Builds the one message expected for a selection key: a posted WM_COMMAND to the list named,
    // with the command in its wParam. The name must be the label that open_card() gave the list.
    auto to_list = [](const char* list, WPARAM command) {
        return std::vector<Expected> { { list, WM_COMMAND, k_posted | k_wparam, command, 0 } };
    };
    // For keys that must send none of the watched messages. Left on the details page and Right on
    // the calls page are such keys and also keep the page: the pages do not wrap around.
    const std::vector<Expected> nothing;
    struct Step {
        const char* what;
        UINT key;
        std::vector<Expected> sequence;
        int page;
    } steps[] = {
        { "Down on the details page", VK_DOWN, to_list("details", CMD_SELECT_NEXT), CARD_TAB_DETAILS },
        { "Up on the details page", VK_UP, to_list("details", CMD_SELECT_PREV), CARD_TAB_DETAILS },
        { "Left on the details page", VK_LEFT, nothing, CARD_TAB_DETAILS },
        { "Right on the details page", VK_RIGHT, nothing, CARD_TAB_CALLS },
        { "Right on the calls page", VK_RIGHT, nothing, CARD_TAB_CALLS },
        { "Down on the calls page", VK_DOWN, to_list("calls", CMD_SELECT_NEXT), CARD_TAB_CALLS },
        { "Up on the calls page", VK_UP, to_list("calls", CMD_SELECT_PREV), CARD_TAB_CALLS },
        { "Left on the calls page", VK_LEFT, nothing, CARD_TAB_DETAILS },
    };
    for (const Step& s : steps) {
        key(s.key);
        OK_SEQUENCE(s.sequence, s.what);
        EXPECT_EQ(shown_page(), s.page) << s.what;
    }
    // The steps above prove that commands reach the lists; this press proves that the details list
    // acts on one, after the page has been left and come back to.
    key(VK_DOWN);
    EXPECT_EQ(std::u16string(ListCCardCardCtrl::GetSelectedItem().text), u"Send Text Message");
}

TEST_F(CardForm, BackHidesTheCardAndKeepsItsWindow)
{
    long id = anna();
    struct Case {
        const char* what;
        UINT key;
        std::vector<Expected> sequence;
    } cases[] = {
        { "the left soft key",
          VK_F1,
          { { "card", WM_COMMAND, k_posted | k_wparam, IDM_SOFTKEY_LEFT, 0 },
            { "card", WM_COMMAND, k_posted | k_wparam, IDOK, 0 } } },
        { "the caption's OK (Back)", VK_ESCAPE, { { "card", WM_COMMAND, k_posted | k_wparam, IDOK, 0 } } },
    };
    for (const Case& c : cases) {
        // Opened anew for each case, since the case before has left the card hidden.
        HWND card = open_card(id);
        ASSERT_TRUE(visible(card));
        key(c.key);
        OK_SEQUENCE(c.sequence, c.what);
        // Hidden and destroyed look alike to the user, so the window itself is checked as well as
        // its visibility, and then that the main form is in front again.
        EXPECT_TRUE(IsWindow(card)) << c.what;
        EXPECT_FALSE(visible(card)) << c.what;
        EXPECT_EQ(GetForegroundWindow(), m_main) << c.what;
    }
}

TEST_F(CardForm, OpeningTheNextCardDestroysTheOneBefore)
{
    long first = anna();
    set_picture(first, solid_bmp(0, 0, 255));
    Person p;
    p.fileAs = u"Ola Lind";
    long second = add(p);

    HWND card = open_card(first);
    // A copy, because the next opening replaces the module's state and the old handles could no
    // longer be read from it.
    const ContactCardState before = contact_card();
    // Without a decoded picture here, the later check that it was freed would prove nothing.
    ASSERT_NE(before.ownPicture, nullptr);
    key(VK_F1);
    ASSERT_FALSE(visible(card));

    HWND next = open_card(second);
    ASSERT_NE(next, nullptr);
    for (HWND gone : { before.window, before.detailsList, before.callsList, before.menuBar })
        EXPECT_FALSE(IsWindow(gone));
    BITMAP bm {};
    // GetObjectW returns 0 for a handle that no longer names a GDI object, which is how the freed
    // bitmap is recognised.
    EXPECT_EQ(GetObjectW(before.ownPicture, sizeof bm, &bm), 0) << "the decoded picture went with its card";
    EXPECT_EQ(FindWindowW(CONTACT_CARD_CLASS, u"Velquin"), next);
    EXPECT_EQ(contact_card().ownPicture, nullptr) << "the second contact has no picture of its own";
    EXPECT_EQ(std::u16string(GetCardName()), u"Ola Lind");
    EXPECT_TRUE(visible(next));
    // A contact with a name alone has two rows, where the first card's contact had four; rows left
    // over from that card would show in the count.
    EXPECT_EQ(ListCCardCardCtrl::GetCount(), 2) << "the new card's lists are its own";
}

TEST_F(CardForm, TheCardGoesWithItsMainFormAndKeepsNothingOfItsSkin)
{
    long id = anna();
    // A call row's card, opened by the main form, then hidden, as a card stays until the program ends.
    SendMessageW(m_main, WM_COMMAND, MAKEWPARAM(ID_LIST_CALLS, NC_ITEM_ACTIVATED), id);
    pump();
    // This card is opened by the main form's own command handling and not through open_card(), so
    // its window is taken from the module's state.
    HWND card = contact_card().window;
    ASSERT_TRUE(visible(card));
    key(VK_F1);
    ASSERT_TRUE(IsWindow(card));
    DestroyWindow(m_main); // Exit: the form's skin, settings and texts go, and its card before them
    // The handle names no window any more, so it is cleared for whatever runs after the test.
    m_main = nullptr;
    EXPECT_FALSE(IsWindow(card));
    // Whatever loads a contact into the card module now finds no skin, not the one that went.
    ASSERT_EQ(LoadCardContact(id), S_OK);
    // The contact has no picture of its own and would be shown with the skin's default one, so
    // without a skin both the skin and the picture must be null.
    EXPECT_EQ(contact_card().skin, nullptr);
    EXPECT_EQ(contact_card().picture, nullptr);
}

TEST_F(CardForm, NoCardWithoutAContactAndAnEmptyOneForAContactThatCannotBeRead)
{
    // NO_CONTACT is refused before a window is left behind, unlike an id that merely cannot be
    // read, which gets a card below.
    EXPECT_EQ(OpenContactCard(m_main, u"-card", SW_SHOW, NO_CONTACT), nullptr);
    EXPECT_EQ(FindWindowW(CONTACT_CARD_CLASS, u"Velquin"), nullptr);

    // A contact that never was, so that no store notification comes to hide the card.
    const long id = 4711;
    // Makes sure that the number chosen does not happen to be the id of a stored contact.
    ASSERT_FALSE(exists(id));
    HWND card = open_card(id, u"-calls");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(visible(card));
    EXPECT_EQ(shown_page(), -1) << "no page shown";
    // shown_page() gives -1 when both lists are visible as well as when neither is, so this line
    // settles that both are hidden, although the argument asked for the calls page.
    EXPECT_FALSE(visible(contact_card().detailsList) || visible(contact_card().callsList));
    EXPECT_EQ(ListCCardCardCtrl::GetCount(), 0);
    EXPECT_EQ(contact_card().callCountNotification, nullptr);
}
