// What the card does on the device: every details row's action through the phone, the messaging
// program, the browser and the store's editor and viewer; a call that shows on the calls page when
// it ends; the details menu and the delete question; the store's changes, this process's and
// another's; failing actions that show and lose nothing.
#include "card_form_fixture.h"

#include "config/AppSettings.h"
#include "contacts/ContactOps.h"
#include "fs/device.h"
#include "mapi/message_store.h"
#include "support/child_process.h"
#include "support/recording_programs.h"
#include "support/process.h"

#include <cstdlib>
#include <string>

using namespace vq::test;

namespace {

// Both helpers convert character by character without any decoding, so they hold for ASCII text
// such as the labels, paths and addresses used here.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// The second process: changes the file-as name of a contact, or deletes it.
RegisterChildRole writer_role("card.writer", [](const std::string& arg) {
    // "<device> <change|delete> <oid>"
    std::size_t a = arg.find(' '), b = arg.find(' ', a + 1);
    // The argument is cut at its first two blanks, so the device path must contain none. For
    // "/tmp/d change 17" they are at 6 and 13, which gives the operation "change" and the id 17.
    // The device root has to be set before the session opens, so that it opens the parent's store.
    vq::fs::set_device_root(arg.substr(0, a));
    const std::string op = arg.substr(a + 1, b - a - 1);
    const long oid = std::stol(arg.substr(b + 1));
    PoomSession s;
    // Each step that can fail has its own exit code: 2 for opening the store, 3 for finding the
    // contact, 4 for the delete and 5 for the change. The parent expects 0, so a failure there
    // names the step.
    if (s.Open(nullptr, nullptr) != S_OK)
        return 2;
    Held<IContact> c;
    if (s.app->GetItemFromOid(static_cast<CEOID>(oid), &c.p) != S_OK)
        return 3;
    if (op == "delete")
        return c.p->Delete() == S_OK ? 0 : 4;
    return c.p->put_FileAs(u"Lind, Ola") == S_OK && c.p->Save() == S_OK ? 0 : 5;
});

// A read that fails comes back as an empty list, so callers that expect a message check the size
// before they touch an element.
std::vector<vq::mapi::OutboxMessage> outbox()
{
    auto messages = vq::mapi::outbox_messages();
    return messages.ok() ? messages.value() : std::vector<vq::mapi::OutboxMessage> {};
}

// The newest call is at the front. As with the outbox, a failed read gives an empty list.
std::vector<vq::phone::Call> call_log()
{
    auto calls = vq::phone::newest_calls(300);
    return calls.ok() ? calls.value() : std::vector<vq::phone::Call> {};
}

// A card whose contact has every field, over a device with message stores, a browser and a desktop.
class CardActions : public CardFormTest {
protected:
    void before_main_form() override
    {
        // PATH has to be saved before devices() replaces it. A PATH that is not set is remembered
        // as empty, since a std::string must not be built from a null pointer.
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentEmailAccount", u"Work Mail"), S_OK);
        devices();
    }
    // The derived fixture replaces this step to set up a poorer device, while the saved PATH and
    // the e-mail account setting stay common to both.
    virtual void devices()
    {
        programs.add(browser(), "browser");
        programs.add(m_dir.file("bin/xdg-open"), "desktop");
        // With this one directory as the PATH, a search for xdg-open finds the recording program
        // and not one installed on the machine.
        setenv("PATH", m_dir.file("bin").c_str(), 1);
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"DefaultBrowserPath", u16(browser()).c_str()),
                  S_OK);
        // Text messages are filed under "SMS" and e-mails under "Work Mail", the account that the
        // setting CurrentEmailAccount names, so both stores must exist.
        ASSERT_TRUE(vq::mapi::add_message_stores({ u"SMS", u"ActiveSync", u"Work Mail" }).ok());
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so without this a later test would still
        // search the directory of this one.
        setenv("PATH", m_path.c_str(), 1);
        CardFormTest::TearDown();
    }
    std::string browser() const { return m_dir.file("browser"); }

    // A user's way to row `index` of a fresh card and its activation: Down to it, then Enter.
    void activate_row(int index)
    {
        // The count starts from the first row, so the card must be freshly opened. Index 0 sends
        // no Down at all.
        for (int i = 0; i < index; ++i)
            key(VK_DOWN);
        key(VK_RETURN);
    }
    bool shows_a_message_box()
    {
        // The window may exist while hidden, so finding it is not enough and its visibility counts
        // too.
        HWND box = FindWindowW(u"MsgBoxCtrl", u"Velquin");
        return box && IsWindowVisible(box);
    }

    RecordingPrograms programs { m_dir.file("started") };
    std::string m_path;
};

} // namespace

