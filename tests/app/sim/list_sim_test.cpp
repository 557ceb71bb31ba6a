// The SIM list on a SIM card and a contact store of the test's own device: rows per used
// location, no card, deleting and saving checked entries, and taps in both selection modes.
#include "app/shell/child_fixture.h"

#include "common/Messages.h"
#include "contacts/ContactOps.h"
#include "sim/ListSimCtrl.h"
#include "sim/card.h"

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::u16string> g_saved;
// Counts the calls to fail_first_save. It is a global because the saver is a plain function and
// has no object to keep state in; SetUp sets it back to 0.
int g_saveCalls = 0;

// A store that fails the first save it is asked for and saves the others for real.
HRESULT fail_first_save(LPCWSTR name, LPCWSTR number)
{
    // The old value is compared, so only the first call sees 0 and fails; the count still rises
    // with each call.
    if (g_saveCalls++ == 0)
        return E_FAIL;
    return SaveNewContact(name, number);
}

// Drives the list as its parent does, by WM_COMMAND, and then checks the result on the card or in
// the contact store rather than trusting the rows shown.
class ListSim : public ChildControlTest {
protected:
    void SetUp() override
    {
        // The base class comes first because it provides the parent window, skin, settings and
        // language used below.
        ChildControlTest::SetUp();
        ASSERT_NE(ListSimCtrl::Register(skin.get(), config.get(), language.get(), nullptr), 0);
        list = ListSimCtrl::Create(parent, SW_SHOW, 0, 0, 480, 400);
        ASSERT_NE(list, nullptr);
        g_saveCalls = 0;
        // The saver outlives a single test. Null puts the normal one back, which writes real
        // contacts, so a failing saver set by one test cannot reach the next.
        ListSimCtrl::SetContactSaver(nullptr);
    }
    void TearDown() override
    {
        ListSimCtrl::SetContactSaver(nullptr);
        ChildControlTest::TearDown();
    }

    // Puts in a card and writes the entries straight to it, so the list shows nothing of them
    // until reload().
    void insert(const vq::sim::CardLayout& layout, const std::vector<std::pair<std::uint32_t, std::u16string>>& entries)
    {
        ASSERT_TRUE(vq::sim::insert_card(layout).ok());
        auto card = vq::sim::Card::open();
        ASSERT_TRUE(card.ok());
        for (const auto& [location, name] : entries) {
            // The number is "0" and the last digit of the location, which lets a row be matched to
            // its entry: 7 gives "07", 250 gives "00".
            vq::sim::Entry e { location, std::u16string { u'0', char16_t(u'0' + location % 10) }, 2, 1, name };
            ASSERT_TRUE(card->write(location, e).ok());
        }
    }
    LRESULT send(WPARAM command, LPARAM lParam = 0) { return SendMessageW(list, WM_COMMAND, command, lParam); }
    void reload()
    {
        send(CMD_RELOAD);
        // Lets work posted by the reload finish before a test looks at the rows.
        pump();
    }
    std::vector<std::u16string> names()
    {
        std::vector<std::u16string> out;
        for (int i = 0; i < ListSimCtrl::GetCount(); ++i)
            out.push_back(ListSimCtrl::GetItem(i).text);
        return out;
    }
    // Opens the card anew on each call, so it sees what is stored and not what the list still
    // shows. With no card the result holds an empty optional, and the answer is false.
    bool on_card(std::uint32_t location)
    {
        auto card = vq::sim::Card::open();
        auto e = card.ok() ? card->read(location) : decltype(card->read(location))(std::nullopt);
        return e.ok() && e.value().has_value();
    }
    std::vector<std::u16string> contact_names()
    {
        std::vector<std::u16string> out;
        PoomSession s;
        EXPECT_EQ(s.Open(nullptr, nullptr), S_OK);
        int count = 0;
        if (s.items)
            s.items->get_Count(&count);
        // The collection counts from 1, so the loop runs up to and including count. If the session
        // did not open, count stays 0 and the loop is skipped.
        for (int i = 1; i <= count; ++i) {
            IContact* c = nullptr;
            if (SUCCEEDED(s.items->Item(i, &c)) && c) {
                BSTR first = nullptr, mobile = nullptr;
                c->get_FirstName(&first);
                c->get_MobileTelephoneNumber(&mobile);
                // A field that is not set may come back as a null BSTR and is then treated as
                // empty text.
                out.push_back(std::u16string(first ? first : u"") + u"/" + (mobile ? mobile : u""));
                // The strings belong to the caller once returned and must be freed here;
                // SysFreeString accepts null. The contact is released for the same reason.
                SysFreeString(first);
                SysFreeString(mobile);
                c->Release();
            }
        }
        return out;
    }
    // A tap at a point of the list.
    void tap_list(int x, int y)
    {
        tap_in(list, x, y);
        pump();
    }

