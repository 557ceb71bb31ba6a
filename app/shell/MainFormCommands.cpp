// WM_COMMAND on the main form: the soft keys of each tab and the notifications its children post
// (a row activated: a contact card opened or a SIM entry called; a category, a letter or a calls
// filter chosen). A known control with another
// code is ignored; anything else goes to the default procedure.
#include "MUtils/Actions.h"
#include "calls/CallContact.h"
#include "calls/ListCallsCtrl.h"
#include "card/ContactCardForm.h"
#include "common/Messages.h"
#include "contacts/ContactOps.h"
#include "contacts/ListContactsCtrl.h"
#include "contacts/ListFavoritesCtrl.h"
#include "shell/MainForm.h"
#include "shell/MainFormState.h"
#include "sim/ListSimCtrl.h"

namespace {

void repaint(const MainFormState& form) { InvalidateRect(form.window, nullptr, FALSE); }

void category_chosen(MainFormState& form, LPARAM index)
{
    ShowCategories(false);
    if (index == form.currentCategory)
        return; // the category in force: closing the list is all
    form.currentCategory = static_cast<int>(index);
    PostMessageW(form.window, MSG_RELOAD_CONTACTS, 0, 0);
}

void letter_chosen(MainFormState& form, LPARAM index)
{
    HWND target = letters_list(form);
    if (!target)
        return;
    ShowContactSearch(false);
    PostMessageW(target, WM_COMMAND, CMD_JUMP_TO_LETTER, index);
}

void filter_chosen(MainFormState& form, LPARAM index)
{
    ShowCallsFilter(false);
    PostMessageW(form.window, MSG_RELOAD_CALLS, 0, index);
    form.callFilter = static_cast<int>(index);
    repaint(form); // the title follows the filter
}

void sim_entry_activated(MainFormState& form, LPARAM) { call_selected_sim_entry(form); }

void open_card(MainFormState& form, LPCWSTR page, long contactId)
{
    form.cardWindow = OpenContactCard(form.window, page, SW_SHOW, contactId);
}

void contact_activated(MainFormState& form, LPARAM) { open_selected_contact(form); }

void favorite_activated(MainFormState& form, LPARAM) { open_selected_favorite(form); }

// The calls list found the caller's contact itself; its identifier comes with the notification.
void card_of_call(MainFormState& form, LPARAM contactId) { open_card(form, u"-calls", static_cast<long>(contactId)); }

struct Notification {
    WORD control;
    WORD code;
    void (*handle)(MainFormState& form, LPARAM lParam);
};

const Notification kNotifications[] = {
    { ID_LIST_CONTACTS, NC_ITEM_ACTIVATED, contact_activated },
    { ID_LIST_SIM, NC_ITEM_ACTIVATED, sim_entry_activated },
    { ID_LIST_FAVORITES, NC_ITEM_ACTIVATED, favorite_activated },
    { ID_LIST_CALLS, NC_ITEM_ACTIVATED, card_of_call },
    { ID_LIST_CATEGORIES, NC_ITEM_ACTIVATED, category_chosen },
    { ID_CONTACT_SEARCH, NC_LETTER_CHOSEN, letter_chosen },
    { ID_CALLS_FILTER, NC_FILTER_CHANGED, filter_chosen },
};

// The controls whose notifications the main form knows; one of them with another code is ignored.
bool known_control(WORD control)
{
    switch (control) {
    case ID_LIST_CONTACTS:
    case ID_LIST_SIM:
    case ID_LIST_FAVORITES:
    case ID_LIST_CALLS:
    case ID_LIST_CATEGORIES:
    case ID_CONTACT_SEARCH:
    case ID_CALLS_FILTER:
        return true;
    }
    return false;
}

} // namespace

void call_selected_sim_entry(MainFormState&)
{
    TOUCH_ITEM entry = ListSimCtrl::GetSelectedItem();
    MakePhoneCall(ListSimCtrl::GetSelectedValue().c_str(), entry.text);
}

void open_selected_contact(MainFormState& form) { open_card(form, u"-card", ListContacts::GetSelectedItem().id); }

void open_selected_favorite(MainFormState& form) { open_card(form, u"-card", ListFavorites::GetSelectedItem().id); }

void open_selected_call(MainFormState& form)
{
    long contactId = NO_CONTACT;
    if (SUCCEEDED(FindCallContact(ListCallsCtrl::GetSelectedItem().text, ListCallsCtrl::GetSelectedValue().c_str(),
                                  &contactId)) &&
        contactId != NO_CONTACT)
        card_of_call(form, contactId);
}

LRESULT on_main_command(MainFormState& form, WPARAM wParam, LPARAM lParam)
{
    if (wParam == IDM_SOFTKEY_LEFT) {
        if (const TabDef* tab = current_tab(form))
            tab->leftSoftKey(form);
        return 0;
    }
    if (wParam == IDM_SOFTKEY_RIGHT) {
        if (const TabDef* tab = current_tab(form))
            OpenMenu(form.*tab->menu);
        return 0;
    }
    const WORD control = LOWORD(wParam), code = HIWORD(wParam);
    for (const Notification& n : kNotifications)
        if (n.control == control && n.code == code) {
            n.handle(form, lParam);
            return 0;
        }
    if (known_control(control))
        return 0;
    return DefWindowProcW(form.window, WM_COMMAND, wParam, lParam);
}
