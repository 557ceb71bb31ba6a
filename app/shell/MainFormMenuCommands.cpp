// The commands of the tabs' popup menus: each command reads the list it acts on, asks or
// tells the user where it must (MainFormQuestions.cpp has the answers), then posts the list its
// command and the form its reload, in that order, on the one queue.
#include "MUtils/Actions.h"
#include "MUtils/Text.h"
#include "calls/CallContact.h"
#include "calls/ListCallsCtrl.h"
#include "common/Messages.h"
#include "contacts/ContactOps.h"
#include "contacts/Favorites.h"
#include "contacts/ListContactsCtrl.h"
#include "contacts/ListFavoritesCtrl.h"
#include "dialogs/AboutForm.h"
#include "dialogs/SettingsDlg.h"
#include "dialogs/SimEntryDlg.h"
#include "popups/MsgBoxCtrl.h"
#include "shell/MainForm.h"
#include "shell/MainFormState.h"
#include "shell/Restart.h"
#include "sim/ListSimCtrl.h"
#include "simcard/SimNotice.h"

namespace {

constexpr WCHAR kNotesProgram[] = u"\\Windows\\notes.exe";

// What a menu command reads of its list before it acts.
struct ListState {
    int count;
    int mode; // 0 single selection, 1 multiple selection
    // Tested only in multiple selection; in single selection the row count decides.
    int checked;
    TOUCH_ITEM selected;
};

// Reads everything through the list class's static functions, once, before any dialog or box
// opens, so all tests within one command work on the same snapshot.
template <class List>
ListState state_of()
{
    return ListState { List::GetCount(), List::GetSelectionMode(), List::GetCheckedCount(), List::GetSelectedItem() };
}

LPCWSTR text(const MainFormState& form, LangKey key) { return form.language->Get(key); }

// The question about the checked rows carries their count in its caption.
void ask_about_checked(MainFormState& form, WORD box, RecordSet checked, LangKey key)
{
    WCHAR caption[MSGBOX_CAPTION_SIZE];
    FormatMultiSelectionTitle(text(form, lng_msgbox_title_multiselection), static_cast<int>(checked.records.size()),
                              caption, MSGBOX_CAPTION_SIZE);
    ask_question(form, box, caption, key, std::move(checked));
}

// True means the command was queued, not that the list has carried it out. The null test matters
// because PostMessageW accepts a null window and posts to the thread instead, which would report
// success for a list that does not exist.
bool post(HWND target, WPARAM command, LPARAM lParam = 0)
{
    return target && PostMessageW(target, WM_COMMAND, command, lParam);
}

// Posted, not sent: a sent message would be handled at once and overtake the command just queued
// for the list, so the reload would show the data from before the change. `lParam` carries the
// calls filter for MSG_RELOAD_CALLS and stays 0 for the others.
void post_reload(const MainFormState& form, UINT message, LPARAM lParam = 0)
{
    PostMessageW(form.window, message, 0, lParam);
}

// The notices of a list with nothing to act on.
struct NothingTexts {
    LangKey noRows;      // single selection on an empty list
    LangKey noneChecked; // multiple selection with no row checked
};

// What the contacts and the SIM menus share: the entry of the tab's menu that opens its submenu
// ("Selected", with Several and All), in that single-selection form or in its multiple-selection
// form ("Cancel Selection"), and the list it switches.
struct SelectionMenu {
    TabIndex tab;
    WORD cancel, several, all;
    LangKey cancelText;
    NothingTexts nothing;
};
constexpr SelectionMenu kContactsSelection {
    TAB_CONTACTS,     IDM_CONTACTS_CANCEL_SELECTION,   IDM_CONTACTS_SEVERAL,
    IDM_CONTACTS_ALL, lng_menu_main_contacts_item_5_b, { lng_msgbox_nocontacts, lng_msgbox_nocontactsselected },
};
constexpr SelectionMenu kSimSelection {
    TAB_SIM,     IDM_SIM_CANCEL_SELECTION,   IDM_SIM_SEVERAL,
    IDM_SIM_ALL, lng_menu_main_sim_item_4_b, { lng_msgbox_nosim, lng_msgbox_nosimselected },
};

// Where the tab's menu has the entry that opens its submenu (the contacts' and the SIM's menus
// have one; the search stops at the last entry).
int selection_position(const SelectionMenu& m)
{
    const std::span<const TabMenuRow> rows = TABS[m.tab].menuRows;
    std::size_t at = 0;
    while (at + 1 < rows.size() && !rows[at].opensSubmenu)
        ++at;
    return static_cast<int>(at);
}

const TabMenuRow& selection_row(const SelectionMenu& m)
{
    return TABS[m.tab].menuRows[static_cast<std::size_t>(selection_position(m))];
}

void set_selection_entry(MainFormState& form, const SelectionMenu& m, bool multiple)
{
    const int position = selection_position(m);
    const TabMenuRow& selected = selection_row(m);
    MenuList& menu = form.*TABS[m.tab].menu;
    menu.Replace(position, MenuList::MakeEntry(menu.At(position).menuId, multiple ? m.cancel : selected.itemId,
                                               text(form, multiple ? m.cancelText : selected.text), true, !multiple));
}

// Selected, its submenu's Several and All, and Cancel Selection; false for any other item.
bool selection_command(MainFormState& form, const SelectionMenu& m, WORD item, const ListState& list)
{
    HWND target = form.*TABS[m.tab].list;
    if (item == selection_row(m).itemId) {
        if (list.count < 1)
            show_notice(form, m.nothing.noRows);
        else
            OpenSubmenu(form.*TABS[m.tab].submenu);
    } else if (item == m.cancel) {
        set_selection_entry(form, m, false);
        post(target, CMD_MULTISELECT_OFF);
    } else if (item == m.several || item == m.all) {
        set_selection_entry(form, m, true);
        post(target, item == m.several ? CMD_MULTISELECT_ON : CMD_CHECK_ALL);
    } else {
        return false;
    }
    return true;
}

// `single` (the selected row) or `multiple` (the checked rows) by the list's selection mode; 0,
// after the notice, when there is nothing to act on.
WPARAM command_for_selection(MainFormState& form, const ListState& list, const NothingTexts& nothing, WPARAM single,
                             WPARAM multiple)
{
    if (list.mode == 0 && list.count < 1)
        show_notice(form, nothing.noRows);
    else if (list.mode == 0)
        return single;
    else if (list.mode == 1 && list.checked < 1)
        show_notice(form, nothing.noneChecked);
    else if (list.mode == 1)
        return multiple;
    return 0;
}

bool post_for_selection(MainFormState& form, HWND target, const ListState& list, const NothingTexts& nothing,
                        WPARAM single, WPARAM multiple)
{
    const WPARAM command = command_for_selection(form, list, nothing, single, multiple);
    return command && post(target, command);
}

// Save to SIM: the list writes the selected or checked contacts and reports each write, which
// the user is told about where the card did not take an entry as it was.
void save_to_sim(MainFormState& form, const ListState& list)
{
    const WPARAM command = command_for_selection(form, list, kContactsSelection.nothing, CMD_SAVE_TO_SIM_SELECTED,
                                                 CMD_SAVE_TO_SIM_CHECKED);
    if (!command || !form.listContacts)
        return;
    std::vector<SimWriteReport> reports;
    SendMessageW(form.listContacts, WM_COMMAND, command, reinterpret_cast<LPARAM>(&reports));
    post(form.listSim, CMD_RELOAD);
    const std::u16string notice = SimWriteNotice(reports, form.language.get());
    if (!notice.empty())
        show_text_notice(form, command == CMD_SAVE_TO_SIM_SELECTED ? list.selected.text : APP_TITLE, notice.c_str());
}

// The delete question: about the selected row (its name as the caption) or the checked rows of
// `List`, whose records it keeps.
template <class List>
void ask_delete(MainFormState& form, const ListState& list, const NothingTexts& nothing, WORD singleBox,
                LangKey singleText, WORD multipleBox, LangKey multipleText)
{
    if (list.mode == 0 && list.count < 1)
        show_notice(form, nothing.noRows);
    else if (list.mode == 0)
        ask_question(form, singleBox, list.selected.text, singleText, List::GetSelectedRecords());
    else if (list.mode == 1 && list.checked < 1)
        show_notice(form, nothing.noneChecked);
    else if (list.mode == 1)
        ask_about_checked(form, multipleBox, List::GetCheckedRecords(), multipleText);
}

void open_options(MainFormState& form)
{
    // The settings take effect at the next start, so a restart is offered when one changed.
    bool changed = false;
    if (ShowOptionsDialog(form.window, &changed) && changed)
        ask_question(form, ID_MSGBOX_RESTART, APP_TITLE, lng_msgbox_restartapp);
}

void view_note(MainFormState& form, const TOUCH_ITEM& call)
{
    if (call.userFlag == 0)
        show_notice(form, lng_msgbox_nonotesforcall);
    else if (FileExists(call.path))
        StartProgram(kNotesProgram, call.path);
    else
        show_notice(form, lng_msgbox_unableopennotescall);
}

// Delete All asks about every call of the filter's kind in the log, listed or not, and says how
// many under the filter's title.
void ask_delete_all_calls(MainFormState& form)
{
    RecordSet calls = CallRecordsOfFilter(form.callFilter);
    WCHAR title[128] = {};
    if (!main_form_title(form, title))
        CopyText(title, APP_TITLE);
    std::u16string text = FillInText(form.language->Get(lng_msgbox_deleteallcalls),
                                     { DecimalText(static_cast<long long>(calls.records.size())) });
    ask_question(form, ID_MSGBOX_DELETE_ALL_CALLS, title, text, std::move(calls));
}

} // namespace

