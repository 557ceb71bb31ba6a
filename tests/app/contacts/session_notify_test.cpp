// A session opened with a window's class and title sends the store's item changes to that window.
#include "contacts/ContactOps.h"
#include "fs/device.h"
#include "support/harness.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Logs a session on to a window found by class and title, changes the store through separate
// calls, and checks the messages posted to that window. The session stays open while the changes
// are made, and the queue is emptied before the first one.
class SessionNotify : public vq::test::Platform {
protected:
    void SetUp() override
    {
        Platform::SetUp();
        vq::fs::set_device_root(m_dir.path());
    }
    vq::test::TempDir m_dir;
};

TEST_F(SessionNotify, ChangesReachTheLoggedOnWindow)
{
    // Created without WS_VISIBLE: the window is found while hidden.
    HWND main = create("main", WS_OVERLAPPED, 0, 0, 480, 536);
    SetWindowTextW(main, u"Velquin");
    PoomSession session;
    ASSERT_EQ(session.Open(u"TestRecorder", u"Velquin"), S_OK);
    pump();
    clear();

    ASSERT_EQ(SaveNewContact(u"Ada", u"555"), S_OK);
    long id = -1;
    ASSERT_EQ(FindContactId(nullptr, nullptr, u"Ada", &id), S_OK);
    pump();
    OK_SEQUENCE((std::vector<vq::test::Expected> {
                    { "main", PIM_ITEM_CREATED_LOCAL, vq::test::kPosted | vq::test::kWParam | vq::test::kLParam,
                      static_cast<WPARAM>(id), olFolderContacts } }),
                "a contact saved by another session");

    ASSERT_EQ(DeleteContact(nullptr, nullptr, id), S_OK);
    pump();
    // kLParam is absent from the flags, so lParam is not compared.
    OK_SEQUENCE((std::vector<vq::test::Expected> {
                    { "main", PIM_ITEM_DELETED_LOCAL, vq::test::kPosted | vq::test::kWParam, static_cast<WPARAM>(id), 0 } }),
                "the contact deleted");
}

} // namespace
