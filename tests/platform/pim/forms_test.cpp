// The store's editor and viewer driven through the headless display: taps, typing and keys
// fill the form, OK saves and notifies, Cancel and bad input leave the store as it was.
#include "pim/form.h"
#include "pim_fixture.h"

#include "fs/device.h"
#include "support/harness.h"
#include "support/temp_dir.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace {

using vq::test::Ref;
using vq::test::take;

constexpr UINT k_drive = WM_APP + 1;
constexpr UINT_PTR k_drive_timer = 77;
const std::vector<std::uint8_t> k_picture = { 0x89, 'P', 'N', 'G', 13, 10, 26, 10, 1, 2, 3, 4 };

class Forms : public vq::test::Platform {
protected:
    void SetUp() override
    {
        Platform::SetUp();
        std::filesystem::create_directories(device() + "/My Documents/My Pictures");
        vq::fs::set_device_root(device());
        std::ofstream(device() + "/My Documents/My Pictures/face.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(k_picture.data()), std::streamsize(k_picture.size()));
        owner = create("owner", WS_VISIBLE, 0, 52, 480, 588);
        SetForegroundWindow(owner);
        ASSERT_EQ(CreatePimApplication(app.out()), S_OK);
        ASSERT_EQ(app->Logon(owner), S_OK);
        handler = [this](HWND, UINT msg, WPARAM w, LPARAM, bool& handled) -> LRESULT {
            if (msg >= PIM_ITEM_CREATED_LOCAL && msg <= PIM_ITEM_CHANGED_REMOTE)
                changes.push_back({ msg, w });
            // A timer of the virtual clock drives a later step, after the script's earlier commands.
            if (msg == WM_TIMER && w == k_drive_timer)
                KillTimer(owner, k_drive_timer);
            else if (msg != k_drive)
                return 0;
            handled = true;
            form = GetForegroundWindow();
            if (drive)
                drive(form);
            return 0;
        };
    }
    void TearDown() override
    {
        app->Logoff();
        Platform::TearDown();
    }

    std::string device() const { return m_dir.file("device"); }

    // Runs Edit (or Display) over the owner; `steps` drives the form once it is up.
    HRESULT open(IItem* item, bool display, std::function<void(HWND)> steps)
    {
        drive = std::move(steps);
        PostMessageW(owner, k_drive, 0, 0);
        return display ? item->Display(owner) : item->Edit(owner);
    }

    // Gives the script line that taps the centre of a control: edges 100 and 300 give 200. The
    // position is measured when this is called, not when the script runs, so it is stale if the
    // form scrolls in between.
    std::string tap(HWND form, int id)
    {
        RECT r;
        GetWindowRect(GetDlgItem(form, id), &r);
        return "tap " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) + "\n";
    }

    static std::string tabs(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "key Tab\n";
        return s;
    }

    // Saving also queues a created message for the owner, which a test that checks `changes` has
    // to pump and clear first. The number set here is the one the viewer test expects to read.
    long new_contact(const char16_t* first)
    {
        Ref<IContact> c;
        EXPECT_EQ(app->CreateItem(olContactItem, c.out()), S_OK);
        c->put_FirstName(first);
        c->put_MobileTelephoneNumber(u"555 1");
        EXPECT_EQ(c->Save(), S_OK);
        long oid = 0;
        c->get_Oid(&oid);
        return oid;
    }

    // Declared before `app`, so it is destroyed after it: the last reference to the application
    // goes while the directory object still exists.
    vq::test::TempDir m_dir;
    HWND owner = nullptr;
    HWND form = nullptr;
    Ref<IPOutlookApp2> app;
    std::function<void(HWND)> drive;
    std::vector<std::pair<UINT, WPARAM>> changes; // the store's messages to the owner
};

