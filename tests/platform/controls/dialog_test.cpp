// Modal dialogs from templates, driven through the headless display: taps, typing, the drop
// list, focus moved with keys, confirm and cancel; the modal loop's rules (owner disabled,
// WM_QUIT passed on, the end of the dialog); failures; dialog units and window data.
#include "dialog_fixture.h"

#include "shell/bars.h"

#include <platform/shell.h>

namespace vq::test {
namespace {

// What a modal run of the test dialog begins with: the first tab stop takes the focus from the
// owner, then the dialog is shown and the owner deactivated.
const std::vector<Expected> k_opened {
    { "dialog", WM_INITDIALOG, k_sent },
    { "parent", WM_KILLFOCUS, k_sent },
    notification("dialog", k_skin, CBN_SETFOCUS),
    { "parent", WM_ACTIVATE, k_sent | k_wparam, WA_INACTIVE },
};
// ... and ends with: the dialog goes, the owner is active and focused again.
const std::vector<Expected> k_closed {
    { "dialog", WM_DESTROY, k_sent },
    { "parent", WM_ACTIVATE, k_sent | k_wparam, WA_ACTIVE },
    { "parent", WM_SETFOCUS, k_sent },
};

// Puts a whole expected run together: k_opened, the test's own `middle`, k_closed, then `after`
// for what arrives once the dialog is gone.
std::vector<Expected> modal_run(std::vector<Expected> middle, std::vector<Expected> after = {})
{
    std::vector<Expected> all = k_opened;
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), k_closed.begin(), k_closed.end());
    all.insert(all.end(), after.begin(), after.end());
    return all;
}

TEST_F(Dialogs, TapTypeChooseAndConfirm)
{
    // The taps need screen positions, and the controls exist only once the dialog is being set up.
    // So the script is written here and played by the modal loop afterwards.
    on_init = [this](HWND d) {
        RECT field;
        // 2 * 52 skips two rows and 26 is half a row, so the tap falls 132 pixels below the field,
        // on "Light".
        GetWindowRect(GetDlgItem(d, k_skin), &field);
        // The drop list opens under the field with 52-pixel rows: Blue, Dark, Light.
        int third_row = field.bottom + 2 + 2 * 52 + 26;
        // The tap on the row closes the drop list before Enter is pressed; with the list open,
        // Enter would go to the list and the dialog would stay.
        script((tap_line(d, k_images) + tap_line(d, k_name) + "text Bob\n" + tap_line(d, k_number) + "text 12ab+3\n" +
                tap_line(d, k_skin) + "tap " + std::to_string(field.left + 30) + " " + std::to_string(third_row) +
                "\nkey Enter\n")
                   .c_str());
    };
    EXPECT_EQ(run(), IDOK);
    EXPECT_TRUE(values.saved);
    EXPECT_EQ(values.images, UINT(BST_CHECKED));
    EXPECT_EQ(values.name, u"Bob");
    EXPECT_EQ(values.number, u"123") << "letters and + are refused";
    EXPECT_EQ(values.skin, u"Light");
}

TEST_F(Dialogs, CancelSavesNothing)
{
    on_init = [this](HWND d) {
        // The controls are changed first, so there is something to lose. Escape takes the IDCANCEL
        // branch, which never touches `values`.
        script((tap_line(d, k_images) + tap_line(d, k_name) + "text x\nkey Escape\n").c_str());
    };
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_FALSE(values.saved);
}

TEST_F(Dialogs, UpAndDownMoveTheFocusThroughTheTabStops)
{
    // The drop list has the focus first; Down goes to the check box, the edits, and round.
    script("key Down\nkey Down\nkey Down\nkey Down\nkey Up\nkey Escape\n");
    EXPECT_EQ(run(), IDCANCEL);
    // The label is no tab stop and is passed over. The check box reports no focus changes, so its
    // turns show just as a loss by the neighbour before it. After Esc the number edit still has
    // the focus, yet no EN_KILLFOCUS is expected from it.
    OK_SEQUENCE(modal_run({
                    notification("dialog", k_skin, CBN_KILLFOCUS), // Down: the check box
                    notification("dialog", k_name, EN_SETFOCUS),   // Down
                    notification("dialog", k_name, EN_KILLFOCUS),  // Down
                    notification("dialog", k_number, EN_SETFOCUS),
                    notification("dialog", k_number, EN_KILLFOCUS), // Down: round to the first
                    notification("dialog", k_skin, CBN_SETFOCUS),
                    notification("dialog", k_skin, CBN_KILLFOCUS), // Up: back to the last
                    notification("dialog", k_number, EN_SETFOCUS),
                    { "dialog", WM_COMMAND, k_sent | k_wparam, IDCANCEL }, // Esc
                }),
                "Down, Down, Down, Down, Up, Esc");
}

