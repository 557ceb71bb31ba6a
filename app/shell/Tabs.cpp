// What each of the main form's tabs is: its list, cell art, soft keys, header, title and menu.
#include "shell/Tabs.h"

#include "MUtils/MissedCalls.h"
#include "calls/ListCallsCtrl.h"
#include "common/Messages.h"
#include "contacts/ListContactsCtrl.h"
#include "contacts/ListFavoritesCtrl.h"
#include "shell/MainFormState.h"
#include "sim/ListSimCtrl.h"

namespace {

// Holds the data that makes one tab differ from another, so that code handling tabs can look up a
// row instead of branching on the tab. The menu arrays feed the rows of TABS, which refer to them
// through spans, and each row also names the form's members and the functions that serve its tab.
// TabFromCommandLine walks the rows to match a switch, RestartIfRequested reads a switch back out
// of one, and FindTab gives range-checked access. Header button sets are built by shifting a 1 to
// the button's position and joining the results with |, so HeaderButton values must stay below the
// bit width of unsigned.
constexpr unsigned button(HeaderButton b) { return 1u << b; }

// The contacts row's span points at this array and copies nothing, so the array must live as long
// as TABS; both have static storage. The row marked true and the submenu fields of the tab's row
// are separate data and have to agree.
const TabMenuRow kContactsMenu[] = {
    { IDM_CONTACTS_NEW, lng_menu_main_contacts_item_0 },
    { IDM_CONTACTS_EDIT, lng_menu_main_contacts_item_1 },
    { IDM_CONTACTS_DELETE, lng_menu_main_contacts_item_2 },
    { IDM_CONTACTS_ADD_FAVORITE, lng_menu_main_contacts_item_3 },
    { IDM_CONTACTS_SAVE_TO_SIM, lng_menu_main_contacts_item_4 },
    { IDM_CONTACTS_SELECTED, lng_menu_main_contacts_item_5_a, true },
    { IDM_CONTACTS_OPTIONS, lng_menu_main_contacts_item_6 },
    { IDM_CONTACTS_ABOUT, lng_menu_main_contacts_item_7 },
    { IDM_CONTACTS_EXIT, lng_menu_main_contacts_item_8 },
};
// Entries behind the marked "selected" row of kContactsMenu. Their identifiers share menuCommand
// with the main menu, so contacts_menu_command has to tell the two sets apart by identifier alone.
const TabMenuRow kContactsSelectMenu[] = {
    { IDM_CONTACTS_SEVERAL, lng_menu_main_contacts_item_5_subitem_0 },
    { IDM_CONTACTS_ALL, lng_menu_main_contacts_item_5_subitem_1 },
};
// One row at most can be marked true here, because TabDef has room for a single submenu per tab.
const TabMenuRow kSimMenu[] = {
    { IDM_SIM_NEW, lng_menu_main_sim_item_0 },
    { IDM_SIM_EDIT, lng_menu_main_sim_item_1 },
    { IDM_SIM_DELETE, lng_menu_main_sim_item_2 },
    { IDM_SIM_SAVE_TO_CONTACTS, lng_menu_main_sim_item_3 },
    { IDM_SIM_SELECTED, lng_menu_main_sim_item_4_a, true },
    { IDM_SIM_REFRESH, lng_menu_main_sim_item_5 },
};
const TabMenuRow kSimSelectMenu[] = {
    { IDM_SIM_SEVERAL, lng_menu_main_sim_item_4_subitem_0 },
    { IDM_SIM_ALL, lng_menu_main_sim_item_4_subitem_1 },
};
// No row is marked as opening a submenu, which matches the null submenu and empty submenuRows in
// the favorites row.
const TabMenuRow kFavoritesMenu[] = {
    { IDM_FAVORITES_EDIT, lng_menu_main_favorites_item_0 },
    { IDM_FAVORITES_REMOVE, lng_menu_main_favorites_item_1 },
};
const TabMenuRow kCallsMenu[] = {
    { IDM_CALLS_SAVE_TO_CONTACTS, lng_menu_main_calls_item_0 }, { IDM_CALLS_VIEW_NOTE, lng_menu_main_calls_item_1 },
    { IDM_CALLS_DELETE, lng_menu_main_calls_item_2 },           { IDM_CALLS_CALL, lng_menu_main_calls_item_3 },
    { IDM_CALLS_SEND_SMS, lng_menu_main_calls_item_4 },         { IDM_CALLS_DELETE_ALL, lng_menu_main_calls_item_5 },
};

} // namespace

