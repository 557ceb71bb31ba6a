// RegistryNotifyWindow on a running message loop: a change by another process, and one by this
// process, reach the window as posted messages with the new value and the user data.
#include "support/child_process.h"
#include "support/device_fixture.h"
#include "support/live_loop.h"

#include <platform/shell.h>

namespace {

constexpr UINT msg_call_count = WM_USER + 5;
// Handed over at registration and expected back as lParam of each message.
constexpr DWORD cookie = 11000;
const char16_t phone[] = u"System\\State\\Phone";
const char16_t active[] = u"Active Call Count";

// One message as the window got it. The defaulted comparison lets a test compare whole vectors,
// which checks number and order as well as content.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Received&) const = default;
};
// A global because the window procedure has no way to the fixture. SetUp clears it so that tests
// do not see each other's messages.
std::vector<Received> g_received;

LRESULT CALLBACK record_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == msg_call_count)
        g_received.push_back({ msg, w, l });
    return DefWindowProcW(hwnd, msg, w, l);
}

class NotifyWindowTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        g_received.clear();
        vq::test::start_live_loop();
        m_window = vq::test::create_recorder(u"NotifyRecorder", record_proc);
        ASSERT_NE(m_window, nullptr);
    }

    void TearDown() override
    {
        // Set only when a test leaves its notification open. A test that closes it must reset the
        // member, or it would be closed twice.
        if (m_notify)
            RegistryCloseNotification(m_notify);
        vq::wm::stop();
    }

    // Stops as soon as n messages are in, so surplus ones may still be queued. The tests empty the
    // queue before they check for extra copies.
    bool loop_until(std::size_t n)
    {
        return vq::test::loop_until([n] { return g_received.size() >= n; });
    }

    HWND m_window = nullptr;
    HREGNOTIFY m_notify = nullptr;
};


} // namespace

TEST_F(NotifyWindowTest, AnotherProcessesChangesArriveAsPostedMessages)
{
    ASSERT_EQ(
        RegistryNotifyWindow(HKEY_LOCAL_MACHINE, phone, active, m_window, msg_call_count, cookie, nullptr, &m_notify),
        S_OK);
    ASSERT_NE(m_notify, nullptr);
    // The watch has to exist before the child runs, as the child writes 1 and then 0 straight
    // away. It gets the same device folder, so both processes share one registry.
    vq::test::Process child = vq::test::spawn_child("registry.call", root());
    ASSERT_TRUE(child.started());
    EXPECT_TRUE(loop_until(2));
    // The child returns 2 when a write fails, so 0 means that both changes were really made.
    EXPECT_EQ(child.wait().exit_code, 0);
    // Whatever wake-ups are still on their way bring no second copy.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    // Both values must arrive in order: the quick return to 0 must not swallow the 1.
    std::vector<Received> expected { { msg_call_count, 1, LPARAM(cookie) }, { msg_call_count, 0, LPARAM(cookie) } };
    EXPECT_EQ(g_received, expected);
}

TEST_F(NotifyWindowTest, OwnChangesArriveAndClosingStopsThem)
{
    ASSERT_EQ(
        RegistryNotifyWindow(HKEY_LOCAL_MACHINE, phone, active, m_window, msg_call_count, cookie, nullptr, &m_notify),
        S_OK);
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, phone, active, 3), S_OK);
    EXPECT_TRUE(loop_until(1));
    EXPECT_EQ(g_received, (std::vector<Received> { { msg_call_count, 3, LPARAM(cookie) } }));

    EXPECT_EQ(RegistryCloseNotification(m_notify), S_OK);
    // Keeps TearDown from closing the same notification again.
    m_notify = nullptr;
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, phone, active, 4), S_OK);
    MSG msg;
    // A message for the value 4 would be waiting in the queue by now, so emptying it gives such a
    // message the chance to be recorded.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(g_received.size(), 1u);
}

TEST_F(NotifyWindowTest, BadArguments)
{
    // Starts as a non-null value so that the null check below proves that the refused calls
    // cleared it.
    HREGNOTIFY notify = reinterpret_cast<HREGNOTIFY>(1);
    EXPECT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, phone, active, nullptr, msg_call_count, 0, nullptr, &notify),
              E_INVALIDARG);
    EXPECT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, phone, active, m_window, msg_call_count, 0, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(RegistryNotifyWindow(nullptr, phone, active, m_window, msg_call_count, 0, nullptr, &notify),
              E_INVALIDARG);
    EXPECT_EQ(notify, nullptr);
    EXPECT_EQ(RegistryCloseNotification(nullptr), E_INVALIDARG);
    // A value that was not handed out as a notification is refused with an error, like null.
    EXPECT_EQ(RegistryCloseNotification(reinterpret_cast<HREGNOTIFY>(0x7777)), E_INVALIDARG);
}