TEST_F(CardActions, EveryDetailsRowActsThroughTheDevice)
{
    const Person p = with_every_detail(u"Work");
    const long id = add(p);
    enum Effect { Call, TextMessage, Email, Browser, Editor, Viewer };
    struct Case {
        std::u16string label;
        Effect effect;
        std::u16string value;
    } cases[] = {
        { u"Call Mobile", Call, p.mobile },
        { u"Call Work", Call, p.business },
        { u"Call Home", Call, p.home },
        { u"Call Work 2", Call, p.business2 },
        { u"Call Home 2", Call, p.home2 },
        { u"Send Text Message", TextMessage, p.mobile },
        { u"Send E-mail", Email, p.email1 },
        { u"Send E-mail 2", Email, p.email2 },
        { u"Send E-mail 3", Email, p.email3 },
        { u"Instant Message", Editor, u"" },
        { u"Instant Message 2", Editor, u"" },
        { u"Instant Message 3", Editor, u"" },
        { u"Browse Web page", Browser, p.web },
        { u"Categories", Editor, u"" },
        { u"Notes", Editor, u"" },
        { u"Birthday", Editor, u"" },
        { u"Edit Contact", Editor, u"" },
        { u"More", Viewer, u"" },
    };
    // Running totals over all rows. An action raises just the totals it should, and the end of the
    // loop compares all three, so a row that also placed a call or started a program is noticed.
    // After the last row they stand at 5 calls, 4 messages and 5 started programs.
    std::size_t calls = 0, messages = 0, started = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string what = narrow(c.label);
        open_card(id);
        ASSERT_EQ(std::u16string(ListCCardCardCtrl::GetItem(int(i)).text), c.label);
        if (c.effect == Editor || c.effect == Viewer)
            script("key Back"); // closes the store's form once it is up
        activate_row(int(i));
        switch (c.effect) {
        case Call: {
            ++calls;
            auto log = call_log();
            // The size is asserted before front() is used, because front() on an empty vector is
            // undefined. The new call is the first entry.
            ASSERT_EQ(log.size(), calls) << what;
            EXPECT_EQ(log.front().number, std::optional(c.value)) << what;
            EXPECT_EQ(log.front().type, std::optional(vq::phone::k_type_outgoing)) << what;
            break;
        }
        case TextMessage:
        case Email: {
            auto filed = outbox();
            // The outbox grows at its end, so the new message is the last one. A text message
            // carries the contact's file-as name beside the number, an e-mail the address alone.
            ASSERT_EQ(filed.size(), ++messages) << what;
            EXPECT_EQ(filed.back().service, c.effect == Email ? u"Work Mail" : u"SMS") << what;
            EXPECT_EQ(filed.back().name, c.effect == Email ? u"" : p.fileAs) << what;
            EXPECT_EQ(filed.back().address, c.value) << what;
            // The messaging program hands the message on to the desktop's handler as well.
            auto lines = programs.wait_for(++started);
            // A message therefore raises both totals, messages and started. In the sms: address
            // the blanks of the number appear as %20.
            ASSERT_EQ(lines.size(), started) << what;
            EXPECT_EQ(lines.back(),
                      c.effect == Email ? "desktop mailto:" + narrow(c.value) : "desktop sms:+49%20170%201")
                << what;
            break;
        }
        case Browser: {
            // The browser runs as a process of its own and may write its line after the key has
            // been handled, hence the wait.
            auto lines = programs.wait_for(++started);
            ASSERT_EQ(lines.size(), started) << what;
            EXPECT_EQ(lines.back(), "browser " + narrow(c.value)) << what;
            break;
        }
        case Editor:
        case Viewer:
            // The title tells the two store forms apart: "Edit Contact" is the editor and
            // "Contact" the viewer that More opens.
            EXPECT_EQ(covering(), std::vector<std::u16string> { c.effect == Editor ? u"Edit Contact" : u"Contact" })
                << what;
            break;
        }
        EXPECT_EQ(call_log().size(), calls) << what;
        EXPECT_EQ(outbox().size(), messages) << what;
        EXPECT_EQ(programs.lines().size(), started) << what;
        EXPECT_TRUE(visible(contact_card().window)) << what;
        EXPECT_FALSE(shows_a_message_box()) << what;
    }
    EXPECT_TRUE(exists(id));
}

