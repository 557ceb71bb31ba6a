// The six popup menus of the main form's tabs, built from the language texts of the moment.
#include "shell/MainFormState.h"
#include "shell/Messages.h"

namespace {

// Holds a language key, not a text, so the tables can be constant while the words are looked up
// each time the menus are built.
struct MenuRow {
    WORD itemId;
    LangKey text;
};

// `count` must be the length of `rows`, since the pointer alone does not carry it; VQ_MENU derives
// both from the same array.
struct MenuShape {
    MenuList MainFormState::*menu;
    WORD menuId;
    const MenuRow* rows;
    int count;
};

// Row order is the order on screen and also the entry's position: IDM_CONTACTS_SELECTED must stay
// at index 5, where kContactsSelection replaces it.
const MenuRow kContacts[] = {
    { IDM_CONTACTS_NEW, lng_menu_main_contacts_item_0 },
    { IDM_CONTACTS_EDIT, lng_menu_main_contacts_item_1 },
    { IDM_CONTACTS_DELETE, lng_menu_main_contacts_item_2 },
    { IDM_CONTACTS_ADD_FAVORITE, lng_menu_main_contacts_item_3 },
    { IDM_CONTACTS_SAVE_TO_SIM, lng_menu_main_contacts_item_4 },
    { IDM_CONTACTS_SELECTED, lng_menu_main_contacts_item_5_a },
    { IDM_CONTACTS_OPTIONS, lng_menu_main_contacts_item_6 },
    { IDM_CONTACTS_ABOUT, lng_menu_main_contacts_item_7 },
    { IDM_CONTACTS_EXIT, lng_menu_main_contacts_item_8 },
};
const MenuRow kContactsSelect[] = {
    { IDM_CONTACTS_SEVERAL, lng_menu_main_contacts_item_5_subitem_0 },
    { IDM_CONTACTS_ALL, lng_menu_main_contacts_item_5_subitem_1 },
};
// IDM_SIM_SELECTED must stay at index 4, the position in kSimSelection.
const MenuRow kSim[] = {
    { IDM_SIM_NEW, lng_menu_main_sim_item_0 },
    { IDM_SIM_EDIT, lng_menu_main_sim_item_1 },
    { IDM_SIM_DELETE, lng_menu_main_sim_item_2 },
    { IDM_SIM_SAVE_TO_CONTACTS, lng_menu_main_sim_item_3 },
    { IDM_SIM_SELECTED, lng_menu_main_sim_item_4_a },
    { IDM_SIM_REFRESH, lng_menu_main_sim_item_5 },
};
const MenuRow kSimSelect[] = {
    { IDM_SIM_SEVERAL, lng_menu_main_sim_item_4_subitem_0 },
    { IDM_SIM_ALL, lng_menu_main_sim_item_4_subitem_1 },
};
const MenuRow kFavorites[] = {
    { IDM_FAVORITES_EDIT, lng_menu_main_favorites_item_0 },
    { IDM_FAVORITES_REMOVE, lng_menu_main_favorites_item_1 },
};
const MenuRow kCalls[] = {
    { IDM_CALLS_SAVE_TO_CONTACTS, lng_menu_main_calls_item_0 },
    { IDM_CALLS_VIEW_NOTE, lng_menu_main_calls_item_1 },
    { IDM_CALLS_DELETE, lng_menu_main_calls_item_2 },
    { IDM_CALLS_CALL, lng_menu_main_calls_item_3 },
    { IDM_CALLS_SEND_SMS, lng_menu_main_calls_item_4 },
    { IDM_CALLS_DELETE_ALL, lng_menu_main_calls_item_5 },
};

// Takes the count from the array's size, so an added row needs no other change: kContacts gives 9.
// `rows` must be the array itself, as a pointer would give a wrong count.
#define VQ_MENU(member, id, rows) { &MainFormState::member, id, rows, int(sizeof rows / sizeof rows[0]) }
const MenuShape kMenus[] = {
    VQ_MENU(contactsMenu, ID_MENU_CONTACTS, kContacts),   VQ_MENU(contactsSelectMenu, ID_MENU_CONTACTS, kContactsSelect),
    VQ_MENU(simMenu, ID_MENU_SIM, kSim),                  VQ_MENU(simSelectMenu, ID_MENU_SIM, kSimSelect),
    VQ_MENU(favoritesMenu, ID_MENU_FAVORITES, kFavorites), VQ_MENU(callsMenu, ID_MENU_CALLS, kCalls),
};
#undef VQ_MENU

} // namespace

// Can be run again, for instance after the texts change: each menu is cleared first, so entries
// are replaced and not doubled. A rebuild also returns both "Selected" entries to their
// single-selection form, whatever mode the lists are in. The form's language object must exist by
// then.
void build_main_menus(MainFormState& form)
{
    for (const MenuShape& shape : kMenus) {
        MenuList& menu = form.*shape.menu;
        menu.Clear();
        for (int i = 0; i < shape.count; ++i) {
            const MenuRow& row = shape.rows[i];
            // These two rows alone open a submenu. The flag has to agree with set_selection_entry,
            // which sets it again when it restores the entry.
            bool submenu = row.itemId == IDM_CONTACTS_SELECTED || row.itemId == IDM_SIM_SELECTED;
            menu.Append(MenuList::MakeEntry(shape.menuId, row.itemId, form.language->Get(row.text), true, submenu));
        }
    }
}
