// The device's keys on the main form: the direction pad moves the selection of the list shown
// (the categories list while it is open) and switches tabs, Enter acts on the selected row, and
// typed letters jump in the contacts and SIM lists.
#include "MUtils/Mirror.h"
#include "common/Messages.h"
#include "shell/MainForm.h"
#include "shell/MainFormState.h"

namespace {

// The list the keys act on (the categories list while it is open over the tab's), or null.
HWND key_target(const MainFormState& form)
{
    const TabDef* tab = current_tab(form);
    if (!tab)
        return nullptr;
    return form.categoriesShown && has_header_button(form, BTN_CATEGORIES) ? form.listCategories : form.*tab->list;
}

} // namespace

HWND letters_list(const MainFormState& form)
{
    const TabDef* tab = current_tab(form);
    return tab && LIST_CONTROLS[tab->listControl].letters ? form.*tab->list : nullptr;
}

void on_main_key(MainFormState& form, WPARAM key)
{
    HWND target = key_target(form);
    switch (key) {
    case VK_RETURN:
        PostMessageW(target, WM_COMMAND, CMD_ACTIVATE, 0);
        break;
    case VK_UP:
        PostMessageW(target, WM_COMMAND, CMD_SELECT_PREV, 0);
        break;
    case VK_DOWN:
        PostMessageW(target, WM_COMMAND, CMD_SELECT_NEXT, 0);
        break;
    // Left goes to the tab on the left: the previous one, the next one on mirrored screens.
    case VK_LEFT:
        PostMessageW(form.window, MSG_SELECT_TAB, ScreensMirrored() ? 1 : 2, 0);
        break;
    case VK_RIGHT:
        PostMessageW(form.window, MSG_SELECT_TAB, ScreensMirrored() ? 2 : 1, 0);
        break;
    }
}

void on_main_char(MainFormState& form, WPARAM wParam, LPARAM lParam)
{
    HWND target = letters_list(form);
    if (!target)
        return;
    ShowContactSearch(false);
    if (has_header_button(form, BTN_CATEGORIES))
        ShowCategories(false);
    SHSipPreference(form.window, SIP_FORCEDOWN);
    PostMessageW(target, WM_CHAR, wParam, lParam);
}