TEST_F(Dialogs, TheEditsRaiseAndLowerTheInputPanel)
{
    // Modeless, so that the test can move the focus itself and look at the panel between the
    // steps.
    HWND d = modeless();
    EXPECT_FALSE(shell::sip_is_up());
    SetFocus(GetDlgItem(d, k_name));
    EXPECT_TRUE(shell::sip_is_up());
    EXPECT_TRUE(display->text_input()) << "the display takes text while the panel is up";
    // Leaving the edit sends EN_KILLFOCUS, on which dialog_proc lowers the panel.
    SetFocus(GetDlgItem(d, k_images));
    EXPECT_FALSE(shell::sip_is_up());
    EXPECT_FALSE(display->text_input());
    DestroyWindow(d);
}

TEST_F(Dialogs, InitDialogGetsTheParameterAndItsAnswerPlacesTheFocus)
{
    struct Case {
        BOOL result;
        int set_by_proc; // the control the procedure focuses itself, 0 for none
        int expected;
    };
    const Case cases[] = {
        { TRUE, 0, k_skin },           // the first tab stop
        { FALSE, k_number, k_number }, // left where the procedure put it
    };
    for (const Case& c : cases) {
        init_result = c.result;
        int focused = 0;
        // When WM_INITDIALOG answers TRUE the dialog focuses its first tab stop; on FALSE it must
        // leave the focus alone, or the procedure's own SetFocus would be undone.
        on_init = [&](HWND d) {
            if (c.set_by_proc)
                SetFocus(GetDlgItem(d, c.set_by_proc));
        };
        // The focus is read while the dialog still exists. Returning false lets the default
        // handling go on and end it.
        on_command = [&](HWND d, WPARAM w) {
            if (LOWORD(w) == IDOK)
                focused = GetDlgCtrlID(GetFocus());
            return false;
        };
        // The template has no button with the id IDOK; Enter is expected to send that command all
        // the same.
        script("key Enter\n");
        EXPECT_EQ(run(0x5EED), IDOK);
        EXPECT_EQ(init_param, 0x5EED);
        EXPECT_EQ(focused, c.expected) << c.result;
    }
}

TEST_F(Dialogs, TheOwnerIsDisabledWhileTheDialogRuns)
{
    // Starts as true, so the check below fails if the hook is never called.
    bool enabled_inside = true;
    on_init = [&](HWND d) { script("tap 240 620\nkey Enter\n"); };
    // The hook also runs for the focus notification at the start; the value that counts is the
    // last one, taken at IDOK.
    on_command = [&](HWND, WPARAM w) {
        enabled_inside = IsWindowEnabled(parent);
        return false;
    };
    // Drops what was recorded while the parent was set up, since the whole sequence is compared
    // below.
    clear();
    EXPECT_EQ(run(), IDOK);
    EXPECT_FALSE(enabled_inside);
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_EQ(GetForegroundWindow(), parent);
    // The tap below the dialog, on the disabled owner, went nowhere.
    OK_SEQUENCE(modal_run({ { "dialog", WM_COMMAND, k_sent | k_wparam, IDOK } }), "modal run over the owner");
}

TEST_F(Dialogs, AChildOwnerDisablesItsTopLevelWindow)
{
    HWND inner = child("inner", u"STATIC", 0, 10, 10, 100, 30, 7);
    bool top_enabled_inside = true;
    on_command = [&](HWND, WPARAM) {
        top_enabled_inside = IsWindowEnabled(parent);
        return false;
    };
    script("key Enter\n");
    // Called directly because run() passes `parent` as the owner. Here the owner is a child, and
    // the window to disable is the top-level one above it; disabling `inner` alone would leave the
    // rest of `parent` open to input.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &k_test_template, inner, dialog_proc, 0), IDOK);
    EXPECT_FALSE(top_enabled_inside);
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_TRUE(IsWindowEnabled(inner));
}

