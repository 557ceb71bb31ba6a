// The contacts list on a real store: display names by format, the first number and its label,
// reloads that fail, and the commands on selected and checked rows.
#include "contact_store_fixture.h"
#include "picture_fixture.h"

#include "common/Messages.h"
#include "contacts/ContactOps.h"
#include "contacts/ContactRows.h"
#include "contacts/ListContactsCtrl.h"
#include "sim/card.h"
#include "touchlist/TouchList.h"

#include <algorithm>
#include <cwchar>

namespace {

using vq::contacts::NAME_COMPANY;
using vq::contacts::NAME_FILE_AS;
using vq::contacts::NAME_FIRST_LAST;
using vq::contacts::NAME_LAST_FIRST;

// Runs the contacts control against a real store and compares its rows with what was stored. Tests
// add contacts, set `settings`, call `open` and then send CMD_RELOAD themselves, since `open` here
// only creates the window. The rows are a snapshot of that reload: later changes in the store do
// not show until the next one, and several tests delete contacts in between to prove it. Commands
// go through `send`, whose result is 1 for success and 0 for failure, and their effect is checked
// in the store, on the SIM card or in the recorded notifications.
class ContactsList : public ContactStoreTest {
protected:
    HWND open()
    {
        EXPECT_NE(ListContacts::Register(&skin, &settings, &language, nullptr), 0);
        hwnd = ListContacts::Create(parent, SW_SHOW, 0, 0, 480, 396);
        EXPECT_NE(hwnd, nullptr);
        return hwnd;
    }
    LRESULT send(WPARAM command, LPARAM lParam = 0) { return SendMessageW(hwnd, WM_COMMAND, command, lParam); }
    std::u16string text(int i) { return ListContacts::GetItem(i).text; }