void contacts_menu_command(MainFormState& form, WORD item)
{
    const ListState list = state_of<ListContacts>();
    if (selection_command(form, kContactsSelection, item, list))
        return;
    const bool empty = list.count < 1;
    HWND target = form.listContacts;
    switch (item) {
    case IDM_CONTACTS_NEW:
        NewContact(MAIN_FORM_CLASS, APP_TITLE);
        break;
    case IDM_CONTACTS_EDIT:
        if (empty)
            show_notice(form, lng_msgbox_nocontacts);
        else
            EditContact(MAIN_FORM_CLASS, APP_TITLE, list.selected.id);
        break;
    case IDM_CONTACTS_DELETE:
        ask_delete<ListContacts>(form, list, kContactsSelection.nothing, ID_MSGBOX_DELETE_CONTACT,
                                 lng_msgbox_deletecontact, ID_MSGBOX_DELETE_CONTACTS, lng_msgbox_deletecontactselected);
        break;
    case IDM_CONTACTS_ADD_FAVORITE:
        if (post_for_selection(form, target, list, kContactsSelection.nothing, CMD_ADD_FAVORITE_SELECTED,
                               CMD_ADD_FAVORITE_CHECKED))
            post_reload(form, MSG_RELOAD_CONTACTS);
        break;
    case IDM_CONTACTS_SAVE_TO_SIM:
        save_to_sim(form, list);
        break;
    case IDM_CONTACTS_OPTIONS:
        open_options(form);
        break;
    case IDM_CONTACTS_ABOUT:
        form.aboutWindow = ShowAboutWindow(form.window, SW_SHOW);
        break;
    case IDM_CONTACTS_EXIT:
        PostMessageW(form.window, WM_CLOSE, 0, 0);
        break;
    }
}

