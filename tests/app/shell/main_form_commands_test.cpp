// The main form's menu commands and the answers to its questions, as message flows on the one
// queue (menu choice → question → answer → command to the list → reload), with what each leaves
// in the stores.
#include "main_form_fixture.h"

#include "calls/CallLog.h"
#include "common/Messages.h"
#include "contacts/ContactOps.h"
#include "contacts/ListContactsCtrl.h"
#include "contacts/ListFavoritesCtrl.h"
#include "phone/call_log.h"
#include "pim/records.h"
#include "popups/MsgBoxCtrl.h"
#include "sim/ListSimCtrl.h"
#include "sim/card.h"
#include "support/contact_store.h"

#include <platform/pim.h>
#include <platform/sim.h>

#include <sqlite3.h>

namespace {

using vq::test::Expected;
using vq::test::k_lparam;
using vq::test::k_posted;
using vq::test::k_sent;
using vq::test::k_wparam;

// Drives the form by posting the results that its menus and message boxes would post, then pumps
// until the whole chain has run. Each test compares the recorded messages, whether sent or posted,
// with the expected flow, and then checks the lists, the box on the screen and the stores.
class MainFormCommands : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        settings(u"Default", u"English");
    }

    // Opens the main form and follows the messages of the form and its lists. The store's own
    // change notifications, which come when its watcher wakes, are kept from the form, so that a
    // flow shows only what the form does itself.
    void open_watched(const char16_t* commandLine = u"")
    {
        // The windows exist only once the form is open, so watching comes after it. The pump then
        // drains what opening left in the queue and the clear drops what was recorded, so a test's
        // first check starts from an empty record.
        HWND hwnd = open(commandLine);
        const MainFormState& form = main_form();
        watch(hwnd, "main");
        watch(form.listContacts, "contacts");
        watch(form.listSim, "sim");
        watch(form.listFavorites, "favorites");
        watch(form.listCalls, "calls");
        watch(form.listCategories, "categories");
        only = {
            WM_COMMAND, MSG_MENU_RESULT, MSG_MSGBOX_RESULT, MSG_RELOAD_CONTACTS, MSG_RELOAD_SIM, MSG_RELOAD_CALLS
        };
        swallowed = { PIM_ITEM_CREATED_LOCAL,  PIM_ITEM_DELETED_LOCAL,  PIM_ITEM_CHANGED_LOCAL,
                      PIM_ITEM_CREATED_REMOTE, PIM_ITEM_DELETED_REMOTE, PIM_ITEM_CHANGED_REMOTE };
        pump();
        clear();
    }

    // Posts a menu's result with the menu id in the low word and the item id in the high word.
    // When it returns, the messages that followed from the choice have been handled too, so a test
    // can check lists and boxes straight away.
    void choose(WORD menu, WORD item)
    {
        PostMessageW(main_form().window, MSG_MENU_RESULT, MAKEWPARAM(menu, item), 0);
        pump();
    }
    // Posts the answer straight to the form without pressing a button in the box. It therefore
    // also works for a box that is not on the screen, which lets a test send a late or unasked
    // answer.
    void answer(WORD box, LPARAM yes)
    {
        PostMessageW(main_form().window, MSG_MSGBOX_RESULT, MAKEWPARAM(box, NC_MSGBOX_ANSWER), yes);
        pump();
    }
    // Posts a command to one list, as the tests need for moving its selection or marking a row
    // without keys.
    void command(HWND list, WPARAM command)
    {
        PostMessageW(list, WM_COMMAND, command, 0);
        pump();
    }
    // The box on the screen: its id, caption and text; id -1 when none is shown.
    MsgBoxParams shown()
    {
        MsgBoxParams params {};
        // Notices carry the id 0, so "no box" needs a value of its own; a zeroed structure would
        // look like a notice.
        if (!GetShownMsgBox(&params))
            params.boxId = -1;
        return params;
    }
    // Enter presses the box's focused button, so unlike answer() this closes the real box, and the
    // form gets that box's own result message.
    void close_box() { key(VK_RETURN); }

    // Dereferences the current strings unchecked, so the tests call it only after open_watched().
    const LanguageStrings& text() { return *GetLanguageStrings(); }
};