TEST_F(Dialogs, QuitDuringTheDialogEndsItAndIsPostedAgain)
{
    // The loop finds WM_QUIT, ends the dialog with 0 and posts the message again, so that the
    // program's main loop sees it too. The exit code 7 has to survive this.
    on_init = [](HWND) { PostQuitMessage(7); };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_EQ(local_window(u"#32770"), nullptr);
    MSG msg {};
    // PM_REMOVE takes the message out of the queue, so it can't end a later loop.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(7));
}

TEST_F(Dialogs, MessagesToAnEndedDialogAreDropped)
{
    HWND dialog = nullptr;
    on_init = [&](HWND d) {
        dialog = d;
        script("key Enter\n");
    };
    on_command = [&](HWND d, WPARAM w) {
        if (LOWORD(w) == IDOK) {
            // Posted before EndDialog, so it is waiting in the queue when the dialog ends.
            // dialog_proc records WM_APP, so a late delivery would show up in the sequence below.
            PostMessageW(d, WM_APP, 1, 0);
            EndDialog(d, 42);
        }
        // True keeps the default IDOK branch from calling EndDialog again with its own result in
        // place of 42.
        return true;
    };
    EXPECT_EQ(run(), 42);
    // Gives messages still in the queue their chance to be delivered before the checks.
    pump();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(PostMessageW(dialog, WM_APP, 2, 0));
    EXPECT_EQ(SendMessageW(dialog, WM_APP, 3, 0), 0);
    EXPECT_EQ(SendDlgItemMessageW(dialog, k_skin, CB_GETCOUNT, 0, 0), 0);
    WCHAR buffer[8] = { u'x' };
    // A failed read empties the buffer here, so the 'x' gives way to a null; CB_GETLBTEXT, by
    // contrast, leaves the buffer alone on a bad index.
    EXPECT_EQ(GetDlgItemTextW(dialog, k_name, buffer, 8), 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_FALSE(EndDialog(dialog, 1));
    OK_SEQUENCE(
        modal_run({ { "dialog", WM_COMMAND, k_sent | k_wparam, IDOK } },
                  { { "parent", WM_KEYUP, k_posted | k_wparam, VK_RETURN } }), // Enter's key-up reaches the owner
        "no WM_APP after the end");
}

TEST_F(Dialogs, ADialogDestroyedUnderItsLoopEndsIt)
{
    on_init = [this](HWND) { script("key Enter\n"); };
    on_command = [](HWND d, WPARAM w) {
        // EndDialog is never called, so no result was set. The loop has to notice that its window
        // is gone and return 0 instead of waiting for more messages.
        if (LOWORD(w) == IDOK)
            DestroyWindow(d);
        return true;
    };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(IsWindowEnabled(parent));
}

TEST_F(Dialogs, BadTemplatesFailWithMinusOne)
{
    const VQ_DLGITEM unknown[] = { { 1, u"NOSUCHCLASS", 0, 0, 4, 4, 50, 9, u"?" } };
    const VQ_DLGTEMPLATE unknown_class {
        sizeof(VQ_DLGTEMPLATE), 0, 0, u"x", u"MS Shell Dlg", 8, 0, 0, 100, 100, unknown, 1
    };
    // Each of these copies differs from the good template in one field, so that field alone
    // accounts for the failure.
    VQ_DLGTEMPLATE wrong_size = k_test_template;
    wrong_size.cbSize = 12;
    VQ_DLGTEMPLATE no_items = k_test_template;
    // The item count stays 5, so the null table has to be caught before it is read.
    no_items.items = nullptr;
    struct Case {
        const char* name;
        const VQ_DLGTEMPLATE* t;
    };
    const Case cases[] = { { "unknown class", &unknown_class },
                           { "wrong size", &wrong_size },
                           { "items missing", &no_items },
                           { "no template", nullptr } };
    for (const Case& c : cases) {
        // Failing includes cleaning up: no half-built dialog may stay, and the owner must not be
        // left disabled.
        EXPECT_EQ(run(0, c.t), -1) << c.name;
        EXPECT_EQ(local_window(u"#32770"), nullptr) << c.name;
        EXPECT_TRUE(IsWindowEnabled(parent)) << c.name;
    }
    // The modeless call reports failure with a null handle, not -1, and leaves the reason in the
    // last error.
    EXPECT_EQ(CreateDialogIndirectParamW(nullptr, &unknown_class, parent, dialog_proc, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(Dialogs, TemplatesAreFoundAsDialogResources)
{
    // Four bytes are less than a template, so the size has to be checked before its fields are
    // read.
    static const BYTE short_bytes[4] = {};
    // The resource bytes are the template structure itself, pointers included. 102 is left out of
    // the table to test a missing resource.
    const VQ_RESOURCE table[] = {
        { RT_DIALOG, MAKEINTRESOURCEW(101), reinterpret_cast<const BYTE*>(&k_test_template), sizeof(VQ_DLGTEMPLATE) },
        { RT_DIALOG, MAKEINTRESOURCEW(103), short_bytes, sizeof short_bytes },
    };
    RegisterModuleResources(table, 2);
    // One Enter is enough: the calls for 102 and 103 fail before a modal loop starts.
    script("key Enter\n");
    EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), parent, dialog_proc, 0), IDOK);
    EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(102), parent, dialog_proc, 0), -1) << "none";
    EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(103), parent, dialog_proc, 0), -1)
        << "too short";
    // The table is a local of this test, so it has to be unregistered before it goes out of scope.
    RegisterModuleResources(nullptr, 0);
}

