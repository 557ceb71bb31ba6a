// SHInitDialog: the full-screen dialog above its soft-key bar, scrolling controls that do not
// fit (by drag and by focus), the status bar's ok and close buttons, soft keys on a dialog.
#include "dialog_fixture.h"

#include "controls/look.h"
#include "shell/bars.h"

#include <platform/shell.h>

#include <string>

namespace vq::test {
namespace {

// Twelve edits under a label: taller than any screen.
constexpr int k_rows = 12;
// Fills a static array because k_tall keeps the pointer for the whole run. Row i has id 200 + i
// and starts at 4 + 24 * i dialog units, so the last one, 212, spans 292 to 306 of the template's
// 330.
const VQ_DLGITEM* tall_items()
{
    static VQ_DLGITEM items[k_rows + 1];
    items[0] = { 100, u"STATIC", SS_LEFT, 0, 4, 4, 100, 9, u"Top:" };
    for (int i = 1; i <= k_rows; ++i)
        items[i] = { static_cast<WORD>(200 + i),
                     u"EDIT",
                     WS_BORDER | WS_TABSTOP,
                     0,
                     4,
                     static_cast<short>(4 + 24 * i),
                     148,
                     14,
                     nullptr };
    return items;
}
const VQ_DLGTEMPLATE k_tall { sizeof(VQ_DLGTEMPLATE), 0,         0, u"Velquin", u"MS Shell Dlg", 8, 0, 0, 157, 330,
                              tall_items(),           k_rows + 1 };

// The soft-key layout resource: two keys, commands 1200 and 1201.
const BYTE k_layout[] = {
    0,    0,    2,    0,                                               //
    0xFE, 0xFF, 0xB0, 0x04, 4, 0, 16, 0, 0x90, 0x01, 0, 0, 0xFF, 0xFF, // 1200
    0xFE, 0xFF, 0xB1, 0x04, 4, 0, 16, 0, 0x91, 0x01, 0, 0, 0xFF, 0xFF, // 1201
};
const VQ_RESOURCE k_resources[] = { { RT_RCDATA, MAKEINTRESOURCEW(300), k_layout, sizeof k_layout } };

class InitDialog : public Dialogs {
protected:
    // The ASSERT only leaves this helper when it fails; the calling test goes on.
    static void init(HWND d, DWORD flags)
    {
        SHINITDLGINFO info { SHIDIM_FLAGS, d, flags };
        ASSERT_TRUE(SHInitDialog(&info));
    }
    // With layout 0 the bar is made empty. Any other value is the id of a layout resource, looked
    // up in this module, so it must have been registered before the call.
    static HWND menu_bar(HWND d, UINT layout = 0)
    {
        SHMENUBARINFO mb {};
        mb.cbSize = SHMENUBARINFO_PHONE_SIZE;
        mb.hwndParent = d;
        mb.nToolBarId = layout;
        mb.hInstRes = GetModuleHandleW(nullptr);
        mb.dwFlags = layout ? 0 : SHCMBF_EMPTYBAR;
        EXPECT_TRUE(SHCreateMenuBar(&mb));
        return mb.hwndMB;
    }
    static RECT rect_of(HWND hwnd)
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r;
    }
};

TEST_F(InitDialog, FullScreenAboveTheMenuBar)
{
    struct Case {
        const char* name;
        DWORD flags;
        bool bar_before, bar_after;
        LONG bottom;
    };
    // Status bar and menu bar are each 52 pixels high on the 480 x 640 screen, so a dialog above
    // the menu bar ends at 640 - 52 = 588. The first two cases show that the order of SHInitDialog
    // and SHCreateMenuBar does not matter.
    const Case cases[] = {
        { "bar made after", SHIDIF_SIZEDLGFULLSCREEN, false, true, 640 - 52 },
        { "bar made before", SHIDIF_SIZEDLGFULLSCREEN, true, false, 640 - 52 },
        { "no bar", SHIDIF_SIZEDLGFULLSCREEN, false, false, 640 },
        { "full screen, bar or not", SHIDIF_FULLSCREENNOMENUBAR, false, true, 640 },
    };
    for (const Case& c : cases) {
        HWND d = modeless();
        if (c.bar_before)
            menu_bar(d);
        init(d, c.flags);
        if (c.bar_after)
            menu_bar(d);
        RECT r = rect_of(d);
        EXPECT_EQ(r.left, 0) << c.name;
        EXPECT_EQ(r.top, 52) << c.name;
        EXPECT_EQ(r.right, 480) << c.name;
        EXPECT_EQ(r.bottom, c.bottom) << c.name;
        DestroyWindow(d);
    }
    // The mask says which fields of the structure count. With 0 in it the flags are not looked at,
    // and the call must fail even though the window is a real one.
    SHINITDLGINFO bad { 0, parent, SHIDIF_SIZEDLGFULLSCREEN };
    EXPECT_FALSE(SHInitDialog(&bad)) << "no mask";
    EXPECT_FALSE(SHInitDialog(nullptr));
}

TEST_F(InitDialog, ADragScrollsControlsThatDoNotFit)
{
    HWND d = modeless(&k_tall);
    init(d, SHIDIF_SIZEDLGFULLSCREEN);
    menu_bar(d);
    pump();
    HWND first = GetDlgItem(d, 201), last = GetDlgItem(d, 200 + k_rows);
    // Taken after the bar is made, since the bar shortens the dialog. It is the window rectangle
    // in screen coordinates, which is also what pixel() and rect_of() work in.
    RECT client = rect_of(d);
    ASSERT_GT(rect_of(last).bottom, client.bottom) << "the template is taller than the dialog";
    EXPECT_EQ(pixel(client.right - 5, client.top + 10), controls::k_text_dim) << "the thumb at the top of the bar";

    LONG top_before = rect_of(first).top;
    POINT label = centre(d, 100);
    press(label.x, label.y); // a drag may start on a label
    // The last step ends at 10 - 5 * 40 = -190, the point of the release below. The controls must
    // have moved by that whole distance, with nothing lost to the slop.
    for (int step = 1; step <= 5; ++step)
        move(label.x, label.y + 10 - step * 40); // the first steps stay within the tap slop
    release(label.x, label.y - 190);
    EXPECT_EQ(rect_of(first).top, top_before - 190) << "the controls follow the finger";

    // Far past the end: the last control stops just inside the dialog.
    press(470, 500);
    move(470, 300);
    move(470, -2000);
    release(470, -2000);
    // Two bounds are needed: the upper one shows that the last control can be reached, the lower
    // one that scrolling stops at the end instead of running on with the finger.
    RECT end = rect_of(last);
    EXPECT_LE(end.bottom, client.bottom);
    EXPECT_GE(end.bottom, client.bottom - 16);
    EXPECT_NE(pixel(client.right - 5, client.top + 10), controls::k_text_dim) << "the thumb went down";
    DestroyWindow(d);
}

TEST_F(InitDialog, TheFocusBringsItsControlIntoView)
{
    HWND d = modeless(&k_tall);
    init(d, SHIDIF_SIZEDLGFULLSCREEN);
    RECT client = rect_of(d);
    HWND last = GetDlgItem(d, 200 + k_rows);
    // With TRUE as lParam, wParam is the control to focus rather than a direction. The message is
    // sent, not posted, so the scrolling is done when the call returns.
    SendMessageW(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(last), TRUE);
    EXPECT_EQ(GetFocus(), last);
    EXPECT_LE(rect_of(last).bottom, client.bottom);
    EXPECT_GE(rect_of(last).top, client.top);
    // The dialog is now scrolled down and the first edit lies above its top, so this checks
    // scrolling back up.
    HWND first = GetDlgItem(d, 201);
    SendMessageW(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    EXPECT_GE(rect_of(first).top, client.top);
    DestroyWindow(d);
}

TEST_F(InitDialog, TheStatusBarButtonsAnswerTheDialog)
{
    struct Case {
        const char* name;
        DWORD flags;
        const char* script;
        INT_PTR expected;
    };
    // The point 450, 26 is at the right end of the status bar, half way down its 52 pixels.
    const Case cases[] = {
        { "close button", SHIDIF_CANCELBUTTON, "tap 450 26\n", IDCANCEL },
        { "ok button", SHIDIF_DONEBUTTON, "tap 450 26\n", IDOK },
        { "Esc with a close button", SHIDIF_CANCELBUTTON, "key Escape\n", IDCANCEL },
    };
    for (const Case& c : cases) {
        // The dialog exists only inside run(), which returns when it ends. The set-up is therefore
        // left in on_init and the input is scripted beforehand.
        on_init = [&](HWND d) { init(d, SHIDIF_SIZEDLGFULLSCREEN | c.flags); };
        script(c.script);
        EXPECT_EQ(run(), c.expected) << c.name;
    }
}

TEST_F(InitDialog, EscClosesAnOpenDropListBeforeTheDialog)
{
    bool list_was_open = false;
    on_init = [&](HWND d) {
        init(d, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_CANCELBUTTON);
        // The tap's position depends on the dialog's layout, so the script can be written only
        // once the window is there. If Esc reached the dialog while the list was open, run() would
        // return IDCANCEL and Enter would come too late.
        script((tap_line(d, k_skin) + "key Escape\nkey Enter\n").c_str());
    };
    on_command = [&](HWND d, WPARAM w) {
        // The low word is the control's id and the high word its notification code. A close-up
        // proves that the tap did open the list.
        if (LOWORD(w) == k_skin && HIWORD(w) == CBN_CLOSEUP)
            list_was_open = true;
        return false;
    };
    EXPECT_EQ(run(), IDOK) << "the first Esc only closed the list";
    EXPECT_TRUE(list_was_open);
}

TEST_F(InitDialog, SoftKeysCommandTheDialog)
{
    RegisterModuleResources(k_resources, 1);
    on_init = [&](HWND d) {
        init(d, SHIDIF_SIZEDLGFULLSCREEN);
        menu_bar(d, 300);
    };
    on_command = [&](HWND d, WPARAM w) {
        // Ending the dialog with the command's id makes run() return the key that was pressed.
        if (LOWORD(w) == 1200 || LOWORD(w) == 1201)
            EndDialog(d, LOWORD(w));
        return LOWORD(w) >= 1200;
    };
    script("softkey right\n");
    EXPECT_EQ(run(), 1201);
    // The bar covers 588 to 640, so 614 is its middle line, and 60 is well inside the left half of
    // the 480 pixels.
    script("tap 60 614\n"); // the left soft key on the bar
    EXPECT_EQ(run(), 1200);
    // Withdraws the layout so that later tests in this process do not find resource 300.
    RegisterModuleResources(nullptr, 0);
}

} // namespace
} // namespace vq::test