TEST_F(CardActions, AWebPageGoesToTheDesktopWhenNoBrowserIsThere)
{
    // The setting still points to the deleted program, so the start of the browser fails and the
    // page has to go to the desktop's opener.
    ASSERT_TRUE(std::filesystem::remove(browser()));
    Person p;
    p.fileAs = u"Anna";
    p.web = u"www.example.org/anna";
    open_card(add(p));
    // The web page is the one detail this contact has, so its row is the first.
    activate_row(0);
    EXPECT_EQ(programs.wait_for(1), std::vector<std::string> { "desktop http://www.example.org/anna" });
}

TEST_F(CardActions, ACallFromTheCardShowsOnItsCallsPageWhenItEnds)
{
    Person p;
    p.fileAs = u"Berg, Anna";
    p.mobile = u"+49 170 1";
    open_card(add(p));
    ASSERT_EQ(ListCCardCallsCtrl::GetCount(), 0);
    key(VK_RETURN); // Call Mobile, the first row
    // The call ends some time after the key press. The four commands are the one to the details
    // list, the one from it to the card and the two reloads of the calls page.
    ASSERT_TRUE(wait_until([] { return received(MSG_CALL_COUNT_CHANGED) == 2 && received(WM_COMMAND) >= 4; }));
    // The phone raises the active-call count, records the call and lowers the count: two changes,
    // each a reload of the calls page, whose messages may come in either order.
    EXPECT_EQ(received(WM_COMMAND), 4);
    // The optional entries let one list fit both orders. For change, reload, change, reload the
    // last entry is left out; for change, change, reload, reload the first optional reload is.
    // Since optional entries alone would also accept fewer messages, the exact counts are checked
    // beforehand.
    const std::vector<Expected> call_placed_and_ended {
        { "details", WM_COMMAND, k_posted | k_wparam, CMD_ACTIVATE, 0 },
        { "card", WM_COMMAND, k_posted | k_wparam | k_lparam, MAKEWPARAM(ID_LIST_CCARD_DETAILS, NC_ITEM_ACTIVATED), 0 },
        { "card", MSG_CALL_COUNT_CHANGED, k_posted | k_lparam, 0, CALL_COUNT_NOTIFY_COOKIE },
        { "calls", WM_COMMAND, k_optional | k_posted | k_wparam, CMD_RELOAD, 0 },
        { "card", MSG_CALL_COUNT_CHANGED, k_optional | k_posted | k_lparam, 0, CALL_COUNT_NOTIFY_COOKIE },
        { "calls", WM_COMMAND, k_posted | k_wparam, CMD_RELOAD, 0 },
        { "calls", WM_COMMAND, k_optional | k_posted | k_wparam, CMD_RELOAD, 0 },
    };
    OK_SEQUENCE(call_placed_and_ended, "Enter on Call Mobile");
    ASSERT_EQ(ListCCardCallsCtrl::GetCount(), 1);
    TOUCH_ITEM row = ListCCardCallsCtrl::GetItem(0);
    EXPECT_EQ(std::u16string(row.subText), p.mobile);
    EXPECT_EQ(row.image, GetSkinResources()->Bitmap(SkinBitmap::List_OutgoingCall));
    EXPECT_EQ(call_log().front().name, std::optional(p.fileAs)) << "the phone names the call after the contact";
    // The device tool lists it as the phone's newest call.
    ProgramResult listed = run_program(VQ_VQDEVICE_EXE, { "--device", m_dir.file("device"), "calls", "list" }, {});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    // The output is cut at its first newline, and rfind with position 0 then tests for a prefix.
    // What follows the name on that line is not compared.
    EXPECT_EQ(listed.out.substr(0, listed.out.find('\n')).rfind("outgoing\t+49 170 1\tBerg, Anna\t", 0), 0u)
        << listed.out;

    // On the calls page the right soft key and a call row call the number again.
    key(VK_RIGHT);
    key(VK_F2);
    // A new call reaches the page through the reload at its end, so the row count is waited for
    // before the next key is sent.
    EXPECT_TRUE(wait_until([] { return ListCCardCallsCtrl::GetCount() == 2; }));
    key(VK_RETURN);
    EXPECT_TRUE(wait_until([] { return ListCCardCallsCtrl::GetCount() == 3; }));
    EXPECT_EQ(call_log().size(), 3u);
}