// The reload of the contacts tab, as the form posts it after a change.
#define RELOAD_CONTACTS(how)                                                                                \
    { "main", MSG_RELOAD_CONTACTS, k_posted }, { "categories", WM_COMMAND, k_sent | k_wparam, CMD_RELOAD }, \
        { "categories", WM_COMMAND, k_posted | k_wparam, CMD_SET_CATEGORY },                                \
        { "contacts", WM_COMMAND, k_posted | k_wparam, CMD_RELOAD },                                        \
    {                                                                                                       \
        "favorites", WM_COMMAND, k_posted | k_wparam, CMD_RELOAD                                            \
    }

// Follows one question through No, a late Yes and a second asking, and shows that the answer
// applies to the contact that was asked about, not to the one selected when the answer comes.
TEST_F(MainFormCommands, DeletingTheSelectedContactAsksThenDeletesThenReloads)
{
    // "Adams" sorts before "Baker", so Ann is the first row and the one selected when the form
    // opens.
    long ann = vq::test::save_contact({ .first = u"Ann", .last = u"Adams", .fileAs = u"Adams, Ann" });
    long bea = vq::test::save_contact({ .first = u"Bea", .last = u"Baker", .fileAs = u"Baker, Bea" });
    open_watched();

    // MSG_MENU_RESULT(contacts, Delete): the question about the selected contact, nothing else.
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_DELETE);
    OK_SEQUENCE((std::vector<Expected> { { "main", MSG_MENU_RESULT, k_posted | k_wparam,
                                           MAKEWPARAM(ID_MENU_CONTACTS, IDM_CONTACTS_DELETE) } }),
                "Delete chosen");
    MsgBoxParams box = shown();
    EXPECT_EQ(box.boxId, ID_MSGBOX_DELETE_CONTACT);
    EXPECT_EQ(std::u16string(box.caption), u"Adams, Ann");
    EXPECT_EQ(std::u16string(box.text), text().Get(lng_msgbox_deletecontact));

    // MSG_MSGBOX_RESULT(7014, No): nothing; the question is closed, so a late Yes does nothing.
    answer(ID_MSGBOX_DELETE_CONTACT, 0);
    answer(ID_MSGBOX_DELETE_CONTACT, 1);
    OK_SEQUENCE(
        (std::vector<Expected> { { "main", MSG_MSGBOX_RESULT, k_posted }, { "main", MSG_MSGBOX_RESULT, k_posted } }),
        "No");
    EXPECT_EQ(ListContacts::GetCount(), 2);

    // Asked again; the selection moves on to Bea while the question is open. MSG_MSGBOX_RESULT
    // (7014, Yes): the delete of the contact asked about, then the reload.
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_DELETE);
    command(main_form().listContacts, CMD_SELECT_NEXT);
    // Drops the messages of the second question and of the selection move, so that the next check
    // sees the answer's flow alone.
    clear();
    answer(ID_MSGBOX_DELETE_CONTACT, 1);
    // The delete is sent and the reload is posted, so the delete has finished before any list
    // reads the store again. The reverse order would show Ann in the lists once more.
    OK_SEQUENCE((std::vector<Expected> { { "main", MSG_MSGBOX_RESULT, k_posted },
                                         { "contacts", WM_COMMAND, k_sent | k_wparam, CMD_DELETE_SELECTED },
                                         RELOAD_CONTACTS() }),
                "Yes");
    ASSERT_EQ(ListContacts::GetCount(), 1);
    EXPECT_EQ(ListContacts::GetItem(0).id, bea);
    // A second delete by id has to fail, which proves the store itself lost the contact and not
    // just the list.
    EXPECT_TRUE(FAILED(DeleteContact(nullptr, nullptr, ann))) << "the contact is gone from the store";
    // Compares with 0 and not with -1 because the answer was posted past the box: the test accepts
    // a question still on the screen, but not a notice.
    EXPECT_NE(shown().boxId, 0) << "no notice: the contact was there";
}

