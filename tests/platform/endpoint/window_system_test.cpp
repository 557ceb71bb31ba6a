// The hand-over between two instances through the real window system: the peer process runs a
// MainForm window "Velquin" in its message loop; this process reaches it with FindWindowW,
// SetForegroundWindow and SendMessageW, as a second instance does.
#include "fakes.h"
#include "support/temp_dir.h"
#include "peer.h"

#include "display/headless.h"
#include "wm/remote.h"
#include "wm/remote/folder.h"
#include "wm/runtime.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

namespace {

constexpr UINT MSG_SELECT_TAB = 1025;     // answers 100 + lParam on the UI thread, -1 elsewhere
constexpr UINT MSG_NOTE = 0x410;          // posted: remembered
constexpr UINT MSG_LAST_NOTE = 0x411;     // answers the lParam of the last MSG_NOTE
constexpr UINT MSG_IS_FOREGROUND = 0x412; // answers whether the window is the foreground one
// WM_COPYDATA answers the text it carries (UTF-16, terminated) as tag * 1000 + its length, on the
// UI thread with wParam 0; -1 otherwise.

std::thread::id g_ui_thread;
LPARAM g_last_note = 0;

LRESULT CALLBACK main_form_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    switch (msg) {
    case MSG_SELECT_TAB:
        return std::this_thread::get_id() == g_ui_thread ? 100 + l : -1;
    case MSG_NOTE:
        g_last_note = l;
        return 0;
    case MSG_LAST_NOTE:
        return g_last_note;
    case MSG_IS_FOREGROUND:
        return GetForegroundWindow() == hwnd;
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(l);
        if (std::this_thread::get_id() != g_ui_thread || w != 0 || !data || data->cbData % 2 != 0)
            return -1;
        std::u16string_view text(static_cast<const char16_t*>(data->lpData), data->cbData / 2);
        if (text.empty() || text.back() != u'\0')
            return -1;
        return LRESULT(data->dwData * 1000 + text.size() - 1);
    }
    }
    return DefWindowProcW(hwnd, msg, w, l);
}

bool register_class(LPCWSTR name)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = main_form_proc;
    wc.lpszClassName = name;
    return RegisterClassW(&wc) != 0;
}

HWND create(LPCWSTR cls, LPCWSTR title)
{
    return CreateWindowExW(0, cls, title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           nullptr, nullptr, nullptr, nullptr);
}

// The running instance: its main window and, in front of it, another window; then the loop.
int run_running_instance()
{
    alarm(30);
    g_ui_thread = std::this_thread::get_id();
    vq::wm::start(
        std::make_unique<vq::display::HeadlessDisplay>(480, 640, std::vector<vq::display::ScriptCommand> {}, false));
    vq::wm::remote::start();
    if (!register_class(u"MainForm") || !register_class(u"Cover"))
        return 1;
    HWND main = create(u"MainForm", u"Velquin");
    HWND cover = create(u"Cover", u"Cover");
    if (!main || !cover || !SetForegroundWindow(cover))
        return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

const vq::test::RegisterChildRole running_instance_role("window",
                                                        [](const std::string&) { return run_running_instance(); });

class SecondInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        peer = vq::test::start_peer("window", vq::wm::remote::default_folder());
        ASSERT_TRUE(peer.started()) << "the running instance did not come up";
        vq::wm::start(
            std::make_unique<vq::display::HeadlessDisplay>(480, 640, std::vector<vq::display::ScriptCommand> {}, true));
        vq::wm::remote::start();
    }
    void TearDown() override
    {
        peer.stop(SIGKILL);
        vq::wm::stop();
    }

    vq::test::TempDir runtime;
    vq::test::Process peer;
};

} // namespace

TEST_F(SecondInstance, FindsTheRunningCopyBringsItForwardAndSelectsATab)
{
    HWND running = FindWindowW(u"MainForm", u"Velquin");
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(vq::wm::remote::is_proxy(running));
    EXPECT_EQ(FindWindowW(u"MainForm", u"Other"), nullptr);
    EXPECT_TRUE(IsWindow(running));

    EXPECT_EQ(SendMessageW(running, MSG_IS_FOREGROUND, 0, 0), 0);
    EXPECT_TRUE(
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(running) | FOREGROUND_WITH_OWNED)));
    EXPECT_EQ(SendMessageW(running, MSG_IS_FOREGROUND, 0, 0), 1);

    EXPECT_EQ(SendMessageW(running, MSG_SELECT_TAB, 0, 3), 103);
}

TEST_F(SecondInstance, PostedMessageReachesTheRunningCopysQueue)
{
    HWND running = FindWindowW(u"MainForm", u"Velquin");
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(PostMessageW(running, MSG_NOTE, 0, 42));
    // The post is queued there behind whatever waits; ask until it has been handled.
    LRESULT seen = 0;
    for (int i = 0; i < 500 && seen != 42; ++i) {
        seen = SendMessageW(running, MSG_LAST_NOTE, 0, 0);
        if (seen != 42)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(seen, 42);
}

TEST_F(SecondInstance, SystemMessagesDoNotCrossAndADeadCopyIsGone)
{
    HWND running = FindWindowW(u"MainForm", u"Velquin");
    ASSERT_NE(running, nullptr);
    // WM_CLOSE would destroy the window there; it is refused here.
    EXPECT_EQ(SendMessageW(running, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(running, WM_CLOSE, 0, 0));
    EXPECT_TRUE(IsWindow(running));
    peer.stop(SIGKILL);
    EXPECT_FALSE(IsWindow(running));
    EXPECT_EQ(SendMessageW(running, MSG_SELECT_TAB, 0, 3), 0);
    EXPECT_EQ(FindWindowW(u"MainForm", u"Velquin"), nullptr);
}

TEST_F(SecondInstance, CopiedDataReachesTheRunningCopyAndOnlyWhenSent)
{
    HWND running = FindWindowW(u"MainForm", u"Velquin");
    ASSERT_NE(running, nullptr);
    std::u16string path = u"/home/user/Contacts \u00E9t\u00E9.vcf";
    COPYDATASTRUCT data { 7, DWORD((path.size() + 1) * 2), path.data() };
    // The sender's own handle means nothing over there: it arrives as 0.
    EXPECT_EQ(SendMessageW(running, WM_COPYDATA, WPARAM(0x1000), reinterpret_cast<LPARAM>(&data)),
              LRESULT(7000 + path.size()));

    COPYDATASTRUCT too_long { 7, VQ_COPYDATA_MAX + 2, path.data() };
    COPYDATASTRUCT no_bytes { 7, 4, nullptr };
    EXPECT_EQ(SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&too_long)), 0);
    EXPECT_EQ(SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&no_bytes)), 0);
    EXPECT_EQ(SendMessageW(running, WM_COPYDATA, 0, 0), 0);
    // A posted copy would outlive the sender's bytes.
    EXPECT_FALSE(PostMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
}
