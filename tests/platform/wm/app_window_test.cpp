// The application window: the first top-level window whose class has an icon gives the desktop
// window its title and that icon's pixels; others leave them alone until it is gone.
#include "support/harness.h"
#include "support/ico_file.h"

#include "wm/internal.h"

namespace vq::test {
namespace {

const std::vector<std::uint8_t> k_icon = ico_file({ { 2, 1, { 0xFF112233, 0x80445566 } }, { 1, 1, { 0xFFFFFFFF } } });

LRESULT CALLBACK plain_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProcW(hwnd, msg, w, l); }

// What the desktop window was called while the window was being made.
std::u16string g_title_during_create;
LRESULT CALLBACK noting_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_CREATE)
        g_title_during_create = static_cast<display::HeadlessDisplay*>(wm::current_display())->title();
    return DefWindowProcW(hwnd, msg, w, l);
}

class AppWindow : public Platform {
protected:
    void SetUp() override
    {
        Platform::SetUp();
        m_table = { VQ_RESOURCE { RT_GROUP_ICON, MAKEINTRESOURCEW(10), k_icon.data(), DWORD(k_icon.size()) } };
        RegisterModuleResources(m_table.data(), m_table.size());
        register_class(u"WithIcon", LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(10)));
        register_class(u"NoIcon", nullptr);
    }
    void TearDown() override
    {
        Platform::TearDown();
        RegisterModuleResources(nullptr, 0);
    }
    static void register_class(LPCWSTR name, HICON icon, WNDPROC proc = plain_proc)
    {
        WNDCLASSW wc {};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        wc.hIcon = icon;
        ASSERT_NE(RegisterClassW(&wc), 0);
    }
    static HWND make(LPCWSTR cls, LPCWSTR title, HWND parent = nullptr, DWORD style = WS_VISIBLE)
    {
        return CreateWindowExW(0, cls, title, style, 0, 52, 100, 100, parent, nullptr, nullptr, nullptr);
    }

    std::vector<VQ_RESOURCE> m_table;
};

TEST_F(AppWindow, TheFirstIconedTopLevelWindowNamesTheDesktopWindow)
{
    EXPECT_NE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(10)), nullptr);
    HWND plain = make(u"NoIcon", u"Plain");
    EXPECT_EQ(display->title(), u"");
    HWND main = make(u"WithIcon", u"Velquin");
    EXPECT_EQ(display->title(), u"Velquin");
    EXPECT_EQ(display->icon().width, 2);
    EXPECT_EQ(display->icon().height, 1);
    EXPECT_EQ(display->icon().pixels, (std::vector<std::uint32_t> { 0xFF112233, 0x80445566 }));

    // Owned and child windows, and a second iconed window, do not take over.
    make(u"WithIcon", u"Owned", main);
    make(u"WithIcon", u"Child", main, WS_CHILD | WS_VISIBLE);
    HWND second = make(u"WithIcon", u"Second");
    EXPECT_EQ(display->title(), u"Velquin");
    SetWindowTextW(plain, u"Renamed");
    EXPECT_EQ(display->title(), u"Velquin");
    SetWindowTextW(main, u"Velquin - Calls");
    EXPECT_EQ(display->title(), u"Velquin - Calls");

    // Once it is gone the next one to be made is the application window.
    DestroyWindow(main);
    SetWindowTextW(second, u"Still not");
    EXPECT_EQ(display->title(), u"Velquin - Calls");
    make(u"WithIcon", u"Next");
    EXPECT_EQ(display->title(), u"Next");
}

TEST_F(AppWindow, ItIsNamedBeforeItsCreationRuns)
{
    // A main window may open a message box from WM_CREATE (a skin that cannot be read): the
    // desktop window is named by then.
    register_class(u"Noting", LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(10)), noting_proc);
    g_title_during_create.clear();
    make(u"Noting", u"Velquin");
    EXPECT_EQ(g_title_during_create, u"Velquin");
}

TEST_F(AppWindow, AnIconThatCannotBeDecodedStillNamesTheWindow)
{
    const BYTE junk[] = { 0, 0, 1, 0, 1, 0 }; // a directory of one image that is not there
    std::vector<VQ_RESOURCE> table = { VQ_RESOURCE { RT_GROUP_ICON, MAKEINTRESOURCEW(11), junk, sizeof junk } };
    RegisterModuleResources(table.data(), table.size());
    register_class(u"JunkIcon", LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(11)));
    make(u"JunkIcon", u"Velquin");
    EXPECT_EQ(display->title(), u"Velquin");
    EXPECT_EQ(display->icon().width, 0);
}

} // namespace
} // namespace vq::test
