// The SIM entry dialog: two edits, and on OK one add or write on the card.
#include "dialogs/SimEntryDlg.h"

#include "MUtils/Text.h"
#include "dialogs/DialogCommon.h"
#include "resources/Dialogs.h"
#include "shell/Messages.h"
#include "sim/SimPhonebook.h"

#include <platform/shell.h>

#include <iterator>

namespace {

// Lets the user type a name and a number and stores them on the SIM card. ShowSimEntryDialog puts
// the position and the starting texts into g_sim before the modal dialog runs; init shows them,
// and write_entry replaces them with what was typed. Confirming makes one attempt to write and
// then closes the dialog, whether or not it worked, with the outcome as its result. The state is
// shared, so one such dialog can be open at a time.
struct SimEntryState {
    DWORD position = 0;
    WCHAR name[SIM_ENTRY_TEXT_SIZE] = {};
    WCHAR number[SIM_ENTRY_TEXT_SIZE] = {};
    HWND menuBar = nullptr;
};
SimEntryState g_sim;

const DialogLabel kLabels[] = {
    { IDC_SIM_LBL_NAME, lng_simdlg_lbl_name },
    { IDC_SIM_LBL_NUMBER, lng_simdlg_lbl_phonenumber1 },
};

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

bool write_entry(HWND dialog)
{
    // Each text is cut to 255 characters plus the terminator. After that, position 5 rewrites
    // entry 5, while position 0 adds an entry.
    GetDlgItemTextW(dialog, IDC_SIM_EDT_NAME, g_sim.name, SIM_ENTRY_TEXT_SIZE);
    GetDlgItemTextW(dialog, IDC_SIM_EDT_NUMBER, g_sim.number, SIM_ENTRY_TEXT_SIZE);
    HRESULT hr = g_sim.position > 0 ? WriteSimEntry(g_sim.position, g_sim.name, g_sim.number) : AddSimEntry(g_sim.name, g_sim.number);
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
            EndDialog(dialog, write_entry(dialog) ? IDOK : 0);
            return TRUE;
        case IDCANCEL:
        case IDM_SOFTKEY_RIGHT:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_SIM_EDT_NAME:
        case IDC_SIM_EDT_NUMBER:
            // Losing the focus is not handled, so moving between the two fields does not make the
            // input panel go down and up again.
            if (HIWORD(wParam) == EN_SETFOCUS)
                SHSipPreference(dialog, SIP_UP);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        if (g_sim.menuBar)
            DestroyWindow(g_sim.menuBar);
        g_sim.menuBar = nullptr;
        return FALSE;
    }
    return FALSE;
}

} // namespace

INT_PTR ShowSimEntryDialog(HWND owner, DWORD position, LPCWSTR name, LPCWSTR number)
{
    if (!owner)
        return 0;
    g_sim.position = position;
    // A text not given starts empty rather than keeping the previous entry's.
    CopyText(g_sim.name, SIM_ENTRY_TEXT_SIZE, name);
    CopyText(g_sim.number, SIM_ENTRY_TEXT_SIZE, number);
    INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SIM_ENTRY), owner, sim_entry_proc, 0);
    // A -1 from a dialog that could not be created also becomes 0.
    return result == IDOK ? IDOK : 0;
}