void sim_menu_command(MainFormState& form, WORD item)
{
    const ListState list = state_of<ListSimCtrl>();
    if (selection_command(form, kSimSelection, item, list))
        return;
    const bool empty = list.count < 1;
    HWND target = form.listSim;
    switch (item) {
    case IDM_SIM_NEW:
        edit_sim_entry(form, 0, nullptr, nullptr);
        break;
    case IDM_SIM_EDIT:
        if (empty)
            show_notice(form, lng_msgbox_nosim);
        else
            edit_sim_entry(form, static_cast<DWORD>(list.selected.id), list.selected.text,
                           ListSimCtrl::GetSelectedValue().c_str());
        break;
    case IDM_SIM_DELETE:
        ask_delete<ListSimCtrl>(form, list, kSimSelection.nothing, ID_MSGBOX_DELETE_SIM, lng_msgbox_deletesim,
                                ID_MSGBOX_DELETE_SIMS, lng_msgbox_deletesimselected);
        break;
    case IDM_SIM_SAVE_TO_CONTACTS:
        if (post_for_selection(form, target, list, kSimSelection.nothing, CMD_SAVE_TO_CONTACTS_SELECTED,
                               CMD_SAVE_TO_CONTACTS_CHECKED))
            post_reload(form, MSG_RELOAD_CONTACTS);
        break;
    case IDM_SIM_REFRESH:
        post(target, CMD_RELOAD);
        break;
    }
}