// The card receives the posted message in all three cases, but passes a reload on to the calls
// page just for the lParam that equals its cookie. Zero and the cookie plus one both stop at the
// card.
TEST_F(CardActions, OnlyTheCardsCookieReloadsTheCallsPage)
{
    Person p;
    p.fileAs = u"Anna";
    open_card(add(p), u"-calls");
    struct Case {
        LPARAM cookie;
        std::vector<Expected> sequence;
    } cases[] = {
        { CALL_COUNT_NOTIFY_COOKIE,
          { { "card", MSG_CALL_COUNT_CHANGED, k_posted, 0, 0 },
            { "calls", WM_COMMAND, k_posted | k_wparam, CMD_RELOAD, 0 } } },
        { 0, { { "card", MSG_CALL_COUNT_CHANGED, k_posted, 0, 0 } } },
        { CALL_COUNT_NOTIFY_COOKIE + 1, { { "card", MSG_CALL_COUNT_CHANGED, k_posted, 0, 0 } } },
    };
    for (const Case& c : cases) {
        PostMessageW(contact_card().window, MSG_CALL_COUNT_CHANGED, 1, c.cookie);
        pump();
        OK_SEQUENCE(c.sequence, std::to_string(c.cookie).c_str());
    }
}

TEST_F(CardActions, DeleteContactAsksAndOnYesDeletesHidesAndReloadsTheMainForm)
{
    Person p;
    p.fileAs = u"Berg, Anna";
    p.mobile = u"1";
    const long id = add(p);
    HWND card = open_card(id);
    key(VK_F2);
    HWND menu = FindWindowW(u"MenuCtrl", u"Velquin");
    ASSERT_TRUE(visible(menu));
    // Edit is the first entry of the menu, so one Down reaches Delete Contact.
    key(VK_DOWN);
    key(VK_RETURN); // Delete Contact
    const std::vector<Expected> menu_chosen {
        { "card", WM_COMMAND, k_posted | k_wparam, IDM_SOFTKEY_RIGHT, 0 },
        { "card", MSG_MENU_RESULT, k_posted | k_wparam | k_lparam, MAKEWPARAM(ID_MENU_CCARD, IDM_CCARD_DELETE), 1 },
    };
    OK_SEQUENCE(menu_chosen, "Menu, Delete Contact");
    EXPECT_FALSE(visible(menu));
    ASSERT_TRUE(shows_a_message_box());
    key(VK_LEFT); // the focus starts on No
    key(VK_RETURN);
    // The store's own word of the deletion may come at once and finds the card hidden already.
    ASSERT_TRUE(wait_until([] { return received(PIM_ITEM_DELETED_LOCAL) > 0; }));
    // The answer arrives with lParam 1 for Yes. The main form is told to reload and the card is
    // sent IDOK, which hides it; the store's notice of the deletion comes after that.
    const std::vector<Expected> yes {
        { "card", MSG_MSGBOX_RESULT, k_posted | k_wparam | k_lparam,
          MAKEWPARAM(ID_MSGBOX_CCARD_DELETE_CONTACT, NC_MSGBOX_ANSWER), 1 },
        { "main", MSG_RELOAD_CONTACTS, k_posted, 0, 0 },
        { "card", WM_COMMAND, k_posted | k_wparam, IDOK, 0 },
        { "card", PIM_ITEM_DELETED_LOCAL, k_posted | k_wparam, WPARAM(id), 0 },
    };
    OK_SEQUENCE(yes, "Yes");
    EXPECT_FALSE(exists(id));
    EXPECT_FALSE(visible(card));
    // The card is hidden and not destroyed, so its window handle stays valid.
    EXPECT_TRUE(IsWindow(card));
}