    HWND hwnd = nullptr;
};

// One contact, the value put in `settings.nameFormat`, and the first line its row must then show.
struct NameCase {
    int format;
    ContactFields fields;
    std::u16string shown;
};

// Long names are cut to the row's 127 units, a surrogate pair never split at the cut.
const std::u16string kLong(120, u'a');
// Two units short of the limit of 127, so exactly the separator ", " still fits behind it.
const std::u16string kAlmost(125, u'b');

TEST_F(ContactsList, RowShowsTheNameInTheChosenFormat)
{
    // With both names missing, first-last falls back to the file-as name, and so does the unknown
    // format 9. A missing company shows as the literal UNKNOW. In the first long case 120 letters
    // and a space leave 6 units, so Smithson is cut to Smiths; after `kAlmost` and its two units
    // nothing more fits.
    const NameCase cases[] = {
        { NAME_FILE_AS, { .first = u"John", .last = u"Smith", .fileAs = u"Smith, John" }, u"Smith, John" },
        { NAME_FIRST_LAST, { .first = u"John", .last = u"Smith", .fileAs = u"X" }, u"John Smith" },
        { NAME_FIRST_LAST, { .last = u"Smith", .fileAs = u"X" }, u"Smith" },
        { NAME_FIRST_LAST, { .first = u"John", .fileAs = u"X" }, u"John" },
        { NAME_FIRST_LAST, { .fileAs = u"ACME" }, u"ACME" },
        { NAME_LAST_FIRST, { .first = u"John", .last = u"Smith", .fileAs = u"X" }, u"Smith, John" },
        { NAME_LAST_FIRST, { .first = u"John", .fileAs = u"X" }, u"John" },
        { NAME_COMPANY, { .fileAs = u"Smith, John", .company = u"ACME" }, u"ACME, Smith, John" },
        { NAME_COMPANY, { .fileAs = u"Smith, John" }, u"UNKNOW, Smith, John" },
        { 9, { .first = u"John", .fileAs = u"Smith, John" }, u"Smith, John" },
        { NAME_FIRST_LAST, { .first = kLong, .last = u"Smithson", .fileAs = u"X" }, kLong + u" Smiths" },
        { NAME_LAST_FIRST, { .first = u"\U0001F600x", .last = kAlmost, .fileAs = u"X" }, kAlmost + u", " },
        { NAME_COMPANY, { .fileAs = u"Smith", .company = kAlmost }, kAlmost + u", " },
        { NAME_FILE_AS, { .fileAs = kAlmost + u"cc\U0001F600" }, kAlmost + u"cc" },
    };
    open();
    for (const NameCase& c : cases) {
        long oid = add(c.fields);
        // The format has to be set before the reload, which is when the row's text is made.
        settings.nameFormat = c.format;
        send(CMD_RELOAD);
        ASSERT_EQ(ListContacts::GetCount(), 1);
        EXPECT_EQ(text(0), c.shown) << "format " << c.format;
        EXPECT_EQ(ListContacts::GetItem(0).id, oid);
        PoomSession s;
        ASSERT_EQ(s.Open(nullptr, nullptr), S_OK);
        IContact* contact = nullptr;
        ASSERT_EQ(s.app->GetItemFromOid(static_cast<CEOID>(oid), &contact), S_OK);
        // Leaves the store empty for the next case, whose count must again be 1, and lets the
        // check below show that the row no longer depends on the contact.
        contact->Delete();
        contact->Release();
        // The rows are the reload's, painted from what it read: the store is not asked again.
        EXPECT_EQ(text(0), c.shown) << "format " << c.format << ", the contact deleted since";
    }
}

struct NumberCase {
    ContactFields fields;
    const char16_t* number;
    const char16_t* label;
};

TEST_F(ContactsList, SecondLineShowsTheFirstNumberWithItsKind)
{
    // A has two numbers and shows the mobile one; C shows home before home 2. E has none, so its
    // number and label are empty and its tag is 0.
    const NumberCase cases[] = {
        { { .fileAs = u"A", .mobile = u"0170", .home = u"030" }, u"0170", u"Mobile" },
        { { .fileAs = u"B", .business2 = u"0222" }, u"0222", u"Work 2" },
        { { .fileAs = u"C", .home = u"030", .home2 = u"040" }, u"030", language.Get(lng_list_contacts_home) },
        { { .fileAs = u"D", .home2 = u"040" }, u"040", language.Get(lng_list_contacts_home2) },
        { { .fileAs = u"E" }, u"", u"" },
    };
    for (const NumberCase& c : cases)
        add(c.fields);
    open();
    send(CMD_RELOAD);
    ASSERT_EQ(ListContacts::GetCount(), 5);
    // The rows are the reload's, painted from what it read: the same when the contacts are gone.
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(ListContacts::GetItem(i).id);
    // The contacts are deleted at the end of the first pass, so the second reads the same rows
    // with nothing behind them. Its own deletions find no contact, and their results are not
    // looked at.
    for (const char* when : { "after the reload", "with the contacts deleted since" }) {
        for (int i = 0; i < 5; ++i) {
            TOUCH_ITEM row = ListContacts::GetItem(i);
            EXPECT_EQ(row.id, ids[std::size_t(i)]) << i << " " << when;
            EXPECT_EQ(std::u16string(row.subText), cases[i].number) << i << " " << when;
            EXPECT_EQ(std::u16string(row.subRightText), cases[i].label) << i << " " << when;
            EXPECT_EQ(row.tag, cases[i].number[0] ? 1 : 0) << i << " " << when;
            EXPECT_EQ(row.layout, LAYOUT_TWO_LINES_RIGHT);
            EXPECT_EQ(row.imagePosition, 0);
        }
        for (int i = 0; i < 5; ++i)
            DeleteContact(nullptr, nullptr, ListContacts::GetItem(i).id);
    }
}

TEST_F(ContactsList, RestrictionNarrowsAndARejectedOneKeepsTheRows)
{
    add({ .fileAs = u"Anna", .categories = u"Business" });
    add({ .fileAs = u"Bert" });
    open();
    send(CMD_RELOAD);
    ASSERT_EQ(ListContacts::GetCount(), 2);
    send(CMD_RELOAD, reinterpret_cast<LPARAM>(u"[Categories] = \"Business\""));
    ASSERT_EQ(ListContacts::GetCount(), 1);
    EXPECT_EQ(text(0), u"Anna");
    // Cut before its closing quote, as a long category's restriction is.
    send(CMD_RELOAD, reinterpret_cast<LPARAM>(u"[Categories] = \"Bus"));
    // Still the one row of the filter before: a reload without a filter would give two, and an
    // emptied list none.
    ASSERT_EQ(ListContacts::GetCount(), 1);
    EXPECT_EQ(text(0), u"Anna");
}

TEST_F(ContactsList, DeletingCheckedSkipsAContactThatIsGone)
{
    long a = add({ .fileAs = u"Anna" }), b = add({ .fileAs = u"Bert" }), c = add({ .fileAs = u"Carl" });
    long d = add({ .fileAs = u"Dora" });
    open();
    send(CMD_RELOAD);
    // This also leaves the list in multi-selection, which is why CMD_ACTIVATE below toggles Dora's
    // mark.
    send(CMD_CHECK_ALL);
    ASSERT_EQ(ListContacts::GetCheckedCount(), 4);
    // Unchecking Dora: the last row, selected and toggled in multi-selection.
    for (int i = 0; i < 3; ++i)
        send(CMD_SELECT_NEXT);
    // The selection starts on row 0, so three steps down reach row 3.
    ASSERT_EQ(ListContacts::GetSelectedItem().id, d);
    send(CMD_ACTIVATE);
    ASSERT_EQ(ListContacts::GetCheckedCount(), 3);
    // Deleted without a reload, so Bert's row stays in the list with its mark.
    ASSERT_EQ(DeleteContact(nullptr, nullptr, b), S_OK);
    // The command still reports success and goes on past Bert to Carl.
    EXPECT_EQ(send(CMD_DELETE_CHECKED), 1);
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(exists(c));
    EXPECT_TRUE(exists(d));
}

TEST_F(ContactsList, DeleteSelectedRemovesOnlyTheSelectedContact)
{
    long a = add({ .fileAs = u"Anna" }), b = add({ .fileAs = u"Bert" });
    open();
    send(CMD_RELOAD);
    send(CMD_SELECT_NEXT);
    ASSERT_EQ(ListContacts::GetSelectedItem().id, b);
    EXPECT_EQ(send(CMD_DELETE_SELECTED), 1);
    EXPECT_TRUE(exists(a));
    EXPECT_FALSE(exists(b));
    EXPECT_EQ(send(CMD_DELETE_SELECTED), 0); // the row still names the contact that is gone
}

TEST_F(ContactsList, CommandsOnNoRowFail)
{
    open();
    send(CMD_RELOAD);
    ASSERT_EQ(ListContacts::GetCount(), 0);
    // With no rows there is neither a selected nor a checked one, so both forms of each command
    // must report failure.
    for (WPARAM command : { CMD_DELETE_SELECTED, CMD_DELETE_CHECKED, CMD_ADD_FAVORITE_SELECTED,
                            CMD_ADD_FAVORITE_CHECKED, CMD_SAVE_TO_SIM_SELECTED, CMD_SAVE_TO_SIM_CHECKED })
        EXPECT_EQ(send(command), 0) << command;
}

TEST_F(ContactsList, SingleLineRowsStillSaveTheirNumberToTheSim)
{
    ASSERT_TRUE(vq::sim::insert_card(vq::sim::CardLayout {}).ok());
    add({ .fileAs = u"Anna", .mobile = u"0170111" });
    add({ .fileAs = u"Bert", .home = u"030222" });
    // Such rows have no second line to show a number on, yet the commands below must still find
    // it.
    settings.showContactsSingleLine = 1;
    open();
    send(CMD_RELOAD);
    ASSERT_EQ(ListContacts::GetItem(0).layout, LAYOUT_SINGLE);
    EXPECT_EQ(send(CMD_SAVE_TO_SIM_SELECTED), 1);
    send(CMD_CHECK_ALL);
    EXPECT_EQ(send(CMD_SAVE_TO_SIM_CHECKED), 1);
    auto card = vq::sim::Card::open();
    ASSERT_TRUE(card.ok());
    // The selected row is saved first, then both checked ones. Anna is therefore on the card
    // twice: saving does not look for an entry that is already there.
    const std::pair<const char16_t*, const char16_t*> expected[] = { { u"Anna", u"0170111" },
                                                                     { u"Anna", u"0170111" },
                                                                     { u"Bert", u"030222" } };
    for (std::uint32_t i = 0; i < 3; ++i) {
        // Card records count from 1.
        auto e = card->read(i + 1);
        ASSERT_TRUE(e.ok() && e.value()) << i;
        EXPECT_EQ(e.value()->name, expected[i].first);
        EXPECT_EQ(e.value()->number, expected[i].second);
    }
}

TEST_F(ContactsList, FavouritesAreAddedForTheSelectedAndTheCheckedRows)
{
    long a = add({ .fileAs = u"Anna" }), b = add({ .fileAs = u"Bert" });
    open();
    send(CMD_RELOAD);
    EXPECT_EQ(send(CMD_ADD_FAVORITE_SELECTED), 1);
    send(CMD_RELOAD, reinterpret_cast<LPARAM>(u"[Categories] = \"Favorites\""));
    ASSERT_EQ(ListContacts::GetCount(), 1);
    EXPECT_EQ(ListContacts::GetItem(0).id, a);
    // Without a filter both contacts are listed again, so that CMD_CHECK_ALL marks Bert too.
    send(CMD_RELOAD);
    send(CMD_CHECK_ALL);
    // Anna already has the category; adding it again does not make the command fail.
    EXPECT_EQ(send(CMD_ADD_FAVORITE_CHECKED), 1);
    send(CMD_RELOAD, reinterpret_cast<LPARAM>(u"[Categories] = \"Favorites\""));
    ASSERT_EQ(ListContacts::GetCount(), 2);
    EXPECT_EQ(ListContacts::GetItem(1).id, b);
}

TEST_F(ContactsList, PicturesAreTheContactsOwnOrTheDefault)
{
    long pictured = add({ .fileAs = u"Anna" });
    set_picture(pictured, solid_bmp(255, 0, 0));
    add({ .fileAs = u"Bert" });
    settings.showContactsImages = 1;
    open();
    send(CMD_RELOAD);
    ASSERT_EQ(ListContacts::GetCount(), 2);
    // A row shows the default picture until it is painted, then its own.
    EXPECT_EQ(ListContacts::GetItem(0).image, skin.Bitmap(SkinBitmap::List_DefaultPeople));
    // Lets the rows paint, which is when Anna's own picture replaces the default one.
    pump();
    TOUCH_ITEM own = ListContacts::GetItem(0), plain = ListContacts::GetItem(1);
    EXPECT_EQ(plain.image, skin.Bitmap(SkinBitmap::List_DefaultPeople));
    ASSERT_NE(own.image, nullptr);
    BITMAP info {};
    ASSERT_NE(GetObjectW(own.image, sizeof(info), &info), 0);
    // The stored picture is 2 x 2, so the row's bitmap has been scaled to the size it is drawn at.
    EXPECT_EQ(info.bmWidth, 52);
    EXPECT_EQ(info.bmHeight, 52);
    for (const TOUCH_ITEM& row : { own, plain }) {
        EXPECT_EQ(row.imagePosition, 1);
        EXPECT_EQ(row.imageKind, 1);
        EXPECT_EQ(row.imageFrame, 1);
    }
    // The next reload deletes the pictures it made before (it makes none, so no handle is reused).
    settings.showContactsImages = 0;
    send(CMD_RELOAD);
    pump();
    // `GetObjectW` returns 0 for a deleted bitmap. `own` is a copy of the old row and still holds
    // the former handle.
    EXPECT_EQ(GetObjectW(own.image, sizeof(info), &info), 0);
    EXPECT_EQ(ListContacts::GetItem(0).image, nullptr);
}

// Pictures are made for the rows in view and a screen's worth on either side, no further; a
// scroll through a long list keeps a bounded number of them, and a row scrolled back into view
// gets its picture again.
TEST_F(ContactsList, OnlyRowsNearTheViewHaveTheirPictures)
{
    constexpr int kRows = 200;
    for (int i = 0; i < kRows; ++i) {
        wchar_t name[8];
        // Three digits with leading zeros make the order by name the order by number, 009 before
        // 010, so row i is contact i.
        std::swprintf(name, 8, L"%03d", i);
        long oid = add({ .fileAs = std::u16string(name, name + 3) });
        set_picture(oid, solid_bmp(BYTE(i), 0, 0));
    }
    settings.showContactsImages = 1;
    open(); // 396 pixels: six rows in view, seven counting the one cut at the bottom
    send(CMD_RELOAD);
    pump();
    const HBITMAP placeholder = skin.Bitmap(SkinBitmap::List_DefaultPeople);
    // A row has a picture of its own when its image is not the shared default.
    auto own = [&](int row) { return ListContacts::GetItem(row).image != placeholder; };
    auto count_own = [&] {
        int n = 0;
        for (int i = 0; i < kRows; ++i)
            n += own(i);
        return n;
    };
    // At the top nothing lies above the view, so the pictures are those of the 7 rows in view and
    // the 7 below, rows 0 to 13. Row 14 is the first without one.
    for (int row : { 0, 6, 13 })
        EXPECT_TRUE(own(row)) << row;
    EXPECT_FALSE(own(14));
    EXPECT_EQ(count_own(), 14);
    // Kept so that, once row 0 is far out of view, the bitmap itself can be shown to be gone, not
    // just the row's reference to it.
    const HBITMAP first = ListContacts::GetItem(0).image;
    TouchList& list = *g_listContacts.List();
    // Moves on by one screen of 7 rows. The last top is 196, where top + 6 would be 202, hence the
    // limit to row 199.
    for (int top = 0; top < kRows; top += 7) {
        list.Scroll(list.RowTop(top), true);
        // Pictures are made when rows are painted, so each scroll made directly on the list is
        // followed by a paint before counting.
        InvalidateRect(hwnd, nullptr, FALSE);
        pump();
        EXPECT_TRUE(own(std::min(top + 6, kRows - 1))) << top;
        EXPECT_LE(count_own(), int(vq::contacts::RowPictures::kKept)) << top;
    }
    BITMAP info {};
    EXPECT_FALSE(own(0));
    EXPECT_EQ(GetObjectW(first, sizeof(info), &info), 0) << "a picture scrolled far away is deleted";
    list.Scroll(0, true);
    InvalidateRect(hwnd, nullptr, FALSE);
    pump();
    EXPECT_TRUE(own(0));
}

TEST_F(ContactsList, SelectionModeCommandsAndWhatATapDoesInEach)
{
    add({ .fileAs = u"Anna" });
    add({ .fileAs = u"Bert" });
    open();
    send(CMD_RELOAD);
    struct Step {
        WPARAM command;
        int mode, checked;
        bool notified;
    };
    // The steps build on each other: the mode and marks one step leaves are where the next starts.
    // Switching multi-selection off clears the mark that is still set.
    const Step steps[] = {
        { CMD_ACTIVATE, 0, 0, true },                                       // single selection: open the contact
        { CMD_MULTISELECT_ON, 1, 0, false }, { CMD_ACTIVATE, 1, 1, false }, // multi-selection: the check mark toggles
        { CMD_ACTIVATE, 1, 0, false },       { CMD_CHECK_ALL, 1, 2, false },
        { CMD_RELOAD, 1, 2, false }, // the mode and the marks survive a reload
        { CMD_ACTIVATE, 1, 1, false },       { CMD_MULTISELECT_OFF, 0, 0, false },
    };
    for (const Step& s : steps) {
        // Notifications of earlier steps must not count for this one.
        notes.clear();
        send(s.command);
        pump();
        EXPECT_EQ(ListContacts::GetSelectionMode(), s.mode) << s.command;
        EXPECT_EQ(ListContacts::GetCheckedCount(), s.checked) << s.command;
        std::vector<Note> expected;
        if (s.notified)
            expected.push_back({ MAKEWPARAM(ID_LIST_CONTACTS, NC_ITEM_ACTIVATED), 0 });
        EXPECT_EQ(notes, expected) << s.command;
    }
}

TEST_F(ContactsList, SavingToTheSimWithoutACardFails)
{
    add({ .fileAs = u"Anna", .mobile = u"0170" });
    open();
    send(CMD_RELOAD);
    send(CMD_CHECK_ALL);
    // Anna has a number and is both selected and checked, so it is the absent card that makes the
    // two commands fail.
    EXPECT_EQ(send(CMD_SAVE_TO_SIM_SELECTED), 0);
    EXPECT_EQ(send(CMD_SAVE_TO_SIM_CHECKED), 0);
}

} // namespace