// Three contacts, two of them asked about and one of those already gone when Yes arrives: the
// remaining one is deleted, the unchecked one stays, and a notice reports the difference.
TEST_F(MainFormCommands, AContactDeletedWhileItsQuestionIsOpenIsLeftAloneAndTheUserTold)
{
    long ann = vq::test::save_contact({ .fileAs = u"Adams, Ann" });
    long bea = vq::test::save_contact({ .fileAs = u"Baker, Bea" });
    long cid = vq::test::save_contact({ .fileAs = u"Clark, Cid" });
    open_watched();
    // Bea and Cid checked and asked about; Bea is deleted by another program meanwhile.
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_SEVERAL);
    // The selection starts on Ann. The first pass moves to Bea and marks her, the second does the
    // same for Cid, so Ann is never marked.
    for (int step = 0; step < 2; ++step) {
        command(main_form().listContacts, CMD_SELECT_NEXT);
        command(main_form().listContacts, CMD_ACTIVATE);
    }
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_DELETE);
    ASSERT_EQ(DeleteContact(nullptr, nullptr, bea), S_OK);
    // The fixture swallows the store's change notifications, so the list must be reloaded by hand
    // to lose Bea while the question is still open.
    ReloadContacts();
    pump();
    clear();
    answer(ID_MSGBOX_DELETE_CONTACTS, 1);
    OK_SEQUENCE((std::vector<Expected> { { "main", MSG_MSGBOX_RESULT, k_posted },
                                         { "contacts", WM_COMMAND, k_sent | k_wparam, CMD_DELETE_CHECKED },
                                         RELOAD_CONTACTS() }),
                "Yes");
    ASSERT_EQ(ListContacts::GetCount(), 1);
    EXPECT_EQ(ListContacts::GetItem(0).id, ann);
    EXPECT_TRUE(FAILED(DeleteContact(nullptr, nullptr, cid)));
    MsgBoxParams box = shown();
    // The caption counts the contacts asked about (2), while the text counts those no longer there
    // as asked (1).
    EXPECT_EQ(box.boxId, 0);
    EXPECT_EQ(std::u16string(box.caption), u"2 Selected");
    EXPECT_EQ(std::u16string(box.text),
              u"Another program changed or deleted 1 of them meanwhile, so those were left alone.");
}

// Takes multiple selection through its whole life: the menu entry that turns it off, marks set by
// keyboard commands, an action on the marked rows that leaves the marks in place, and the return
// to single selection.
TEST_F(MainFormCommands, SeveralCheckedContactsBecomeFavouritesAndTheOthersDoNot)
{
    long ids[4];
    const char16_t* names[4] = { u"Adams, Ann", u"Baker, Bea", u"Clark, Carl", u"Diaz, Dan" };
    for (int i = 0; i < 4; ++i)
        ids[i] = vq::test::save_contact({ .fileAs = names[i] });
    open_watched();
    // A reference, so the menu checks below read the form's state as each command has left it.
    MainFormState& form = main_form();

    choose(ID_MENU_CONTACTS, IDM_CONTACTS_SEVERAL);
    // Entry 5 changes with the mode: a plain Cancel entry during multiple selection, and the
    // Selected entry with its submenu otherwise.
    EXPECT_EQ(form.contactsMenu.At(5).itemId, IDM_CONTACTS_CANCEL_SELECTION);
    EXPECT_EQ(std::u16string(form.contactsMenu.At(5).itemText), text().Get(lng_menu_main_contacts_item_5_b));
    EXPECT_FALSE(form.contactsMenu.HasSubmenu(5));
    EXPECT_EQ(ListContacts::GetSelectionMode(), 1);
    // Enter toggles the selected row's mark in multiple selection: the second and fourth rows.
    command(form.listContacts, CMD_SELECT_NEXT);
    command(form.listContacts, CMD_ACTIVATE);
    // Two moves without a mark between them: from row 1 past row 2 to row 3. Moving the selection
    // must not mark the rows it passes.
    command(form.listContacts, CMD_SELECT_NEXT);
    command(form.listContacts, CMD_SELECT_NEXT);
    command(form.listContacts, CMD_ACTIVATE);
    ASSERT_EQ(ListContacts::GetCheckedCount(), 2);
    clear();

    choose(ID_MENU_CONTACTS, IDM_CONTACTS_ADD_FAVORITE);
    // The add command comes ahead of the reload on the one queue, so the favourites list rereads
    // the store after the new favourites are in it.
    OK_SEQUENCE((std::vector<Expected> { { "main", MSG_MENU_RESULT, k_posted },
                                         { "contacts", WM_COMMAND, k_posted | k_wparam, CMD_ADD_FAVORITE_CHECKED },
                                         RELOAD_CONTACTS() }),
                "Add to Favorites with two rows checked");
    std::vector<long> favourites;
    for (int i = 0; i < ListFavorites::GetCount(); ++i)
        favourites.push_back(ListFavorites::GetItem(i).id);
    // The parentheses around the vector are needed: without them the preprocessor would split the
    // macro's arguments at the comma inside the braces.
    EXPECT_EQ(favourites, (std::vector<long> { ids[1], ids[3] }));

    // The reload kept multiple selection and the marks. The delete question of checked rows
    // counts them in its caption.
    EXPECT_EQ(ListContacts::GetSelectionMode(), 1);
    EXPECT_EQ(ListContacts::GetCheckedCount(), 2);
    // Raises the marks from 2 to 4, so the caption checked below must come from the current count
    // and not from the earlier one.
    command(form.listContacts, CMD_CHECK_ALL);
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_DELETE);
    EXPECT_EQ(shown().boxId, ID_MSGBOX_DELETE_CONTACTS);
    EXPECT_EQ(std::u16string(shown().caption), u"4 Selected");
    close_box();

    choose(ID_MENU_CONTACTS, IDM_CONTACTS_CANCEL_SELECTION);
    EXPECT_EQ(form.contactsMenu.At(5).itemId, IDM_CONTACTS_SELECTED);
    EXPECT_TRUE(form.contactsMenu.HasSubmenu(5));
    EXPECT_EQ(ListContacts::GetSelectionMode(), 0);
    EXPECT_EQ(ListContacts::GetCheckedCount(), 0);
}