TEST_F(CardActions, NoToTheQuestionKeepsTheContactAndTheCard)
{
    Person p;
    p.fileAs = u"Berg, Anna";
    const long id = add(p);
    HWND card = open_card(id);
    key(VK_F2);
    key(VK_DOWN);
    key(VK_RETURN);
    // Forgets the messages of the menu, so that the sequence below has to hold nothing but the
    // answer.
    clear();
    // The focus starts on No, so Enter without an arrow key answers the question with lParam 0.
    key(VK_RETURN); // No
    const std::vector<Expected> no {
        { "card", MSG_MSGBOX_RESULT, k_posted | k_wparam | k_lparam,
          MAKEWPARAM(ID_MSGBOX_CCARD_DELETE_CONTACT, NC_MSGBOX_ANSWER), 0 },
    };
    OK_SEQUENCE(no, "No");
    EXPECT_TRUE(exists(id));
    EXPECT_TRUE(visible(card));
    EXPECT_FALSE(shows_a_message_box());
}

TEST_F(CardActions, EditFromTheMenuOpensTheEditor)
{
    Person p;
    p.fileAs = u"Berg, Anna";
    open_card(add(p));
    key(VK_F2);
    // The editor opens while the menu is still in front; it is the menu that the editor covers.
    spy(FindWindowW(u"MenuCtrl", u"Velquin"), "menu");
    script("key Back");
    key(VK_RETURN); // Edit, the first entry
    // Two coverings are expected in this order: the menu, titled "Velquin", over the card, then
    // the editor over the menu.
    EXPECT_EQ(covering(), (std::vector<std::u16string> { u"Velquin", u"Edit Contact" }));
    EXPECT_TRUE(visible(contact_card().window));
}

