// The card's details list on contacts of the test's own store: every row kind in order with its
// label, value, icon and action code; the rows a contact's fields add or leave out; what stays
// when the contact cannot be read; activation.
#include "card_fixture.h"

#include "card/ContactCardForm.h"
#include "card/ListCCardCardCtrl.h"
#include "common/Messages.h"
#include "contacts/ContactOps.h"
#include "pim/records.h"

#include <string>
#include <vector>

namespace {

// One row as a test compares it. The strings are copies, so a list taken before a reload keeps its
// texts afterwards.
struct Row {
    std::u16string label;
    std::u16string value;
    // Compared as a handle against the skin's own bitmap, not by its pixels; null for a row
    // without a picture.
    HBITMAP icon;
    int action;
};

// Puts a live details list on top of the card fixture. A test adds a contact, calls build() with
// its id and then reads the list back through rows() or labels(). GetCount, GetItem and
// GetSelectedItem take no window handle, so what they return belongs to the control as a whole.
class DetailsList : public CardTest {
protected:
    void SetUp() override
    {
        // The base comes first because the registration and the creation below use its skin,
        // settings, language and parent window.
        CardTest::SetUp();
        // Registration has to precede Create. A failed assertion here ends SetUp, and the test
        // body is then skipped.
        ASSERT_NE(ListCCardCardCtrl::Register(skin.get(), config.get(), language.get(), nullptr), 0);
        list = ListCCardCardCtrl::Create(parent, SW_SHOW, 0, 100, 480, 356);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        // The list goes before the base's teardown, since it was registered with the skin,
        // settings and language the fixture holds.
        DestroyWindow(list);
        CardTest::TearDown();
    }

    // Builds the rows of `id` as the card does: the card's contact, then the list's reload.
    void build(long id)
    {
        // The reload message carries no id, so the contact to show has to be loaded first; the
        // other order would rebuild the rows from whatever the card held before.
        LoadCardContact(id);
        SendMessageW(list, WM_COMMAND, CMD_RELOAD, 0);
        // SendMessageW returns once the reload is handled; pumping also lets through what was
        // merely posted meanwhile, so that tests start from a settled list.
        pump();
    }
    std::vector<Row> rows()
    {
        std::vector<Row> out;
        for (int i = 0; i < ListCCardCardCtrl::GetCount(); ++i) {
            TOUCH_ITEM r = ListCCardCardCtrl::GetItem(i);
            // The item's subText is the value shown under the label, and its tag is the action
            // code.
            out.push_back({ r.text, r.subText, r.image, r.tag });
        }
        return out;
    }
    std::vector<std::u16string> labels()
    {
        std::vector<std::u16string> out;
        for (const Row& r : rows())
            out.push_back(r.label);
        return out;
    }
    HBITMAP icon(SkinBitmap which) const { return skin->Bitmap(which); }

    HWND list = nullptr;
};

// Compares row by row and names the place in each message, counted from 1: a wrong second icon
// reads "every field, row 2".
void expect_rows(const std::vector<Row>& actual, const std::vector<Row>& expected, const char* what)
{
    // On a different number of rows this returns at once, so the loop cannot index past the
    // shorter list. Only this function ends; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string at = std::string(what) + ", row " + std::to_string(i + 1);
        EXPECT_EQ(actual[i].label, expected[i].label) << at;
        EXPECT_EQ(actual[i].value, expected[i].value) << at;
        EXPECT_EQ(actual[i].icon, expected[i].icon) << at;
        EXPECT_EQ(actual[i].action, expected[i].action) << at;
    }
}

} // namespace