// Copies one contact to the card and back. Each direction reloads the tab that received the entry,
// and the name shortened by the card comes back as a second contact instead of merging with the
// first.
TEST_F(MainFormCommands, CopiesBetweenTheSimAndTheContactsReloadTheOtherTab)
{
    vq::sim::CardLayout layout;
    layout.max_name = 6; // a card that keeps six characters of a name
    // The card goes in before the form opens, so the SIM list has it from the start.
    ASSERT_TRUE(vq::sim::insert_card(layout).ok());
    vq::test::save_contact({ .first = u"Annabel", .fileAs = u"Annabel", .mobile = u"+1 100" });
    open_watched();

    // The write is sent, so the form has its report: the notice that says how the card cut the
    // name comes after the reload is posted.
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_SAVE_TO_SIM);
    OK_SEQUENCE((std::vector<Expected> { { "main", MSG_MENU_RESULT, k_posted },
                                         { "contacts", WM_COMMAND, k_sent | k_wparam, CMD_SAVE_TO_SIM_SELECTED },
                                         { "sim", WM_COMMAND, k_posted | k_wparam, CMD_RELOAD } }),
                "Save to SIM");
    ASSERT_EQ(ListSimCtrl::GetCount(), 1);
    EXPECT_EQ(std::u16string(ListSimCtrl::GetItem(0).text), u"Annabe"); // cut to the card's length
    MsgBoxParams box = shown();
    EXPECT_EQ(box.boxId, 0);
    EXPECT_EQ(std::u16string(box.caption), u"Annabel");
    EXPECT_EQ(std::u16string(box.text), u"Saved as \"Annabe\": this SIM card keeps names of up to 6 characters.");
    // The notice's own result message is recorded when it closes, so the clear that follows keeps
    // it out of the next sequence.
    close_box();
    clear();
    EXPECT_EQ(std::u16string(ListSimCtrl::GetItem(0).subText), u"+1 100");

    choose(ID_MENU_SIM, IDM_SIM_SAVE_TO_CONTACTS);
    // This copy is posted to the SIM list, where the one to the card was sent to the contacts
    // list; the contacts are reloaded after it.
    OK_SEQUENCE((std::vector<Expected> { { "main", MSG_MENU_RESULT, k_posted },
                                         { "sim", WM_COMMAND, k_posted | k_wparam, CMD_SAVE_TO_CONTACTS_SELECTED },
                                         RELOAD_CONTACTS() }),
                "Save to Contacts");
    ASSERT_EQ(ListContacts::GetCount(), 2);
    // A name that is the beginning of another sorts ahead of it, so the shortened copy takes row
    // 0.
    EXPECT_EQ(std::u16string(ListContacts::GetItem(0).text), u"Annabe"); // before "Annabel"
}

