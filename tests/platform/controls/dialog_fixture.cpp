// The dialog tests' fixture and template.
#include "dialog_fixture.h"

#include <platform/shell.h>

#include <string>

namespace vq::test {

namespace {

// Builds the test dialog, runs it modally or modelessly, and records messages its procedure gets.
// The procedure is a static callback without an object, so SetUp() stores the running test in
// `fixture` and dialog_proc works through that pointer. Tests step in through on_init, called once
// the list is filled, and on_command, called before the default handling. IDOK copies the controls
// into `values` and then ends the dialog.
const VQ_DLGITEM k_items[] = {
    { k_label, u"STATIC", SS_LEFT, 0, 4, 4, 50, 9, u"Skin:" },
    { k_skin, u"COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 0, 54, 4, 99, 30, nullptr },
    { k_images, u"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 54, 18, 99, 10, u"Show images." },
    { k_name, u"EDIT", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, 4, 32, 148, 14, nullptr },
    { k_number, u"EDIT", WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP, 0, 4, 50, 148, 14, nullptr },
};

// Texts are cut at 99 characters and the null. The zeroed buffer makes a failed read an empty
// string.
std::u16string item_text(HWND dialog, int id)
{
    WCHAR buffer[100] = {};
    GetDlgItemTextW(dialog, id, buffer, 100);
    return buffer;
}

} // namespace

// The final 5 is the number of entries in k_items and has to change with it.
const VQ_DLGTEMPLATE k_test_template {
    sizeof(VQ_DLGTEMPLATE), 0, 0, u"Velquin", u"MS Shell Dlg", 8, 0, 0, 157, 156, k_items, 5
};

Dialogs* Dialogs::fixture = nullptr;

void Dialogs::SetUp()
{
    Controls::SetUp();
    fixture = this;
}

// The pointer is cleared first, so a dialog message during the base teardown finds no test and is
// answered with FALSE. The hooks may hold references to a test's locals, which are gone by now.
void Dialogs::TearDown()
{
    fixture = nullptr;
    on_init = nullptr;
    on_command = nullptr;
    Controls::TearDown();
}

INT_PTR Dialogs::run(LPARAM param, const VQ_DLGTEMPLATE* t)
{
    return DialogBoxIndirectParamW(nullptr, t, parent, dialog_proc, param);
}

// Pumping before clearing leaves the record empty of the messages from opening. The caller has to
// destroy the window.
HWND Dialogs::modeless(const VQ_DLGTEMPLATE* t)
{
    HWND d = CreateDialogIndirectParamW(nullptr, t, parent, dialog_proc, 0);
    ShowWindow(d, SW_SHOW);
    pump();
    clear();
    return d;
}

POINT Dialogs::centre(HWND dialog, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    return POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

std::string Dialogs::tap_line(HWND dialog, int id)
{
    POINT p = centre(dialog, id);
    return "tap " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

INT_PTR CALLBACK Dialogs::dialog_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Dialogs* f = fixture;
    if (!f)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        // The name has to be set before the first record, since the expected sequences refer to
        // the window as "dialog".
        f->name(dialog, "dialog");
        f->record(dialog, msg, wParam, lParam);
        f->init_param = lParam;
        // Added out of order on purpose of the sorted style: the list reads Blue, Dark, Light.
        for (LPCWSTR skin : { u"Dark", u"Blue", u"Light" })
            SendDlgItemMessageW(dialog, k_skin, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(skin));
        if (f->on_init)
            f->on_init(dialog);
        return f->init_result;
    case WM_COMMAND:
        f->record(dialog, msg, wParam, lParam);
        // A hook that returns true also skips saving and EndDialog, so it has to end a modal
        // dialog itself.
        if (f->on_command && f->on_command(dialog, wParam))
            return TRUE;
        switch (LOWORD(wParam)) {
        case IDOK: {
            Values& v = f->values;
            v.saved = true;
            v.images = IsDlgButtonChecked(dialog, k_images);
            v.skin = item_text(dialog, k_skin);
            v.name = item_text(dialog, k_name);
            v.number = item_text(dialog, k_number);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case k_name:
        case k_number:
            // The notification code is in the high word and the control id in the low word; both
            // edits share this handling.
            if (HIWORD(wParam) == EN_SETFOCUS)
                SHSipPreference(dialog, SIP_UP);
            else if (HIWORD(wParam) == EN_KILLFOCUS)
                SHSipPreference(dialog, SIP_DOWN);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
    case WM_APP:
        f->record(dialog, msg, wParam, lParam);
        return FALSE;
    }
    return FALSE;
}

} // namespace vq::test