TEST_F(Forms, EditorMakesANewContactFromEveryKindOfField)
{
    {
        Ref<IFolder> folder;
        Ref<IItem> fi;
        ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
        ASSERT_EQ(folder->QueryInterface(fi.out()), S_OK);
        CEPROPVAL defined {};
        defined.propid = PIMPR_FOLDER_CATEGORIES;
        defined.val.lpwstr = const_cast<LPWSTR>(u"Business, Family");
        ASSERT_EQ(fi->SetProps(0, 1, &defined), S_OK);
    }
    Ref<IContact> c;
    ASSERT_EQ(app->CreateItem(olContactItem, c.out()), S_OK);
    Ref<IItem> item;
    ASSERT_EQ(c->QueryInterface(item.out()), S_OK);
    std::u16string title;
    clear();
    HRESULT hr = open(item.p, false, [&](HWND f) {
        title = vq::pim::window_text(f);
        // Fields: 0 first, 1 last, 2 company, 3 mobile ... 8 e-mail, 11 IM, 15 categories, 16 notes;
        // then the category list, the birthday and the picture list. Enter is OK anywhere.
        script((tap(f, vq::pim::k_value_id) + "text Anna\n" + tabs(1) + "text Berg\n" + tabs(2) +
                "text +49 (170) 555-0#x\n" + tabs(5) + "text anna@example.org\n" + tabs(3) + "text xmpp:anna@x\n" +
                tabs(4) + "text Friends\n" + tabs(2) + "key Right\n" + tabs(1) + "text 1975-12-24\n" + tabs(1) +
                "key Right\nkey Enter\n")
                   .c_str());
    });
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(title, u"New Contact");
    EXPECT_EQ(GetForegroundWindow(), owner); // back to the window it was opened over

    long oid = 0;
    ASSERT_EQ(c->get_Oid(&oid), S_OK);
    ASSERT_GT(oid, 0);
    Ref<IContact> back;
    ASSERT_EQ(app->GetItemFromOid(CEOID(oid), back.out()), S_OK);
    BSTR s = nullptr;
    back->get_FileAs(&s);
    EXPECT_EQ(take(s), u"Berg, Anna");
    back->get_MobileTelephoneNumber(&s);
    EXPECT_EQ(take(s), u"+49 170 5550#"); // only what a dial pad types
    back->get_Email1Address(&s);
    EXPECT_EQ(take(s), u"anna@example.org");
    back->get_Categories(&s);
    EXPECT_EQ(take(s), u"Friends, Business");
    DATE birthday = 0;
    back->get_Birthday(&birthday);
    EXPECT_EQ(birthday, 27752.0);
    Ref<IItem> backItem;
    ASSERT_EQ(back->QueryInterface(backItem.out()), S_OK);
    CEPROPID im = PIMPR_IM1_ADDRESS;
    CEPROPVAL* values = nullptr;
    ULONG size = 0;
    ASSERT_EQ(backItem->GetProps(&im, CEDB_ALLOWREALLOC, 1, &values, &size, nullptr), S_OK);
    EXPECT_EQ(std::u16string(values->val.lpwstr), u"xmpp:anna@x");
    LocalFree(values);
    IStream* picture = nullptr;
    ASSERT_EQ(backItem->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &picture), S_OK);
    std::uint64_t length = 0;
    picture->Seek(0, STREAM_SEEK_END, &length);
    EXPECT_EQ(length, k_picture.size());
    picture->Release();

    pump();
    EXPECT_EQ(changes, (std::vector<std::pair<UINT, WPARAM>> { { PIM_ITEM_CREATED_LOCAL, WPARAM(oid) } }));
}

TEST_F(Forms, CancelAndABadBirthdayLeaveTheStoreAsItWas)
{
    long oid = new_contact(u"Jo");
    pump();
    changes.clear();
    Ref<IItem> item;
    ASSERT_EQ(app->GetItemFromOidEx(CEOID(oid), 0, item.out()), S_OK);
    ASSERT_EQ(open(item.p, false,
                   [&](HWND f) { script((tap(f, vq::pim::k_value_id) + "text Changed\nkey Escape\n").c_str()); }),
              S_OK);
    // A date that does not exist: the form says so and stays open; then Cancel.
    ASSERT_EQ(open(item.p, false,
                   [&](HWND f) {
                       script((tap(f, vq::pim::k_value_id) + "text Other\n" + tabs(18) + "text 1975-02-30\n" +
                               "key Enter\nkey Enter\nkey Escape\n")
                                  .c_str());
                   }),
              S_OK);
    Ref<IContact> back;
    ASSERT_EQ(app->GetItemFromOid(CEOID(oid), back.out()), S_OK);
    BSTR s = nullptr;
    back->get_FirstName(&s);
    EXPECT_EQ(take(s), u"Jo");
    pump();
    EXPECT_TRUE(changes.empty());
}