// With three contacts checked and room for two, the first two in list order are written with both
// name and number, and the third leaves no partial entry.
TEST_F(MainFormCommands, ACopyThatFillsTheSimWritesWhatFitsAndNothingHalf)
{
    vq::sim::CardLayout layout;
    layout.last_location = 2; // room for two entries
    ASSERT_TRUE(vq::sim::insert_card(layout).ok());
    for (const char16_t* name : { u"Adams, Ann", u"Baker, Bea", u"Clark, Carl" })
        vq::test::save_contact({ .fileAs = name, .mobile = u"+1 100" });
    open_watched();
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_ALL);
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_SAVE_TO_SIM);
    ASSERT_EQ(ListSimCtrl::GetCount(), 2);
    EXPECT_EQ(std::u16string(ListSimCtrl::GetItem(0).text), u"Adams, Ann");
    EXPECT_EQ(std::u16string(ListSimCtrl::GetItem(1).text), u"Baker, Bea");
    EXPECT_EQ(std::u16string(ListSimCtrl::GetItem(1).subText), u"+1 100");
}

// A delete that cannot get the write lock must change nothing and must not be reported as contacts
// that had gone; the same steps succeed once the lock is released.
TEST_F(MainFormCommands, AStoreLockedByAnotherProgramLeavesTheContactsAsTheyWere)
{
    for (const char16_t* name : { u"Adams, Ann", u"Baker, Bea" })
        vq::test::save_contact({ .fileAs = name });
    open_watched();
    auto store = vq::pim::open_pim();
    ASSERT_TRUE(store.ok());
    // A short wait lets the blocked delete give up soon instead of holding up the test.
    store.value()->set_busy_timeout(20);
    // Another program's connection holds the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((m_dir.file("device") + "/pim.vol").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, before any write. Other connections can still
    // read, so the list can be shown while the delete is refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_ALL);
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_DELETE);
    answer(ID_MSGBOX_DELETE_CONTACTS, 1);
    // Both contacts are still there: the failed delete did not stop halfway with one of them gone.
    EXPECT_EQ(ListContacts::GetCount(), 2);
    EXPECT_NE(shown().boxId, 0) << "no notice: nothing was gone";
    // Nothing was written in this transaction, so the commit only gives up the lock.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is free the same answer deletes both.
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_ALL);
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_DELETE);
    answer(ID_MSGBOX_DELETE_CONTACTS, 1);
    EXPECT_EQ(ListContacts::GetCount(), 0);
}