    HWND list = nullptr;
};

TEST_F(ListSim, OneRowPerUsedLocationLabelledWithIt)
{
    // The entries are written in the order 250, 7, 1, so the rows can come out as 1, 7, 250 only
    // if the list follows the locations.
    insert({ 1, 250, 14, 40 }, { { 250, u"Zed" }, { 7, u"Gina" }, { 1, u"Abe" } });
    reload();
    ASSERT_EQ(ListSimCtrl::GetCount(), 3);
    struct Row {
        int id;
        std::u16string text, subText, location;
    } expected[] = { { 1, u"Abe", u"01", u"1" }, { 7, u"Gina", u"07", u"7" }, { 250, u"Zed", u"00", u"250" } };
    for (int i = 0; i < 3; ++i) {
        TOUCH_ITEM row = ListSimCtrl::GetItem(i);
        EXPECT_EQ(row.id, expected[i].id) << i;
        EXPECT_EQ(std::u16string(row.text), expected[i].text) << i;
        EXPECT_EQ(std::u16string(row.subText), expected[i].subText) << i;
        EXPECT_EQ(std::u16string(row.subRightText), expected[i].location) << i;
        EXPECT_EQ(row.layout, LAYOUT_TWO_LINES_RIGHT);
        EXPECT_EQ(row.tag, 1);
        EXPECT_EQ(row.checked, 0);
    }
    EXPECT_EQ(ListSimCtrl::GetSelectedItem().id, 1); // the first row is selected after a reload
}

TEST_F(ListSim, ACardTakenOutEmptiesTheList)
{
    reload(); // no card at start-up: an empty list
    EXPECT_EQ(ListSimCtrl::GetCount(), 0);

    insert({}, { { 2, u"Bo" }, { 3, u"Cy" } });
    reload();
    ASSERT_EQ(names(), (std::vector<std::u16string> { u"Bo", u"Cy" }));
    ASSERT_EQ(send(CMD_DELETE_SELECTED, 0), 1);
    // Cy is still on the card when it is taken out, so the empty list at the end comes from the
    // missing card and not from deleting.
    ASSERT_TRUE(vq::sim::remove_card().ok());
    EXPECT_EQ(send(CMD_DELETE_SELECTED), 0); // the row shown until the reload names no entry any more
    reload();
    EXPECT_EQ(ListSimCtrl::GetCount(), 0);
}

TEST_F(ListSim, DeletesTheSelectedOrTheCheckedEntries)
{
    insert({}, { { 1, u"A" }, { 2, u"B" }, { 3, u"C" }, { 4, u"D" } });
    reload();
    EXPECT_EQ(send(CMD_DELETE_CHECKED), 0) << "nothing checked";
    EXPECT_TRUE(on_card(1) && on_card(2) && on_card(3) && on_card(4));

    send(CMD_MULTISELECT_ON);
    // Rows are 66 pixels high, so row i covers 66 * i up to 66 * (i + 1). Here 66 + 30 = 96 falls
    // in the second row, and the next tap, at 228, in the fourth.
    tap_list(200, 66 * 1 + 30); // checks B
    tap_list(200, 66 * 3 + 30); // checks D
    EXPECT_EQ(ListSimCtrl::GetCheckedCount(), 2);
    EXPECT_TRUE(commands.empty()) << "a tap in multi-selection only toggles";
    EXPECT_EQ(send(CMD_DELETE_CHECKED), 1);
    EXPECT_TRUE(on_card(1));
    EXPECT_FALSE(on_card(2));
    EXPECT_TRUE(on_card(3));
    EXPECT_FALSE(on_card(4));

    reload();
    EXPECT_EQ(ListSimCtrl::GetSelectionMode(), 1) << "the selection mode survives a reload";
    EXPECT_EQ(ListSimCtrl::GetCheckedCount(), 0) << "check marks do not";
    // Deleting the selected entry ignores the check marks and also works in multi-selection mode.
    EXPECT_EQ(send(CMD_DELETE_SELECTED), 1); // the first row, A
    EXPECT_FALSE(on_card(1));
    EXPECT_TRUE(on_card(3));
}