TEST_F(Dialogs, DialogUnitsComeFromTheFontAndFillTheWidth)
{
    HWND d = modeless();
    RECT full { 0, 0, 157, 156 };
    ASSERT_TRUE(MapDialogRect(d, &full));
    // 440 to 480 pixels for 157 units makes one horizontal unit about 2.8 to 3.1 pixels.
    EXPECT_GE(full.right, 440);
    EXPECT_LE(full.right, 480);
    // A control sits where its dialog units map to.
    RECT du { 4, 50, 4 + 148, 50 + 14 }, px = du, dialog, control;
    // The rectangle is the place of k_number in the template: x 4, y 50, 148 wide, 14 high. It is
    // mapped in place and then compared with the real control.
    MapDialogRect(d, &px);
    GetWindowRect(d, &dialog);
    GetWindowRect(GetDlgItem(d, k_number), &control);
    EXPECT_EQ(control.left - dialog.left, px.left);
    EXPECT_EQ(control.top - dialog.top, px.top);
    EXPECT_EQ(control.right - control.left, px.right - px.left);
    // The drop-down field keeps to its row: it ends above the check box below it.
    RECT field, box;
    // The template gives the combo a height of 30 units from y = 4, which reaches past the check
    // box at y = 18. That height must not become the height of the field, or the two would
    // overlap.
    GetWindowRect(GetDlgItem(d, k_skin), &field);
    GetWindowRect(GetDlgItem(d, k_images), &box);
    EXPECT_LE(field.bottom, box.top);
    EXPECT_GE(field.bottom - field.top, 36);
    DestroyWindow(d);
}

TEST_F(Dialogs, LabelsTakeNewTextsAndShowThem)
{
    HWND d = modeless();
    HWND label = GetDlgItem(d, k_label);
    RECT r;
    GetWindowRect(label, &r);
    // Counts the dark pixels, red below 128, along the middle line of the label. `r` stays the
    // same, so a longer text has to give a higher count.
    auto ink = [&] {
        int dark = 0;
        for (int x = r.left; x < r.right; ++x)
            dark += GetRValue(pixel(x, (r.top + r.bottom) / 2)) < 128;
        return dark;
    };
    int short_text = ink();
    EXPECT_GT(short_text, 0) << "the label is drawn";
    EXPECT_TRUE(SetDlgItemTextW(d, k_label, u"A much longer label"));
    // Lets the label repaint before its pixels are read again.
    pump();
    EXPECT_EQ(text(label), u"A much longer label");
    EXPECT_GT(ink(), short_text) << "the new text is drawn";
    EXPECT_FALSE(SetDlgItemTextW(d, 4242, u"nobody"));
    DestroyWindow(d);
}

TEST_F(Dialogs, WindowDataAtTheDocumentedOffsets)
{
    HWND d = modeless();
    EXPECT_EQ(GetWindowLongPtrW(d, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(&dialog_proc));
    SetWindowLongPtrW(d, DWLP_USER, 0x1234);
    EXPECT_EQ(GetWindowLongPtrW(d, DWLP_USER), 0x1234);
    on_command = [](HWND dialog, WPARAM w) {
        // For a handled message the caller gets the value stored here, not the TRUE of the
        // procedure.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 77);
        return true;
    };
    // 555 belongs to no control of the dialog; the hook takes the command before the ids are
    // looked at.
    EXPECT_EQ(SendMessageW(d, WM_COMMAND, 555, 0), 77) << "a handled message answers DWLP_MSGRESULT";
    DestroyWindow(d);
}

} // namespace
} // namespace vq::test