// Goes through the commands that need a row while the lists are empty, then through those that
// need a mark while nothing is checked. Each must end in a notice, with no command sent to a list.
TEST_F(MainFormCommands, EmptyListsGiveTheirNoticesAndSendNothing)
{
    open_watched();
    // One menu choice and the text key of the notice it must give.
    struct Case {
        WORD menu, item;
        LangKey notice;
    } cases[] = {
        { ID_MENU_CONTACTS, IDM_CONTACTS_EDIT, lng_msgbox_nocontacts },
        { ID_MENU_CONTACTS, IDM_CONTACTS_DELETE, lng_msgbox_nocontacts },
        { ID_MENU_CONTACTS, IDM_CONTACTS_ADD_FAVORITE, lng_msgbox_nocontacts },
        { ID_MENU_CONTACTS, IDM_CONTACTS_SAVE_TO_SIM, lng_msgbox_nocontacts },
        { ID_MENU_CONTACTS, IDM_CONTACTS_SELECTED, lng_msgbox_nocontacts },
        { ID_MENU_SIM, IDM_SIM_EDIT, lng_msgbox_nosim },
        { ID_MENU_SIM, IDM_SIM_DELETE, lng_msgbox_nosim },
        { ID_MENU_SIM, IDM_SIM_SAVE_TO_CONTACTS, lng_msgbox_nosim },
        { ID_MENU_SIM, IDM_SIM_SELECTED, lng_msgbox_nosim },
        { ID_MENU_FAVORITES, IDM_FAVORITES_EDIT, lng_msgbox_nofavorites },
        { ID_MENU_FAVORITES, IDM_FAVORITES_REMOVE, lng_msgbox_nofavorites },
        { ID_MENU_CALLS, IDM_CALLS_SAVE_TO_CONTACTS, lng_msgbox_nocalls },
        { ID_MENU_CALLS, IDM_CALLS_DELETE, lng_msgbox_nocalls },
        { ID_MENU_CALLS, IDM_CALLS_CALL, lng_msgbox_nocalls },
        { ID_MENU_CALLS, IDM_CALLS_SEND_SMS, lng_msgbox_nocalls },
        { ID_MENU_CALLS, IDM_CALLS_DELETE_ALL, lng_msgbox_nocalls },
        { ID_MENU_CALLS, IDM_CALLS_VIEW_NOTE, lng_msgbox_nonotesforcall }, // no row has no note
    };
    for (const Case& c : cases) {
        choose(c.menu, c.item);
        MsgBoxParams box = shown();
        // Box id 0 marks a notice, which asks nothing; a question would carry an id of its own.
        EXPECT_EQ(box.boxId, 0) << c.item;
        EXPECT_EQ(std::u16string(box.caption), u"Velquin") << c.item;
        EXPECT_EQ(std::u16string(box.text), text().Get(c.notice)) << c.item;
        close_box();
        // Just the choice and the closing of the notice. The loop has no clear() of its own, so it
        // relies on this check leaving the record empty for the next pass.
        OK_SEQUENCE((std::vector<Expected> {
                        { "main", MSG_MENU_RESULT, k_posted },
                        { "main", MSG_MSGBOX_RESULT, k_posted | k_wparam, MAKEWPARAM(0, NC_MSGBOX_ANSWER) } }),
                    "a notice only");
    }
    // Multiple selection with nothing checked.
    vq::test::save_contact({ .fileAs = u"Adams, Ann" });
    // The fixture swallows the store's notifications, so the new contact reaches the list only
    // through this reload. With a row present, the notice has to be the one for nothing checked
    // and not the one for no contacts.
    ReloadContacts();
    pump();
    choose(ID_MENU_CONTACTS, IDM_CONTACTS_SEVERAL);
    for (WORD item : { IDM_CONTACTS_DELETE, IDM_CONTACTS_ADD_FAVORITE, IDM_CONTACTS_SAVE_TO_SIM }) {
        // On the first pass this drops the messages of the reload and of the switch to multiple
        // selection.
        clear();
        choose(ID_MENU_CONTACTS, item);
        EXPECT_EQ(std::u16string(shown().text), text().Get(lng_msgbox_nocontactsselected)) << item;
        close_box();
        OK_SEQUENCE(
            (std::vector<Expected> { { "main", MSG_MENU_RESULT, k_posted }, { "main", MSG_MSGBOX_RESULT, k_posted } }),
            "nothing checked");
    }
}

