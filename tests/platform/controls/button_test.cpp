// Check boxes: a tap or Space toggles an auto check box and tells the parent; a press that
// leaves the box before release does nothing; the check-mark calls of the dialog manager.
#include "fixture.h"

#include "controls/look.h"

namespace vq::test {
namespace {

constexpr int k_id = 1015;

class Button : public Controls {
protected:
    HWND box(DWORD type = BS_AUTOCHECKBOX)
    {
        return child("box", u"BUTTON", type | WS_TABSTOP, 10, 10, 300, 40, k_id, u"Show images.");
    }
};

TEST_F(Button, TapsToggleAnAutoCheckBox)
{
    HWND b = box();
    EXPECT_EQ(IsDlgButtonChecked(parent, k_id), UINT(BST_UNCHECKED));
    const UINT after[] = { BST_CHECKED, BST_UNCHECKED, BST_CHECKED };
    for (UINT expected : after) {
        tap_on(b);
        EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), LRESULT(expected));
    }
    EXPECT_EQ(GetFocus(), b);
    OK_SEQUENCE((std::vector<Expected> { { "parent", WM_KILLFOCUS, k_sent },
                                         notification("parent", k_id, BN_CLICKED),
                                         notification("parent", k_id, BN_CLICKED),
                                         notification("parent", k_id, BN_CLICKED) }),
                "three taps");
}

TEST_F(Button, SpaceTogglesTheFocusedBox)
{
    HWND b = box();
    SetFocus(b);
    key(VK_SPACE);
    EXPECT_EQ(IsDlgButtonChecked(parent, k_id), UINT(BST_CHECKED));
    key(VK_SPACE);
    EXPECT_EQ(IsDlgButtonChecked(parent, k_id), UINT(BST_UNCHECKED));
}

TEST_F(Button, APressThatLeavesTheBoxIsNoClick)
{
    HWND b = box();
    RECT r;
    GetWindowRect(b, &r);
    press(r.left + 20, r.top + 20);
    EXPECT_TRUE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    move(r.left + 20, r.bottom + 60);
    release(r.left + 20, r.bottom + 60);
    EXPECT_EQ(IsDlgButtonChecked(parent, k_id), UINT(BST_UNCHECKED));
    EXPECT_FALSE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    OK_SEQUENCE((std::vector<Expected> { { "parent", WM_KILLFOCUS, k_sent } }), "no BN_CLICKED");
}

TEST_F(Button, CheckMarksSetByTheProgram)
{
    struct Case {
        DWORD type;
        UINT set;
        UINT read;
    };
    const Case cases[] = {
        { BS_AUTOCHECKBOX, BST_CHECKED, BST_CHECKED },
        { BS_AUTOCHECKBOX, BST_UNCHECKED, BST_UNCHECKED },
        { BS_CHECKBOX, BST_CHECKED, BST_CHECKED },
        { BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED }, // a push button has no check mark
    };
    for (const Case& c : cases) {
        HWND b = box(c.type);
        EXPECT_TRUE(CheckDlgButton(parent, k_id, c.set));
        EXPECT_EQ(IsDlgButtonChecked(parent, k_id), c.read) << c.type;
        DestroyWindow(b);
    }
    EXPECT_FALSE(CheckDlgButton(parent, 4242, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(parent, 4242), 0u);
}

TEST_F(Button, TheTickIsDrawn)
{
    HWND b = box();
    RECT r;
    GetWindowRect(b, &r);
    // The box is at the left, vertically centred: its middle is field white, then accent.
    int x = r.left + 2 + 4, y = (r.top + r.bottom) / 2;
    pump();
    COLORREF before = pixel(x, y);
    tap_on(b);
    COLORREF after = pixel(x, y);
    EXPECT_NE(before, after);
    EXPECT_EQ(after, controls::k_accent);
}

} // namespace
} // namespace vq::test