// A row's position is its tab index, so the rows must follow TabIndex. Too many rows fail to
// compile, but a forgotten one leaves a zeroed row whose null commandSwitch would reach
// ContainsText in TabFromCommandLine. That search takes the first row whose switch occurs in the
// line: "-calls -sim" gives 1, the SIM tab, since its row comes earlier. LANG_KEY_COUNT fills
// title where titleOf supplies the text. The initializers must keep the order of TabDef's fields.
const TabDef TABS[TAB_COUNT] = {
    {
        .commandSwitch = u"-contacts",
        .list = &MainFormState::listContacts,
        .listControl = LIST_CONTACTS_CTRL,
        .registerList = ListContacts::Register,
        .createList = ListContacts::Create,
        .cellArt = SkinBitmap::Tab_Contacts_Up,
        .currentCellArt = SkinBitmap::Tab_Contacts_Down,
        .leftKey = lng_menu_main_contacts_sk1,
        .rightKey = lng_menu_main_contacts_sk2,
        .headerButtons = button(BTN_SEARCH) | button(BTN_NEW_CONTACT) | button(BTN_CATEGORIES),
        .title = LANG_KEY_COUNT,
        .titleOf = category_title,
        .leftSoftKey = open_selected_contact,
        .menuId = ID_MENU_CONTACTS,
        .menu = &MainFormState::contactsMenu,
        .menuRows = kContactsMenu,
        .submenu = &MainFormState::contactsSelectMenu,
        .submenuRows = kContactsSelectMenu,
        .menuCommand = contacts_menu_command,
        .selected = nullptr,
        .hidesListsFirst = false,
    },
    {
        .commandSwitch = u"-sim",
        .list = &MainFormState::listSim,
        .listControl = LIST_SIM_CTRL,
        .registerList = ListSimCtrl::Register,
        .createList = ListSimCtrl::Create,
        .cellArt = SkinBitmap::Tab_Sim_Up,
        .currentCellArt = SkinBitmap::Tab_Sim_Down,
        .leftKey = lng_menu_main_sim_sk1,
        .rightKey = lng_menu_main_sim_sk2,
        .headerButtons = button(BTN_SEARCH) | button(BTN_NEW_SIM),
        .title = lng_header_sim,
        .titleOf = nullptr,
        .leftSoftKey = call_selected_sim_entry,
        .menuId = ID_MENU_SIM,
        .menu = &MainFormState::simMenu,
        .menuRows = kSimMenu,
        .submenu = &MainFormState::simSelectMenu,
        .submenuRows = kSimSelectMenu,
        .menuCommand = sim_menu_command,
        .selected = nullptr,
        .hidesListsFirst = false,
    },
    {
        .commandSwitch = u"-favorites",
        .list = &MainFormState::listFavorites,
        .listControl = LIST_FAVORITES_CTRL,
        .registerList = ListFavorites::Register,
        .createList = ListFavorites::Create,
        .cellArt = SkinBitmap::Tab_Favorites_Up,
        .currentCellArt = SkinBitmap::Tab_Favorites_Down,
        .leftKey = lng_menu_main_favorites_sk1,
        .rightKey = lng_menu_main_favorites_sk2,
        .headerButtons = 0,
        .title = lng_header_favorites,
        .titleOf = nullptr,
        .leftSoftKey = open_selected_favorite,
        .menuId = ID_MENU_FAVORITES,
        .menu = &MainFormState::favoritesMenu,
        .menuRows = kFavoritesMenu,
        .submenu = nullptr,
        .submenuRows = {},
        .menuCommand = favorites_menu_command,
        .selected = nullptr,
        .hidesListsFirst = false,
    },
    {
        .commandSwitch = u"-calls",
        .list = &MainFormState::listCalls,
        .listControl = LIST_CALLS_CTRL,
        .registerList = ListCallsCtrl::Register,
        .createList = ListCallsCtrl::Create,
        .cellArt = SkinBitmap::Tab_Calls_Up,
        .currentCellArt = SkinBitmap::Tab_Calls_Down,
        .leftKey = lng_menu_main_calls_sk1,
        .rightKey = lng_menu_main_calls_sk2,
        .headerButtons = button(BTN_CALLS_FILTER),
        .title = LANG_KEY_COUNT,
        .titleOf = calls_filter_title,
        .leftSoftKey = open_selected_call,
        .menuId = ID_MENU_CALLS,
        .menu = &MainFormState::callsMenu,
        .menuRows = kCallsMenu,
        .submenu = nullptr,
        .submenuRows = {},
        .menuCommand = calls_menu_command,
        .selected = [] { ClearMissedCallCount(); },
        .hidesListsFirst = true,
    },
};

// Both ends are checked before the table is indexed: with four tabs, 0 to 3 give a row, while -1
// and 4 give null. RequestRestart relies on that null to fall back to TAB_CONTACTS. The row
// belongs to the static table, so callers may keep the pointer.
const TabDef* FindTab(int tab) { return tab >= 0 && tab < TAB_COUNT ? &TABS[tab] : nullptr; }