void favorites_menu_command(MainFormState& form, WORD item)
{
    if (ListFavorites::GetCount() < 1) {
        show_notice(form, lng_msgbox_nofavorites);
        return;
    }
    TOUCH_ITEM selected = ListFavorites::GetSelectedItem();
    if (item == IDM_FAVORITES_EDIT)
        EditContact(MAIN_FORM_CLASS, APP_TITLE, selected.id);
    else if (item == IDM_FAVORITES_REMOVE)
        ask_question(form, ID_MSGBOX_REMOVE_FAVORITE, selected.text, lng_msgbox_removefavorite,
                     ListFavorites::GetSelectedRecords());
}

void calls_menu_command(MainFormState& form, WORD item)
{
    TOUCH_ITEM selected = ListCallsCtrl::GetSelectedItem();
    if (item == IDM_CALLS_VIEW_NOTE) {
        view_note(form, selected); // with no row selected it has no note
        return;
    }
    if (ListCallsCtrl::GetCount() < 1) {
        show_notice(form, lng_msgbox_nocalls);
        return;
    }
    // The row shows the number cut to its field; the actions take it whole.
    const std::u16string number = ListCallsCtrl::GetSelectedValue();
    switch (item) {
    case IDM_CALLS_SAVE_TO_CONTACTS:
        NewContactWithNumber(MAIN_FORM_CLASS, APP_TITLE, number.c_str());
        break;
    case IDM_CALLS_DELETE:
        ask_question(form, ID_MSGBOX_DELETE_CALL, APP_TITLE, lng_msgbox_deletecall,
                     ListCallsCtrl::GetSelectedRecords());
        break;
    case IDM_CALLS_CALL:
        MakePhoneCall(number.c_str(), StoredCallName(selected.text, *form.language));
        break;
    case IDM_CALLS_SEND_SMS:
        SendTextMessage(number.c_str(), selected.text);
        break;
    case IDM_CALLS_DELETE_ALL:
        ask_delete_all_calls(form);
        break;
    }
}

void on_menu_result(MainFormState& form, WPARAM wParam)
{
    for (const TabDef& tab : TABS)
        if (tab.menuId == LOWORD(wParam)) {
            tab.menuCommand(form, HIWORD(wParam));
            return;
        }
}

void edit_sim_entry(MainFormState& form, DWORD position, LPCWSTR name, LPCWSTR number)
{
    SimWriteReport report;
    if (ShowSimEntryDialog(form.window, position, name, number, &report) != IDOK)
        return;
    post_reload(form, MSG_RELOAD_SIM);
    // The write went through; the card may have cut the name, which the user sees here.
    const std::u16string notice = SimWriteNotice({ report }, form.language.get());
    if (!notice.empty())
        show_text_notice(form, report.name.c_str(), notice.c_str());
}
