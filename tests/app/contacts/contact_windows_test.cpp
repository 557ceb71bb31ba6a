// The operations that open the store's own editor and viewer over the window found by class and
// title, and a session that sends the store's item changes to that window.
#include "contacts/ContactOps.h"
#include "fs/device.h"
#include "pim/form.h"
#include "support/harness.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Lets a test act on a modal form that its own thread is blocked in. Each operation is started by
// `run`, which posts this message to the main window first; the form's modal loop then dispatches
// it to `handler`, which notes the foreground window in `form` and plays the script kept in
// `m_steps`. When the operation returns, the store is read back through fresh sessions to see what
// was saved. The last test drives no form: it keeps a session logged on to the main window and
// checks the messages posted there.
constexpr UINT kDrive = WM_APP + 1;

class ContactWindows : public vq::test::Platform {
protected:
    void SetUp() override
    {
        Platform::SetUp();
        vq::fs::set_device_root(m_dir.path());
        main = create("main", WS_VISIBLE, 0, 52, 480, 536);
        SetWindowTextW(main, u"Velquin");
        SetForegroundWindow(main);
        // Once the store's form is up (the owner's queue runs inside its modal loop), the script drives it.
        handler = [this](HWND, UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
            if (msg != kDrive)
                return 0;
            handled = true;
            // With no form up, the foreground window is still `main`, which the tests'
            // `EXPECT_NE(form, main)` catches.
            form = GetForegroundWindow();
            RECT r {};
            GetWindowRect(GetDlgItem(form, vq::pim::k_value_id), &r);
            std::string commands = m_steps;
            // Only the first TAP is replaced, by the field's centre in screen coordinates: edges
            // 100 and 300 across, 40 and 60 down, give "tap 200 50". Scripts without TAP pass
            // unchanged.
            std::size_t at = commands.find("TAP");
            if (at != std::string::npos)
                commands.replace(at, 3,
                                 "tap " + std::to_string((r.left + r.right) / 2) + " " +
                                     std::to_string((r.top + r.bottom) / 2));
            script(commands.c_str());
            return 0;
        };
    }

    // Runs `op` with the form driven by `steps` ("TAP" = tap the first field).
    HRESULT run(const std::function<HRESULT()>& op, const char* steps)
    {
        m_steps = steps;
        form = nullptr;
        // Posted, not sent: a sent message would run the handler at once, before `op` has opened
        // the form. `form` is cleared above, so a message that never arrives leaves it null.
        PostMessageW(main, kDrive, 0, 0);
        return op();
    }

    std::u16string first_name(long id)
    {
        PoomSession s;
        EXPECT_EQ(s.Open(nullptr, nullptr), S_OK);
        IContact* c = nullptr;
        if (FAILED(s.app->GetItemFromOid(static_cast<CEOID>(id), &c)) || !c)
            return u"(none)";
        BSTR text = nullptr;
        c->get_FirstName(&text);
        // A null BSTR counts as an empty name. The text is copied before the BSTR is freed.
        std::u16string out = text ? text : u"";
        SysFreeString(text);
        c->Release();
        return out;
    }

    int contact_count()
    {
        PoomSession s;
        EXPECT_EQ(s.Open(nullptr, nullptr), S_OK);
        // Stays -1 if the count is not written, so that a failure is not taken for an empty store.
        int count = -1;
        s.items->get_Count(&count);
        return count;
    }

    vq::test::TempDir m_dir;
    HWND main = nullptr;
    HWND form = nullptr;
    std::string m_steps;
};

TEST_F(ContactWindows, EditorAndViewerOpenOverTheNamedWindow)
{
    ASSERT_EQ(run([] { return NewContactWithNumber(u"TestRecorder", u"Velquin", u"555 0100"); }, "key Enter\n"), S_OK);
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form, main);
    EXPECT_EQ(GetForegroundWindow(), main);
    long id = -1;
    ASSERT_EQ(contact_count(), 1);

    // Cancelling returns S_OK as well, so only the contact count tells it from a save.
    ASSERT_EQ(run([] { return NewContact(u"TestRecorder", u"Velquin"); }, "key Escape\n"), S_OK);
    EXPECT_EQ(contact_count(), 1); // cancelled: nothing saved

    {
        PoomSession s;
        ASSERT_EQ(s.Open(nullptr, nullptr), S_OK);
        IContact* c = nullptr;
        // The collection counts from 1, and the one saved contact is its only item.
        ASSERT_EQ(s.items->Item(1, &c), S_OK);
        c->get_Oid(&id);
        BSTR mobile = nullptr;
        c->get_MobileTelephoneNumber(&mobile);
        EXPECT_EQ(std::u16string(mobile ? mobile : u""), u"555 0100");
        SysFreeString(mobile);
        c->Release();
    }

    ASSERT_EQ(run([id] { return EditContact(u"TestRecorder", u"Velquin", id); }, "TAP\ntext Zed\nkey Enter\n"), S_OK);
    EXPECT_NE(form, main);
    EXPECT_NE(first_name(id).find(u"Zed"), std::u16string::npos);

    ASSERT_EQ(run([id] { return DisplayContact(u"TestRecorder", u"Velquin", id); }, "key Escape\n"), S_OK);
    EXPECT_NE(form, main);
    EXPECT_EQ(GetForegroundWindow(), main);
    EXPECT_EQ(contact_count(), 1);
}

TEST_F(ContactWindows, ChangesReachTheLoggedOnWindow)
{
    PoomSession session;
    ASSERT_EQ(session.Open(u"TestRecorder", u"Velquin"), S_OK);
    pump();
    // Drops what was recorded up to the logon, so the sequences below hold only the store's
    // changes.
    clear();

    ASSERT_EQ(SaveNewContact(u"Ada", u"555"), S_OK);
    long id = -1;
    ASSERT_EQ(FindContactId(nullptr, nullptr, u"Ada", &id), S_OK);
    pump();
    OK_SEQUENCE((std::vector<vq::test::Expected> { { "main", PIM_ITEM_CREATED_LOCAL,
                                                     vq::test::k_posted | vq::test::k_wparam | vq::test::k_lparam,
                                                     static_cast<WPARAM>(id), olFolderContacts } }),
                "a contact saved by another session");

    // The expected message carries the same id, but unlike the creation above its flags leave out
    // the lParam.
    ASSERT_EQ(DeleteContact(nullptr, nullptr, id), S_OK);
    pump();
    OK_SEQUENCE(
        (std::vector<vq::test::Expected> {
            { "main", PIM_ITEM_DELETED_LOCAL, vq::test::k_posted | vq::test::k_wparam, static_cast<WPARAM>(id), 0 } }),
        "the contact deleted");
}

} // namespace