// The return value tells whether the command could run, not whether each entry was deleted: one
// missing entry neither stops the loop nor changes the 1.
TEST_F(ListSim, DeletingCheckedEntriesGoesOnPastAGoneOne)
{
    insert({}, { { 1, u"A" }, { 2, u"B" }, { 3, u"C" } });
    reload();
    send(CMD_CHECK_ALL);
    auto card = vq::sim::Card::open();
    ASSERT_TRUE(card.ok());
    ASSERT_TRUE(card->remove(2).ok()); // gone behind the list's back
    EXPECT_EQ(send(CMD_DELETE_CHECKED), 1) << "the session opened: the others were deleted";
    EXPECT_FALSE(on_card(1));
    EXPECT_FALSE(on_card(3));
}

TEST_F(ListSim, SavingCheckedEntriesGoesOnPastAFailedOne)
{
    insert({}, { { 1, u"Ann" }, { 2, u"Ben" }, { 3, u"Cat" } });
    reload();
    ListSimCtrl::SetContactSaver(fail_first_save);
    send(CMD_CHECK_ALL);
    EXPECT_EQ(send(CMD_SAVE_TO_CONTACTS_CHECKED), 1) << "a failed row does not fail the command";
    // All three rows were tried, so the failure of Ann did not end the loop; only Ben and Cat
    // reach the store.
    EXPECT_EQ(g_saveCalls, 3);
    EXPECT_EQ(contact_names(), (std::vector<std::u16string> { u"Ben/02", u"Cat/03" }));
}

TEST_F(ListSim, SavesTheSelectedEntryAsAContact)
{
    insert({}, { { 5, u"Eve" } });
    // The entry is on the card, but the command works on the rows of the list, and there are none
    // before the reload.
    EXPECT_EQ(send(CMD_SAVE_TO_CONTACTS_SELECTED), 0) << "no rows yet";
    reload();
    EXPECT_EQ(send(CMD_SAVE_TO_CONTACTS_SELECTED), 1);
    EXPECT_EQ(contact_names(), (std::vector<std::u16string> { u"Eve/05" }));
}

TEST_F(ListSim, ATapNotifiesInSingleSelectionAndToggleOffClearsChecks)
{
    insert({}, { { 1, u"A" }, { 2, u"B" } });
    reload();
    tap_list(200, 66 + 30);
    // Exactly one notification with lParam 0. The tapped row is not in the message, so the parent
    // asks GetSelectedItem() for it.
    EXPECT_EQ(commands, (std::vector<Command> { { MAKEWPARAM(ID_LIST_SIM, NC_ITEM_ACTIVATED), 0 } }));
    EXPECT_EQ(ListSimCtrl::GetSelectedItem().id, 2);

    send(CMD_CHECK_ALL);
    EXPECT_EQ(ListSimCtrl::GetCheckedCount(), 2);
    // Leaving multi-selection drops the check marks, so a later command on checked entries cannot
    // touch rows marked earlier.
    send(CMD_MULTISELECT_OFF);
    EXPECT_EQ(ListSimCtrl::GetSelectionMode(), 0);
    EXPECT_EQ(ListSimCtrl::GetCheckedCount(), 0);
}

} // namespace