TEST_F(CardActions, TheOpenCardFollowsChangesOfItsContact)
{
    Person p;
    p.fileAs = u"Berg, Anna";
    p.mobile = u"1";
    const long id = add(p);
    HWND card = open_card(id);
    change(id, &IContact::put_FileAs, u"Lind, Anna");
    change(id, &IContact::put_HomeTelephoneNumber, u"3");
    // With a mobile number alone the card has four rows: Call Mobile, Send Text Message, Edit
    // Contact and More. The home number adds the fifth, and as the name was changed before it, a
    // count of five means that both changes can be checked.
    ASSERT_TRUE(wait_until([] { return ListCCardCardCtrl::GetCount() == 5; }));
    EXPECT_EQ(std::u16string(GetCardName()), u"Lind, Anna");
    EXPECT_EQ(std::u16string(ListCCardCardCtrl::GetItem(1).text), u"Call Home");
    EXPECT_GE(received(MSG_RELOAD_CONTACTS), 1) << "the main form reloads its lists too";
    EXPECT_TRUE(visible(card));

    // The contact is deleted through the store and not from the card's menu, so the card can learn
    // of it just from the store's notice.
    ASSERT_EQ(DeleteContact(nullptr, nullptr, id), S_OK);
    EXPECT_TRUE(wait_until([&] { return !visible(card); })) << "a contact gone hides its card";
    EXPECT_TRUE(IsWindow(card));
}

// The child has finished its write when run_child returns, but the notice crosses between
// processes and may come later, so the effects are waited for. Such notices arrive as the REMOTE
// messages, where the deletion made in this process came as PIM_ITEM_DELETED_LOCAL.
TEST_F(CardActions, AnotherProcessChangingOrDeletingTheContactReachesTheCard)
{
    Person p;
    p.fileAs = u"Berg, Anna";
    const long id = add(p);
    HWND card = open_card(id);
    const std::string device = m_dir.file("device");
    ASSERT_EQ(run_child("card.writer", device + " change " + std::to_string(id)), 0);
    EXPECT_TRUE(wait_until([] { return std::u16string(GetCardName()) == u"Lind, Ola"; }));
    EXPECT_GE(received(PIM_ITEM_CHANGED_REMOTE), 1);
    EXPECT_TRUE(visible(card));
    ASSERT_EQ(run_child("card.writer", device + " delete " + std::to_string(id)), 0);
    EXPECT_TRUE(wait_until([&] { return !visible(card); }));
    EXPECT_GE(received(PIM_ITEM_DELETED_REMOTE), 1);
}

namespace {

// No message stores, no browser where the setting points and no desktop opener.
class CardActionsWithoutServices : public CardActions {
protected:
    // The setting CurrentEmailAccount still names "Work Mail", though no such store is added here.
    // PATH is put back by the inherited TearDown.
    void devices() override
    {
        setenv("PATH", "/nonexistent", 1);
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"DefaultBrowserPath", u"/nonexistent/browser"),
                  S_OK);
    }
};

} // namespace

TEST_F(CardActionsWithoutServices, AFailingActionShowsNothingAndLosesNothing)
{
    Person p;
    p.fileAs = u"Berg, Anna";
    p.mobile = u"+49 170 1";
    p.email1 = u"anna@example.org";
    p.web = u"www.example.org";
    const long id = add(p);
    // The three details give six rows: Call Mobile, Send Text Message, Send E-mail, Browse Web
    // page, Edit Contact and More. Rows 1 to 3 are the ones that need a message store or another
    // program.
    const struct {
        const char* what;
        int row;
    } cases[] = { { "text message", 1 }, { "e-mail", 2 }, { "web page", 3 } };
    for (const auto& c : cases) {
        // Opening the card anew for each case puts the selection back on the first row, from which
        // activate_row counts.
        HWND card = open_card(id);
        ASSERT_EQ(ListCCardCardCtrl::GetCount(), 6);
        activate_row(c.row);
        EXPECT_FALSE(shows_a_message_box()) << c.what;
        EXPECT_TRUE(visible(card)) << c.what;
        // The card must also keep the foreground, so the next key the user presses still goes to
        // it.
        EXPECT_EQ(GetForegroundWindow(), card) << c.what;
        EXPECT_TRUE(outbox().empty()) << c.what;
        EXPECT_EQ(ListCCardCardCtrl::GetCount(), 6) << c.what;
        EXPECT_EQ(std::u16string(GetCardName()), p.fileAs) << c.what;
    }
    EXPECT_TRUE(exists(id));
}