// Delete All under a filter asks about every call of its kind in the log, listed or not, says how
// many under the filter's title, and Yes deletes those.
TEST_F(MainFormCommands, DeleteAllAsksAboutEveryCallOfTheFilterAndSaysHowMany)
{
    // Three outgoing calls, newer than 301 missed ones and one of an odd type code.
    ASSERT_TRUE(vq::phone::create_call_log().ok());
    std::vector<vq::phone::Call> calls;
    // Calls 0 to 2 are outgoing, call 100 has the type 77 and the rest are missed: 305 - 3 - 1 =
    // 301 missed ones.
    for (int i = 0; i < 305; ++i) {
        vq::phone::Call c;
        // Each call is earlier than the one before, so call 0 is the newest. The index is widened
        // first because 304 times the step does not fit in 32 bits.
        c.start = c.end = 130000000000000000ull - std::uint64_t(i) * 600'000'000;
        c.type = static_cast<std::uint16_t>(i < 3      ? vq::phone::k_type_outgoing
                                            : i == 100 ? 77
                                                       : vq::phone::k_type_missed);
        c.number = u"555";
        calls.push_back(c);
    }
    ASSERT_TRUE(vq::phone::record_calls(calls).ok());
    open_watched(u"-calls");
    // Stands in for the filter control: its change code goes in the high word and the chosen
    // filter in lParam. The clear below keeps the resulting reload out of the next check.
    PostMessageW(main_form().window, WM_COMMAND, MAKEWPARAM(ID_CALLS_FILTER, NC_FILTER_CHANGED), CALLS_MISSED);
    pump();
    clear();

    choose(ID_MENU_CALLS, IDM_CALLS_DELETE_ALL);
    OK_SEQUENCE((std::vector<Expected> { { "main", MSG_MENU_RESULT, k_posted } }), "Delete All chosen");
    MsgBoxParams box = shown();
    EXPECT_EQ(box.boxId, ID_MSGBOX_DELETE_ALL_CALLS);
    EXPECT_EQ(std::u16string(box.caption), text().Get(lng_header_missed_calls));
    // 301 missed calls and the one of type 77, which the missed filter counts as well. The three
    // outgoing ones are left out.
    EXPECT_EQ(std::u16string(box.text), u"Permanently delete all these calls? Calls: 302");

    answer(ID_MSGBOX_DELETE_ALL_CALLS, 1);
    // The delete is sent, so it is done before the posted reload. The reload message carries
    // CALLS_MISSED in lParam, so the list comes back under the same filter.
    OK_SEQUENCE((std::vector<Expected> { { "main", MSG_MSGBOX_RESULT, k_posted },
                                         { "calls", WM_COMMAND, k_sent | k_wparam, CMD_DELETE_ALL },
                                         { "main", MSG_RELOAD_CALLS, k_posted | k_lparam, 0, CALLS_MISSED },
                                         { "calls", WM_COMMAND, k_posted | k_wparam, CMD_RELOAD } }),
                "Yes");
    // The limit of 1000 is above the 305 calls recorded, so the size is the full remainder: 305 -
    // 302 = 3.
    auto left = vq::phone::newest_calls(1000);
    ASSERT_TRUE(left.ok());
    EXPECT_EQ(left.value().size(), 3u) << "the outgoing calls stay";
}

// Five messages that each miss one condition for acting. The form gets them all and must pass no
// command to a list, show no box and delete nothing.
TEST_F(MainFormCommands, AnswersOtherThanYesAndUnknownMenusDoNothing)
{
    long ann = vq::test::save_contact({ .fileAs = u"Adams, Ann" });
    open_watched();
    const MainFormState& form = main_form();
    // The right box and a Yes, but another notification code: the high word has to be
    // NC_MSGBOX_ANSWER for the message to count as an answer.
    PostMessageW(form.window, MSG_MSGBOX_RESULT, MAKEWPARAM(ID_MSGBOX_DELETE_CONTACT, NC_ITEM_ACTIVATED), 1);
    answer(ID_MSGBOX_DELETE_CONTACT, 0);
    answer(ID_MSGBOX_CCARD_DELETE_CONTACT, 1); // the card's own question
    choose(ID_MENU_CCARD, IDM_CCARD_DELETE);
    // A valid item under an unknown menu id: the item alone must not be enough to start a delete.
    choose(7100, IDM_CONTACTS_DELETE);
    OK_SEQUENCE((std::vector<Expected> { { "main", MSG_MSGBOX_RESULT, k_posted },
                                         { "main", MSG_MSGBOX_RESULT, k_posted },
                                         { "main", MSG_MSGBOX_RESULT, k_posted },
                                         { "main", MSG_MENU_RESULT, k_posted },
                                         { "main", MSG_MENU_RESULT, k_posted } }),
                "ignored");
    EXPECT_EQ(shown().boxId, -1);
    EXPECT_EQ(ListContacts::GetItem(0).id, ann);
}

TEST_F(MainFormCommands, TheRestartQuestionClosesTheProgram)
{
    open_watched(u"-sim");
    ask_question(main_form(), ID_MSGBOX_RESTART, APP_TITLE, lng_msgbox_restartapp);
    pump();
    // Enter presses the focused button, and the focus does not start on Yes, so it has to be moved
    // first.
    key(VK_LEFT); // the box's focus to Yes
    key(VK_RETURN);
    pump();
    // IsWindow is false for a destroyed window as well as for a null handle, so the check holds
    // whether or not the form clears its stored handle on closing.
    EXPECT_FALSE(IsWindow(main_form().window));
}

} // namespace