TEST_F(DetailsList, EveryRowKindInOrderWithLabelValueIconAndAction)
{
    // The category is passed in because it decides the icon of the Categories row: "Favorites"
    // gives it the favourite picture expected below.
    const Person p = with_every_detail(u"Favorites");
    long id = add(p);
    build(id);
    // The order is fixed by kind, not by slot: both first numbers come before either second one.
    // The mobile number appears twice, once to call and once to text, and the last two rows are
    // there for every contact.
    expect_rows(rows(),
                {
                    { u"Call Mobile", p.mobile, icon(SkinBitmap::List_CallMobile), CARD_ACTION_CALL },
                    { u"Call Work", p.business, icon(SkinBitmap::List_CallWork), CARD_ACTION_CALL },
                    { u"Call Home", p.home, icon(SkinBitmap::List_CallHome), CARD_ACTION_CALL },
                    { u"Call Work 2", p.business2, icon(SkinBitmap::List_CallWork), CARD_ACTION_CALL },
                    { u"Call Home 2", p.home2, icon(SkinBitmap::List_CallHome), CARD_ACTION_CALL },
                    { u"Send Text Message", p.mobile, icon(SkinBitmap::List_SendMessage), CARD_ACTION_TEXT_MESSAGE },
                    { u"Send E-mail", p.email1, icon(SkinBitmap::List_SendEmail), CARD_ACTION_EMAIL },
                    { u"Send E-mail 2", p.email2, icon(SkinBitmap::List_SendEmail), CARD_ACTION_EMAIL },
                    { u"Send E-mail 3", p.email3, icon(SkinBitmap::List_SendEmail), CARD_ACTION_EMAIL },
                    { u"Instant Message", p.im1, icon(SkinBitmap::List_Im), CARD_ACTION_INSTANT_MESSAGE },
                    { u"Instant Message 2", p.im2, icon(SkinBitmap::List_Im), CARD_ACTION_INSTANT_MESSAGE },
                    { u"Instant Message 3", p.im3, icon(SkinBitmap::List_Im), CARD_ACTION_INSTANT_MESSAGE },
                    { u"Browse Web page", p.web, icon(SkinBitmap::List_Url), CARD_ACTION_WEB_PAGE },
                    { u"Categories", p.categories, icon(SkinBitmap::List_Favorite), CARD_ACTION_CATEGORIES },
                    { u"Notes", p.notes, icon(SkinBitmap::List_Note), CARD_ACTION_NOTES },
                    { u"Birthday", u"24-12-1975", nullptr, CARD_ACTION_BIRTHDAY },
                    { u"Edit Contact", u"Edit more information", nullptr, CARD_ACTION_EDIT },
                    { u"More", u"View more information", nullptr, CARD_ACTION_VIEW },
                },
                "every field");
    // Checks the item fields that Row leaves out. The id is the contact's in all rows, the fixed
    // ones included.
    for (int i = 0; i < ListCCardCardCtrl::GetCount(); ++i) {
        TOUCH_ITEM r = ListCCardCardCtrl::GetItem(i);
        EXPECT_EQ(r.id, id) << i;
        EXPECT_EQ(r.auxId, 0) << i;
        EXPECT_EQ(r.layout, LAYOUT_TWO_LINES) << i;
        // Position and kind follow the picture: both are 1 for a row with an icon, and both 0 for
        // Birthday, Edit Contact and More. The frame stays 1 either way.
        const int picture = r.image ? 1 : 0;
        EXPECT_EQ(r.imagePosition, picture) << i;
        EXPECT_EQ(r.imageKind, picture) << i;
        EXPECT_EQ(r.imageFrame, 1) << i;
        EXPECT_EQ(r.checked, 0) << i;
        EXPECT_EQ(r.enabled, 1) << i;
    }
    // Without these two checks a skin that had loaded no bitmaps would still pass above, as null
    // would equal null.
    EXPECT_NE(icon(SkinBitmap::List_CallWork), nullptr);
    EXPECT_NE(icon(SkinBitmap::List_CallWork), icon(SkinBitmap::List_CallHome));
    EXPECT_EQ(ListCCardCardCtrl::GetSelectedItem().tag, CARD_ACTION_CALL) << "the first row is selected";
}

