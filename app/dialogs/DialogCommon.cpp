// Language texts, full-screen set-up and soft keys for the program's modal dialogs.
#include "dialogs/DialogCommon.h"

#include "MUtils/SoftKey.h"
#include "config/LanguageDefaults.h"
#include "shell/MainForm.h"
#include "shell/Messages.h"

#include <platform/shell.h>

// Gives modal dialogs their texts, full-screen size and soft keys. DialogText supplies both the
// soft keys and the labels, so they follow the loaded language together. Without one it indexes
// the table of defaults by the key itself, so that table must stay in the order of the keys.
LPCWSTR DialogText(LangKey key)
{
    const LanguageStrings* strings = GetLanguageStrings();
    return strings ? strings->Get(key) : vq::config::language_keys[key].english;
}

HWND InitSoftKeyDialog(HWND dialog)
{
    SHINITDLGINFO info { SHIDIM_FLAGS, dialog, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_WANTSCROLLBAR | SHIDIF_CANCELBUTTON };
    SHInitDialog(&info);

    SHMENUBARINFO bar {};
    bar.cbSize = sizeof bar;
    bar.hwndParent = dialog;
    bar.nToolBarId = IDR_MENUBAR;
    bar.hInstRes = GetModuleHandleW(nullptr);
    // Without a bar there are no soft keys to label, but the dialog is already full screen and
    // still usable.
    if (!SHCreateMenuBar(&bar))
        return nullptr;
    SetSoftKey(bar.hwndMB, 0, DialogText(lng_generic_ok), true);
    SetSoftKey(bar.hwndMB, 1, DialogText(lng_generic_cancel), true);
    return bar.hwndMB;
}

void SetDialogLabels(HWND dialog, const DialogLabel* labels, int count)
{
    for (int i = 0; i < count; ++i)
        SetDlgItemTextW(dialog, labels[i].id, DialogText(labels[i].key));
}
