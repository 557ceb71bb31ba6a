// The SIM entry dialog: two edits, and on OK one add or write on the card. A write the card
// refuses (a number too long for it, a full or missing card) is told over the dialog, which stays
// open with the typed texts; the input panel goes down with the dialog.
#include "dialogs/SimEntryDlg.h"

#include "MUtils/Drawing.h"
#include "MUtils/Text.h"
#include "common/App.h"
#include "common/Messages.h"
#include "dialogs/DialogCommon.h"
#include "popups/MsgBoxCtrl.h"
#include "resources/Dialogs.h"
#include "simcard/SimNotice.h"

#include <platform/shell.h>

#include <iterator>

namespace {

constexpr BYTE kSnapshotAlpha = 40;

struct SimEntryState {
    DWORD position = 0;
    WCHAR name[SIM_ENTRY_TEXT_SIZE] = {};
    WCHAR number[SIM_ENTRY_TEXT_SIZE] = {};
    HWND menuBar = nullptr;
    HBITMAP snapshot = nullptr; // behind a notice over the dialog
    SimWriteReport* report = nullptr;
};
SimEntryState g_sim;

const DialogLabel kLabels[] = {
    { IDC_SIM_LBL_NAME, lng_simdlg_lbl_name },
    { IDC_SIM_LBL_NUMBER, lng_simdlg_lbl_phonenumber1 },
};

// What a phone number holds: digits, blanks, the international prefix, the keypad's * and #,
// and p and w, the pause and the wait of a dialling sequence.
bool belongs_in_number(WCHAR c)
{
    return (c >= u'0' && c <= u'9') || c == u' ' || c == u'+' || c == u'*' || c == u'#' || c == u'p' || c == u'P' ||
           c == u'w' || c == u'W';
}

// Takes out of the number edit whatever a phone number does not hold, however it came in.
void keep_number_characters(HWND dialog)
{
    WCHAR text[SIM_ENTRY_TEXT_SIZE];
    GetDlgItemTextW(dialog, IDC_SIM_EDT_NUMBER, text, SIM_ENTRY_TEXT_SIZE);
    std::size_t kept = 0;
    for (std::size_t i = 0; text[i]; ++i)
        if (belongs_in_number(text[i]))
            text[kept++] = text[i];
    if (!text[kept])
        return; // nothing was taken out
    text[kept] = 0;
    SetDlgItemTextW(dialog, IDC_SIM_EDT_NUMBER, text);
    SendDlgItemMessageW(dialog, IDC_SIM_EDT_NUMBER, EM_SETSEL, kept, kept);
}

void init(HWND dialog)
{
    g_sim.menuBar = InitSoftKeyDialog(dialog);
    SetDialogLabels(dialog, kLabels, static_cast<int>(std::size(kLabels)));
    // Position 0 means a new entry, whose fields stay blank whatever texts the caller passed.
    if (g_sim.position > 0) {
        SetDlgItemTextW(dialog, IDC_SIM_EDT_NAME, g_sim.name);
        SetDlgItemTextW(dialog, IDC_SIM_EDT_NUMBER, g_sim.number);
    }
    SetFocus(GetDlgItem(dialog, IDC_SIM_EDT_NAME));
}

// The card's refusal, over a dimmed picture of the dialog.
void tell(HWND dialog, const SimWriteReport& report)
{
    RECT client;
    GetClientRect(dialog, &client);
    CaptureDimmedSnapshot(dialog, &g_sim.snapshot, client, kSnapshotAlpha);
    const std::u16string text = SimWriteNotice({ report }, GetLanguageStrings());
    ShowMsgBox(dialog, MakeMsgBoxParams(0, 0, 0, APP_TITLE, text.c_str()), g_sim.snapshot);
}

// True when the entry was written; otherwise the user has been told why.
bool write_entry(HWND dialog)
{
    GetDlgItemTextW(dialog, IDC_SIM_EDT_NAME, g_sim.name, SIM_ENTRY_TEXT_SIZE);
    GetDlgItemTextW(dialog, IDC_SIM_EDT_NUMBER, g_sim.number, SIM_ENTRY_TEXT_SIZE);
    SimWriteReport report;
    HRESULT hr = g_sim.position > 0 ? WriteSimEntry(g_sim.position, g_sim.name, g_sim.number, &report)
                                    : AddSimEntry(g_sim.name, g_sim.number, &report);
    if (FAILED(hr))
        tell(dialog, report);
    else if (g_sim.report)
        *g_sim.report = std::move(report);
    return SUCCEEDED(hr);
}

INT_PTR CALLBACK sim_entry_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        init(dialog);
        return FALSE; // the focus is set
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDM_SOFTKEY_LEFT:
            if (write_entry(dialog))
                EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
        case IDM_SOFTKEY_RIGHT:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_SIM_EDT_NAME:
        case IDC_SIM_EDT_NUMBER:
            if (HIWORD(wParam) == EN_SETFOCUS)
                SHSipPreference(dialog, SIP_UP);
            else if (HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == IDC_SIM_EDT_NUMBER)
                keep_number_characters(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        if (g_sim.menuBar)
            DestroyWindow(g_sim.menuBar);
        g_sim.menuBar = nullptr;
        DeleteGdiObject(&g_sim.snapshot);
        return FALSE;
    }
    return FALSE;
}

} // namespace

INT_PTR ShowSimEntryDialog(HWND owner, DWORD position, LPCWSTR name, LPCWSTR number, SimWriteReport* report)
{
    if (!owner)
        return 0;
    g_sim.position = position;
    g_sim.report = report;
    // A text not given starts empty rather than keeping the previous entry's.
    CopyText(g_sim.name, SIM_ENTRY_TEXT_SIZE, name);
    CopyText(g_sim.number, SIM_ENTRY_TEXT_SIZE, number);
    INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SIM_ENTRY), owner, sim_entry_proc,
                                     0);
    g_sim.report = nullptr;
    // The panel was raised for the dialog's edits; the owner, active again, has none.
    SHSipPreference(owner, SIP_FORCEDOWN);
    return result == IDOK ? IDOK : 0;
}