TEST_F(DetailsList, WhichFieldsAddWhichRows)
{
    // Gives a person with a name and only the fields `fill` sets, so any row beyond the fixed two
    // must come from those fields.
    auto with = [](auto fill) {
        Person p;
        p.fileAs = u"X";
        fill(p);
        return p;
    };
    const std::vector<std::u16string> fixed { u"Edit Contact", u"More" };
    // Takes the list by value and appends the two closing rows, so a case spells out only what its
    // fields add.
    auto then_fixed = [&](std::vector<std::u16string> rows) {
        rows.insert(rows.end(), fixed.begin(), fixed.end());
        return rows;
    };
    // The birthday cases stand on both edges of the accepted years: 31-12-1900 and 1-1-2999 add no
    // row, while 1-1-1901 and 31-12-2998 do.
    struct Case {
        const char* what;
        Person person;
        std::vector<std::u16string> labels;
    } cases[] = {
        { "nothing but the name", with([](Person&) {}), fixed },
        { "only a mobile number", with([](Person& p) { p.mobile = u"1"; }),
          then_fixed({ u"Call Mobile", u"Send Text Message" }) },
        { "home and second business numbers", with([](Person& p) {
              // Filled in the opposite order to the rows expected, since the list's own order
              // counts and not that of the assignments.
              p.business2 = u"4";
              p.home = u"3";
          }),
          then_fixed({ u"Call Home", u"Call Work 2" }) },
        { "a text message needs the mobile number", with([](Person& p) { p.home2 = u"5"; }),
          then_fixed({ u"Call Home 2" }) },
        { "only the third e-mail and the second address", with([](Person& p) {
              // Labels keep the number of their slot: a third e-mail address without a first or
              // second is still "Send E-mail 3".
              p.email3 = u"c@x";
              p.im2 = u"i@x";
          }),
          then_fixed({ u"Send E-mail 3", u"Instant Message 2" }) },
        { "born in 1900", with([](Person& p) { p.birthday = date_of(1900, 12, 31); }), fixed },
        { "born in 1901", with([](Person& p) { p.birthday = date_of(1901, 1, 1); }), then_fixed({ u"Birthday" }) },
        { "born in 2998", with([](Person& p) { p.birthday = date_of(2998, 12, 31); }), then_fixed({ u"Birthday" }) },
        { "born in 2999", with([](Person& p) { p.birthday = date_of(2999, 1, 1); }), fixed },
        { "categories and notes", with([](Person& p) {
              p.notes = u"n";
              p.categories = u"Work";
          }),
          then_fixed({ u"Categories", u"Notes" }) },
    };
    for (const Case& c : cases) {
        // The contacts pile up in one store, but each build must replace the rows of the case
        // before; leftovers would show as extra labels.
        build(add(c.person));
        EXPECT_EQ(labels(), c.labels) << c.what;
    }
}