TEST_F(Forms, ViewerShowsTheFieldsAndItsEditButtonOpensTheEditor)
{
    long oid = new_contact(u"Anna");
    Ref<IItem> item;
    ASSERT_EQ(app->GetItemFromOidEx(CEOID(oid), 0, item.out()), S_OK);
    std::u16string title, number, first;
    bool first_is_static = false;
    HRESULT hr = open(item.p, true, [&](HWND f) {
        title = vq::pim::window_text(f);
        // Value controls have consecutive ids in field order, in the viewer as in the editor.
        HWND value = GetDlgItem(f, vq::pim::k_value_id + 3); // the mobile number
        number = vq::pim::window_text(value);
        first = vq::pim::window_text(GetDlgItem(f, vq::pim::k_value_id));
        WCHAR cls[16] = {};
        GetClassNameW(value, cls, 16);
        first_is_static = std::u16string(cls) == u"STATIC";
        // Edit: the editor opens with the first name selected; typing replaces it and Enter saves.
        script((tap(f, vq::pim::k_id_edit) + "text Bea\nkey Enter\n").c_str());
    });
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(title, u"Contact");
    EXPECT_EQ(number, u"555 1");
    EXPECT_EQ(first, u"Anna");
    EXPECT_TRUE(first_is_static) << "the viewer's values are read-only";
    Ref<IContact> back;
    ASSERT_EQ(app->GetItemFromOid(CEOID(oid), back.out()), S_OK);
    BSTR s = nullptr;
    back->get_FirstName(&s);
    EXPECT_EQ(take(s), u"Bea");
    EXPECT_EQ(GetForegroundWindow(), owner);
}

TEST_F(Forms, TheFormScrollsToFieldsBelowTheScreen)
{
    long oid = new_contact(u"Anna");
    Ref<IItem> item;
    ASSERT_EQ(app->GetItemFromOidEx(CEOID(oid), 0, item.out()), S_OK);
    int top_before = 0;
    int step = 0;
    ASSERT_EQ(open(item.p, false,
                   [&](HWND f) {
                       RECT r;
                       GetWindowRect(GetDlgItem(f, vq::pim::k_value_id + 16), &r); // the notes, far down
                       if (step++ == 0) {
                           top_before = r.top;
                           // Tabbing to the notes scrolls them into view; then a tap lands on them there.
                           script((tap(f, vq::pim::k_value_id) + tabs(16) + "text Seen\nwait 100\n").c_str());
                           SetTimer(owner, k_drive_timer, 50, nullptr);
                           return;
                       }
                       EXPECT_LT(r.bottom, 640) << "the focused notes were scrolled into view";
                       script(("tap " + std::to_string((r.left + r.right) / 2) + " " +
                               std::to_string((r.top + r.bottom) / 2) + "\nkey End\ntext !\nkey Enter\n")
                                  .c_str());
                   }),
              S_OK);
    EXPECT_GT(top_before, 640); // below the screen at first
    Ref<IContact> back;
    ASSERT_EQ(app->GetItemFromOid(CEOID(oid), back.out()), S_OK);
    BSTR s = nullptr;
    back->get_Body(&s);
    EXPECT_EQ(take(s), u"Seen!");
}

// A save another program's lock refuses takes back the picture it was to write: once the user
// goes back to the stored picture, the next save writes none.
TEST_F(Forms, APictureChosenForARefusedSaveIsNotWrittenByTheNextSave)
{
    long oid = new_contact(u"Anna");
    Ref<IItem> item;
    ASSERT_EQ(app->GetItemFromOidEx(CEOID(oid), 0, item.out()), S_OK);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((device() + "/pim.vol").c_str(), &other), SQLITE_OK);
    int step = 0;
    ASSERT_EQ(open(item.p, false,
                   [&](HWND f) {
                       if (step++ == 0) {
                           ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
                           SendDlgItemMessageW(f, vq::pim::k_id_picture, CB_SETCURSEL, 1, 0); // face.png
                           // OK, refused once the store's wait is over; Enter closes the box that says so.
                           script("key Enter\nkey Enter\nwait 100\n");
                           SetTimer(owner, k_drive_timer, 50, nullptr);
                           return;
                       }
                       sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
                       SendDlgItemMessageW(f, vq::pim::k_id_picture, CB_SETCURSEL, 0, 0); // the stored one
                       script("key Enter\n");
                   }),
              S_OK);
    sqlite3_close(other);
    EXPECT_EQ(step, 2);
    Ref<IItem> back;
    ASSERT_EQ(app->GetItemFromOidEx(CEOID(oid), 0, back.out()), S_OK);
    IStream* picture = nullptr;
    EXPECT_EQ(back->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &picture), E_FAIL) << "a picture was written";
    if (picture)
        picture->Release();
}

} // namespace
