// Item change notifications on a running message loop: this process's saves and deletions as
// "local" messages, another process's as "remote" ones, one message per change.
#include "pim_fixture.h"

#include "pim/notify.h"

#include "support/child_process.h"
#include "support/live_loop.h"

namespace {

using vq::test::Ref;

struct Received {
    UINT message;
    WPARAM oid;
    LPARAM folder;
    bool operator==(const Received&) const = default;
};
std::vector<Received> g_received;

LRESULT CALLBACK record_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (msg >= PIM_ITEM_CREATED_LOCAL && msg <= PIM_ITEM_CHANGED_REMOTE)
        g_received.push_back({ msg, w, l });
    return DefWindowProcW(hwnd, msg, w, l);
}

// The second process: saves one contact in the device it is given, changes and deletes it.
vq::test::RegisterChildRole writer_role("pim.writer", [](const std::string& device) {
    vq::fs::set_device_root(device);
    IPOutlookApp2* app = nullptr;
    if (CreatePimApplication(&app) != S_OK || app->Logon(nullptr) != S_OK)
        return 2;
    IContact* c = nullptr;
    int result = 0;
    if (app->CreateItem(olContactItem, &c) != S_OK)
        return 3;
    c->put_FirstName(u"Remote");
    if (c->Save() != S_OK || c->put_LastName(u"Writer") != S_OK || c->Save() != S_OK || c->Delete() != S_OK)
        result = 4;
    c->Release();
    app->Logoff();
    app->Release();
    return result;
});

class Notify : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        g_received.clear();
        vq::test::start_live_loop();
        m_window = vq::test::create_recorder(u"PimRecorder", record_proc);
        ASSERT_NE(m_window, nullptr);
        ASSERT_EQ(CreatePimApplication(app.out()), S_OK);
    }

    void TearDown() override
    {
        if (app)
            app->Logoff();
        vq::wm::stop();
    }

    bool loop_until(std::size_t n)
    {
        return vq::test::loop_until([n] { return g_received.size() >= n; });
    }

    // Runs the second process to its end and takes the three messages its changes bring.
    void run_writer()
    {
        vq::test::Process child = vq::test::spawn_child("pim.writer", root());
        ASSERT_TRUE(child.started());
        EXPECT_TRUE(loop_until(3));
        EXPECT_EQ(child.wait().exit_code, 0);
        drain();
        ASSERT_EQ(g_received.size(), 3u);
    }

    void drain()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    HWND m_window = nullptr;
    Ref<IPOutlookApp2> app;
};

TEST_F(Notify, OwnChangesArriveAsLocalMessagesOncePerChange)
{
    ASSERT_EQ(app->Logon(m_window), S_OK);
    long oid = 0;
    {
        Ref<IContact> c;
        ASSERT_EQ(app->CreateItem(olContactItem, c.out()), S_OK);
        c->put_FirstName(u"Anna");
        ASSERT_EQ(c->Save(), S_OK);
        c->get_Oid(&oid);
        c->put_LastName(u"Berg");
        ASSERT_EQ(c->Save(), S_OK);
    }
    // The program logs off after each operation, yet keeps following the store.
    ASSERT_EQ(app->Logoff(), S_OK);
    Ref<IPOutlookApp2> other;
    ASSERT_EQ(CreatePimApplication(other.out()), S_OK);
    ASSERT_EQ(other->Logon(nullptr), S_OK);
    {
        Ref<IContact> c;
        ASSERT_EQ(other->GetItemFromOid(CEOID(oid), c.out()), S_OK);
        ASSERT_EQ(c->Delete(), S_OK);
    }
    EXPECT_TRUE(loop_until(3));
    drain();
    std::vector<Received> expected {
        { PIM_ITEM_CREATED_LOCAL, WPARAM(oid), olFolderContacts },
        { PIM_ITEM_CHANGED_LOCAL, WPARAM(oid), olFolderContacts },
        { PIM_ITEM_DELETED_LOCAL, WPARAM(oid), olFolderContacts },
    };
    EXPECT_EQ(g_received, expected);
    other->Logoff();
}

TEST_F(Notify, AnotherProcessesChangesArriveAsRemoteMessages)
{
    ASSERT_EQ(app->Logon(m_window), S_OK);
    // Logged on twice with the same window: still one message per change.
    Ref<IPOutlookApp2> second;
    ASSERT_EQ(CreatePimApplication(second.out()), S_OK);
    ASSERT_EQ(second->Logon(m_window), S_OK);
    run_writer();
    if (HasFatalFailure())
        return;
    const UINT kinds[] = { PIM_ITEM_CREATED_REMOTE, PIM_ITEM_CHANGED_REMOTE, PIM_ITEM_DELETED_REMOTE };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(g_received[i].message, kinds[i]);
        EXPECT_EQ(g_received[i].oid, g_received[0].oid);
        EXPECT_NE(g_received[i].oid, 0u);
    }
    second->Logoff();
}

TEST_F(Notify, FolderSettingChoosesTheKindsAndZeroStopsThem)
{
    ASSERT_EQ(app->Logon(m_window), S_OK);
    Ref<IFolder> folder;
    Ref<IItem> item;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    ASSERT_EQ(folder->QueryInterface(item.out()), S_OK);
    CEPROPVAL remote_only {};
    remote_only.propid = PIMPR_FOLDERNOTIFICATIONS;
    remote_only.val.ulVal = PIMFOLDERNOTIFICATION_REMOTE;
    ASSERT_EQ(item->SetProps(0, 1, &remote_only), S_OK);
    {
        Ref<IContact> c;
        ASSERT_EQ(app->CreateItem(olContactItem, c.out()), S_OK);
        ASSERT_EQ(c->Save(), S_OK);
    }
    run_writer();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(g_received[0].message, UINT(PIM_ITEM_CREATED_REMOTE)); // our own save was not posted

    CEPROPVAL off = remote_only;
    off.val.ulVal = 0;
    ASSERT_EQ(item->SetProps(0, 1, &off), S_OK);
    g_received.clear();
    {
        Ref<IContact> c;
        ASSERT_EQ(app->CreateItem(olContactItem, c.out()), S_OK);
        ASSERT_EQ(c->Save(), S_OK);
    }
    drain();
    EXPECT_TRUE(g_received.empty());
}

TEST_F(Notify, ADestroyedWindowIsLetGoWhenAnotherLogsOn)
{
    // A program that makes and destroys windows while the store does not change (cards opened one
    // after another) must not keep a registration for each of them.
    HWND gone = vq::test::create_recorder(u"PimRecorder", record_proc);
    ASSERT_EQ(app->Logon(gone), S_OK);
    EXPECT_EQ(vq::pim::notified_kinds(gone), DWORD(PIMFOLDERNOTIFICATION_ALL));
    ASSERT_TRUE(DestroyWindow(gone));
    Ref<IPOutlookApp2> other;
    ASSERT_EQ(CreatePimApplication(other.out()), S_OK);
    ASSERT_EQ(other->Logon(m_window), S_OK);
    EXPECT_EQ(vq::pim::notified_kinds(gone), 0u);
    EXPECT_EQ(vq::pim::notified_kinds(m_window), DWORD(PIMFOLDERNOTIFICATION_ALL));
    other->Logoff();
}

} // namespace
