// Language texts, full-screen set-up and soft keys for the program's modal dialogs.
#include "dialogs/DialogCommon.h"

#include "MUtils/SoftKey.h"
#include "common/App.h"
#include "common/Messages.h"
#include "config/LanguageDefaults.h"

#include <platform/gdi.h>
#include <platform/shell.h>

#include <algorithm>
#include <string_view>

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

namespace {

RECT rect_in(HWND dialog, HWND control)
{
    RECT r {};
    GetWindowRect(control, &r);
    POINT corners[2] = { { r.left, r.top }, { r.right, r.bottom } };
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    return RECT { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
}

// The width the control's text takes in its own font.
int text_width(HWND control)
{
    WCHAR text[256] = {};
    const int length = GetWindowTextW(control, text, 256);
    HDC dc = GetDC(control);
    if (!dc)
        return 0;
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size {};
    GetTextExtentPoint32W(dc, text, length, &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

bool is_check_box(HWND control)
{
    WCHAR name[16] = {};
    GetClassNameW(control, name, 16);
    return std::u16string_view(name) == u"BUTTON";
}

// True when the control's text is wider than the room it has: a check box's text starts right of
// its box, which is about as wide as the control is tall.
bool cut(HWND control)
{
    RECT r {};
    GetClientRect(control, &r);
    const int box = is_check_box(control) ? r.bottom : 0;
    return text_width(control) + box > r.right;
}

void move(HWND control, const RECT& r) { MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE); }

} // namespace

void StackRowsWhenCut(HWND dialog, const LabelRow* rows, int count)
{
    bool any_cut = false;
    LONG right = 0;
    for (int i = 0; i < count; ++i) {
        HWND label = GetDlgItem(dialog, rows[i].label);
        any_cut = any_cut || (label && cut(label));
        for (WORD id : rows[i].controls)
            if (HWND control = id ? GetDlgItem(dialog, id) : nullptr) {
                any_cut = any_cut || (is_check_box(control) && cut(control));
                right = std::max(right, rect_in(dialog, control).right);
            }
    }
    if (!any_cut)
        return;
    LONG shift = 0; // how far the rows met so far moved down
    for (int i = 0; i < count; ++i) {
        HWND label = GetDlgItem(dialog, rows[i].label);
        if (!label)
            continue;
        const RECT was = rect_in(dialog, label);
        const RECT now { was.left, was.top + shift, right, was.bottom + shift };
        move(label, now);
        const LONG below = rows[i].stacked ? 0 : now.bottom - was.top - shift; // controls go under the label
        for (WORD id : rows[i].controls)
            if (HWND control = id ? GetDlgItem(dialog, id) : nullptr) {
                const RECT c = rect_in(dialog, control);
                move(control, RECT { was.left, c.top + shift + below, right, c.bottom + shift + below });
            }
        shift += below;
    }
    // The dialog measures again what it has to scroll.
    RECT client {};
    GetClientRect(dialog, &client);
    SendMessageW(dialog, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}
