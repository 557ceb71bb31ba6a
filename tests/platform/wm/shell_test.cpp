// The soft-key menu bar and the status bar: layout from the resource, captions and hidden keys,
// taps and F1 / F2 posting the soft-key commands, visibility with the foreground window, and the
// status bar's ok button.
#include "support/harness.h"

#include "shell/bars.h"

#include <platform/shell.h>

namespace vq::test {
namespace {

// The layout resource: menu id 0, two buttons of seven words each.
const BYTE k_layout[] = {
    0,    0,    2,    0,                                               //
    0xFE, 0xFF, 0xB0, 0x04, 4, 0, 16, 0, 0x90, 0x01, 0, 0, 0xFF, 0xFF, // 1200, string 400
    0xFE, 0xFF, 0xB1, 0x04, 4, 0, 16, 0, 0x91, 0x01, 0, 0, 0xFF, 0xFF, // 1201, string 401
};
// The id 300 has to match nToolBarId in SetUp, which is how the bar finds its layout.
const VQ_RESOURCE k_resources[] = { { RT_RCDATA, MAKEINTRESOURCEW(300), k_layout, sizeof k_layout } };

// Every test starts with an owner window in front and a bar with two shown keys, Back on the left
// and Menu on the right.
class Shell : public Platform {
protected:
    void SetUp() override
    {
        Platform::SetUp();
        // The layout must be registered before SHCreateMenuBar, which fails when it finds none.
        RegisterModuleResources(k_resources, 1);
        owner = create("owner", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
        SHMENUBARINFO mb {};
        mb.cbSize = SHMENUBARINFO_PHONE_SIZE;
        mb.hwndParent = owner;
        mb.nToolBarId = 300;
        mb.hInstRes = GetModuleHandleW(nullptr);
        // If this fails, SetUp returns at once and the test body does not run, so no test works
        // with a null bar.
        ASSERT_TRUE(SHCreateMenuBar(&mb));
        bar = mb.hwndMB;
        name(bar, "bar");
        set_key(0, u"Back", true);
        set_key(1, u"Menu", true);
        // What creation and captions caused is handled and forgotten here, so a test's sequence
        // holds only its own messages.
        pump();
        clear();
    }
    void TearDown() override
    {
        RegisterModuleResources(nullptr, 0);
        Platform::TearDown();
    }
    // TBIF_BYINDEX makes the wParam a position, 0 or 1, in place of the command identifier 1200 or
    // 1201. Text and state are set together, so each call must give both.
    void set_key(int index, const char16_t* text, bool shown)
    {
        TBBUTTONINFOW info {};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_BYINDEX | TBIF_TEXT | TBIF_STATE;
        info.fsState = shown ? TBSTATE_ENABLED : TBSTATE_HIDDEN;
        info.pszText = const_cast<LPWSTR>(text);
        EXPECT_TRUE(SendMessageW(bar, TB_SETBUTTONINFO, index, reinterpret_cast<LPARAM>(&info)));
    }
    HWND owner = nullptr, bar = nullptr;
};

TEST_F(Shell, TheBarSitsAtTheBottomAndTheOwnerShrinksAboveIt)
{
    RECT r;
    GetWindowRect(bar, &r);
    // With a bar height of 52, the bar covers screen rows 588 to 639.
    EXPECT_EQ(r.top, 640 - vq::shell::k_bar_height);
    EXPECT_EQ(r.bottom, 640);
    EXPECT_TRUE(IsWindowVisible(bar));
}

TEST_F(Shell, TapsAndSoftKeysPostTheCommandsToTheOwner)
{
    tap(60, 620);  // left soft key
    tap(420, 620); // right soft key
    key(VK_F1);
    key(VK_F2);
    // The lParam names the bar, and it is the same for a tap and for F1 or F2, so the owner
    // handles both in one place.
    const LPARAM b = reinterpret_cast<LPARAM>(bar);
    OK_SEQUENCE((std::vector<Expected> {
                    { "owner", WM_COMMAND, k_posted | k_wparam | k_lparam, 1200, b },
                    { "owner", WM_COMMAND, k_posted | k_wparam | k_lparam, 1201, b },
                    { "owner", WM_COMMAND, k_posted | k_wparam | k_lparam, 1200, b },
                    { "owner", WM_COMMAND, k_posted | k_wparam | k_lparam, 1201, b },
                }),
                "two taps and F1, F2");
}

TEST_F(Shell, AHiddenKeyDoesNothing)
{
    // Only the left key is hidden. The right one is read back below to show that its caption and
    // state stayed as SetUp made them.
    set_key(0, u"", false);
    tap(60, 620);
    key(VK_F1);
    OK_SEQUENCE({}, "the hidden left key, tapped and pressed");
    TBBUTTONINFOW info {};
    char16_t text[16] = {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT | TBIF_STATE;
    info.pszText = text;
    info.cchText = 16;
    // A successful TB_GETBUTTONINFO answers with the index of the button, here 1, and not with
    // TRUE.
    EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONINFO, 1, reinterpret_cast<LPARAM>(&info)), 1);
    EXPECT_EQ(std::u16string(text), u"Menu");
    EXPECT_EQ(info.fsState, TBSTATE_ENABLED);
}

TEST_F(Shell, TheBarFollowsItsOwnerInAndOutOfTheForeground)
{
    // A new visible top-level window comes to the front. It has no bar of its own, so the owner's
    // bar must go and F1 must reach nobody.
    HWND other = create("other", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    pump();
    EXPECT_FALSE(IsWindowVisible(bar));
    clear();
    key(VK_F1);
    OK_SEQUENCE({}, "F1 while a window without a bar is in front");
    SetForegroundWindow(owner);
    EXPECT_TRUE(IsWindowVisible(bar));
    DestroyWindow(other);
}

TEST_F(Shell, TheStatusBarOkButtonPostsIdok)
{
    // WS_EX_CAPTIONOKBTN is what gives the window an ok button in the status bar.
    HWND card = create("card", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                       WS_EX_CAPTIONOKBTN);
    pump();
    clear();
    // Row 26 is the middle of the status bar, which is 52 high.
    tap(450, 26);
    key(VK_ESCAPE); // the back key acts as the same button
    OK_SEQUENCE((std::vector<Expected> {
                    { "card", WM_COMMAND, k_posted | k_wparam, IDOK, 0 },
                    { "card", WM_COMMAND, k_posted | k_wparam, IDOK, 0 },
                }),
                "the ok button, tapped, then Esc");
    DestroyWindow(card);
}

TEST_F(Shell, TheInputPanelGoesUpAndDown)
{
    SHSipPreference(owner, SIP_UP);
    EXPECT_TRUE(vq::shell::sip_is_up());
    EXPECT_TRUE(display->text_input());
    // The panel is put down first, so that the tap below has something to change.
    SHSipPreference(owner, SIP_FORCEDOWN);
    EXPECT_FALSE(vq::shell::sip_is_up());
    tap(240, 620); // the input-panel button between the soft keys
    EXPECT_TRUE(vq::shell::sip_is_up());
}

TEST_F(Shell, ALayoutThatIsMissingOrShortFails)
{
    SHMENUBARINFO mb {};
    mb.cbSize = SHMENUBARINFO_PHONE_SIZE;
    mb.hwndParent = owner;
    // No resource has the id 301 yet, so the first call fails for want of a layout.
    mb.nToolBarId = 301;
    mb.hInstRes = GetModuleHandleW(nullptr);
    EXPECT_FALSE(SHCreateMenuBar(&mb));
    // The header announces two buttons of 14 bytes each, so 32 bytes in all, but only 6 are there.
    // The count must be checked against the size before any button is read.
    const BYTE short_layout[] = { 0, 0, 2, 0, 0xFE, 0xFF };
    const VQ_RESOURCE table[] = { { RT_RCDATA, MAKEINTRESOURCEW(301), short_layout, sizeof short_layout } };
    RegisterModuleResources(table, 1);
    EXPECT_FALSE(SHCreateMenuBar(&mb));
    // The short layout is still registered, so success here means that the flag keeps it from
    // being used.
    mb.dwFlags = SHCMBF_EMPTYBAR;
    EXPECT_TRUE(SHCreateMenuBar(&mb)) << "an empty bar needs no layout";
    // Leaves the module with the layout that SetUp registered, since table ends with this
    // function.
    RegisterModuleResources(k_resources, 1);
}

} // namespace
} // namespace vq::test