// Every number the contact's card carried can be called: the store's other number fields, then
// the numbers no field held, each labelled by its kind, after the five numbers of their own.
TEST_F(DetailsList, EveryNumberOfTheCardIsAFurtherCallRow)
{
    // Saved through the store directly instead of add(), which lets the test fill the fax, pager,
    // car and company fields and the kept lines.
    vq::pim::Contact c;
    c[vq::pim::Field::last_name] = u"Many";
    c[vq::pim::Field::mobile] = u"0170 1";
    c[vq::pim::Field::business_fax] = u"030 6";
    c[vq::pim::Field::pager] = u"0190 7";
    c[vq::pim::Field::car] = u"0171 8";
    c[vq::pim::Field::company_main] = u"030 9";
    // Only the TEL lines become rows, in the order kept: CELL is labelled as mobile, HOME as home,
    // and a line without a type as "Call Other Number". The X-OTHER line adds nothing.
    c.kept_lines = { "TEL;TYPE=CELL:0170 2", "X-OTHER:not a number", "TEL;TYPE=HOME:040 3", "TEL:999" };
    auto db = vq::pim::open_pim();
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(vq::pim::save_contact(*db.value(), c, nullptr).ok());
    // The id is read after the save, which is what gives the new contact one.
    build(long(c.oid));
    // The text message row follows the mobile field alone: the kept CELL number 0170 2 can be
    // called but gets no message row.
    expect_rows(rows(),
                {
                    { u"Call Mobile", u"0170 1", icon(SkinBitmap::List_CallMobile), CARD_ACTION_CALL },
                    { u"Call Work Fax", u"030 6", icon(SkinBitmap::List_CallWork), CARD_ACTION_CALL },
                    { u"Call Pager", u"0190 7", icon(SkinBitmap::List_CallMobile), CARD_ACTION_CALL },
                    { u"Call Car", u"0171 8", icon(SkinBitmap::List_CallMobile), CARD_ACTION_CALL },
                    { u"Call Company", u"030 9", icon(SkinBitmap::List_CallWork), CARD_ACTION_CALL },
                    { u"Call Mobile", u"0170 2", icon(SkinBitmap::List_CallMobile), CARD_ACTION_CALL },
                    { u"Call Home", u"040 3", icon(SkinBitmap::List_CallHome), CARD_ACTION_CALL },
                    { u"Call Other Number", u"999", icon(SkinBitmap::List_CallMobile), CARD_ACTION_CALL },
                    { u"Send Text Message", u"0170 1", icon(SkinBitmap::List_SendMessage), CARD_ACTION_TEXT_MESSAGE },
                    { u"Edit Contact", u"Edit more information", nullptr, CARD_ACTION_EDIT },
                    { u"More", u"View more information", nullptr, CARD_ACTION_VIEW },
                },
                "further numbers");
}

TEST_F(DetailsList, TheFavouriteIconForAListThatNamesTheFavouritesCategory)
{
    // A name counts when it equals a whole entry of the comma-separated list, whatever its case
    // and with a blank after the comma allowed. "Favorites Lost" only begins with the name and
    // does not count.
    struct Case {
        const char16_t* categories;
        bool favourite;
    } cases[] = {
        { u"Favorites", true },       { u"favorites", true },       { u"FAVORITES", true },
        { u"Favorites, Work", true }, { u"Work, favorites", true }, { u"Work", false },
        { u"Favorites Lost", false },
    };
    for (const Case& c : cases) {
        Person p;
        p.fileAs = u"X";
        p.categories = c.categories;
        build(add(p));
        // With no number, address or web page the Categories row comes first, which the next
        // assertion confirms before the icon is judged.
        TOUCH_ITEM row = ListCCardCardCtrl::GetItem(0);
        ASSERT_EQ(std::u16string(row.text), u"Categories");
        EXPECT_EQ(std::u16string(row.subText), c.categories) << "the text as stored";
        // Other categories keep their row and lose only the picture, and with it the picture's
        // position.
        EXPECT_EQ(row.image, c.favourite ? icon(SkinBitmap::List_Favorite) : nullptr)
            << std::string(c.categories, c.categories + std::char_traits<char16_t>::length(c.categories));
        EXPECT_EQ(row.imagePosition, c.favourite ? 1 : 0);
    }
}

TEST_F(DetailsList, LongValuesAreCutTo63Characters)
{
    Person p;
    p.fileAs = u"X";
    // 200 characters, of which the row shows the first 63, so no "m" may appear.
    p.notes = std::u16string(137, u'n') + std::u16string(63, u'm');
    p.web = u"www.example.org/" + std::u16string(100, u'w');
    // A cut that would split a character written as two units leaves the whole character out.
    p.email1 = std::u16string(62, u'e') + u"\U0001F600";
    build(add(p));
    // The e-mail address has 64 units: 62 letters and a pair at units 63 and 64. The limit would
    // fall between the two halves, so the row ends at 62. The web address keeps its 16 leading
    // characters and 47 of the "w"s.
    expect_rows(rows(),
                {
                    { u"Send E-mail", std::u16string(62, u'e'), icon(SkinBitmap::List_SendEmail), CARD_ACTION_EMAIL },
                    { u"Browse Web page", p.web.substr(0, 63), icon(SkinBitmap::List_Url), CARD_ACTION_WEB_PAGE },
                    { u"Notes", std::u16string(63, u'n'), icon(SkinBitmap::List_Note), CARD_ACTION_NOTES },
                    { u"Edit Contact", u"Edit more information", nullptr, CARD_ACTION_EDIT },
                    { u"More", u"View more information", nullptr, CARD_ACTION_VIEW },
                },
                "long values");
}

// A row shows one line: a note written over several lines shows them side by side, each line
// break (CR LF, CR or LF) one space, as no font has a picture for a break.
TEST_F(DetailsList, ANoteOverSeveralLinesShowsOnOneLine)
{
    Person p;
    p.fileAs = u"X";
    // Covers each kind of break: CR LF counts as one, two CRs in a row count as two, and the break
    // at the very end leaves a trailing blank.
    p.notes = u"Lives in Krak\u00F3w.\r\nLikes tea\nand\r\rwalks\r\n";
    build(add(p));
    expect_rows(rows(),
                {
                    { u"Notes", u"Lives in Krak\u00F3w. Likes tea and  walks ", icon(SkinBitmap::List_Note),
                      CARD_ACTION_NOTES },
                    { u"Edit Contact", u"Edit more information", nullptr, CARD_ACTION_EDIT },
                    { u"More", u"View more information", nullptr, CARD_ACTION_VIEW },
                },
                "note over several lines");
}

TEST_F(DetailsList, RowsStayWhenTheContactCannotBeRead)
{
    Person p;
    p.fileAs = u"Anna";
    p.mobile = u"1";
    long id = add(p);
    build(id);
    // The labels every later reload must leave untouched.
    const std::vector<std::u16string> before { u"Call Mobile", u"Send Text Message", u"Edit Contact", u"More" };
    ASSERT_EQ(labels(), before);
    // No contact: the card has none to load either.
    EXPECT_EQ(LoadCardContact(NO_CONTACT), E_INVALIDARG);
    // The failed load is followed by a reload all the same; it must neither empty the list nor
    // reduce it to the fixed rows.
    SendMessageW(list, WM_COMMAND, CMD_RELOAD, 0);
    EXPECT_EQ(labels(), before);
    // A contact deleted since: the last build stands until the card hides.
    ASSERT_EQ(DeleteContact(nullptr, nullptr, id), S_OK);
    // Only the store has changed since the last check, so this reload is the one that meets the
    // missing contact.
    SendMessageW(list, WM_COMMAND, CMD_RELOAD, 0);
    EXPECT_EQ(labels(), before);
}

TEST_F(DetailsList, EnterOnAFreshCardActivatesTheFirstRow)
{
    Person p;
    p.fileAs = u"Anna";
    p.home = u"3";
    build(add(p));
    // Drops what the parent received while the list was built, so that the comparison below sees
    // the activation alone.
    commands.clear();
    // The test selects nothing itself; the activation relies on the selection the build left on
    // the first row.
    PostMessageW(list, WM_COMMAND, CMD_ACTIVATE, 0);
    pump();
    // Exactly one command reaches the parent, with the list's control id in the low word and the
    // notification code in the high word.
    EXPECT_EQ(commands, (std::vector<Command> { { MAKEWPARAM(ID_LIST_CCARD_DETAILS, NC_ITEM_ACTIVATED), 0 } }));
    EXPECT_EQ(std::u16string(ListCCardCardCtrl::GetSelectedItem().text), u"Call Home");
    // A home number brings no message row, so the row after "Call Home" is already "Edit Contact".
    PostMessageW(list, WM_COMMAND, CMD_SELECT_NEXT, 0);
    pump();
    EXPECT_EQ(std::u16string(ListCCardCardCtrl::GetSelectedItem().text), u"Edit Contact");
}
