// Every number of the program's message protocol: private messages to the forms, control and
// notification identifiers, commands to controls, menus and their items, message boxes, timers,
// soft keys. Values are fixed; every module uses them by these names.
#pragma once

#include <platform/win.h>

// Private messages to the forms (WM_USER + 1 to + 7).
constexpr UINT MSG_SELECT_TAB = 1025;         // wParam 0 show tab lParam (Tabs.h), 1 next, 2 previous
constexpr UINT MSG_RELOAD_CONTACTS = 1026;    //
constexpr UINT MSG_RELOAD_SIM = 1027;         //
constexpr UINT MSG_RELOAD_CALLS = 1028;       // lParam: calls filter index
constexpr UINT MSG_CALL_COUNT_CHANGED = 1029; // lParam: CALL_COUNT_NOTIFY_COOKIE
constexpr UINT MSG_MENU_RESULT = 1030;        // wParam: menu id | item id << 16; lParam: entry index
constexpr UINT MSG_MSGBOX_RESULT = 1031;      // wParam: box id | NC_MSGBOX_ANSWER << 16; lParam: 1 = first button

// Opening a vCard file handed to the program: ask about the next file waiting (posted to itself).
constexpr UINT MSG_OPEN_VCARD = 1100;
// To a contacts or favourites list, posted by itself after a paint: the rows around the view get
// their pictures.
constexpr UINT MSG_PREPARE_PICTURES = 1101;
// To the main form, posted when a store read turned out damaged: it tells the user (StoreNotice.h).
constexpr UINT MSG_STORE_NOTICE = 1102;
// To the main form: wParam 0, an idle message, the next piece of a reload of the contact lists;
// wParam 1, posted after the lists' CMD_RELOAD, the end of their taking its rows (ContactsReload.h).
constexpr UINT MSG_RELOAD_STEP = 1103;
// To the main form, posted by a card whose question was about a contact another program deleted
// meanwhile: it tells the user that the contact was left alone.
constexpr UINT MSG_TELL_GONE = 1104;

constexpr DWORD CALL_COUNT_NOTIFY_COOKIE = 11000;

// Control identifiers (low word of notifications).
constexpr WORD ID_LIST_CONTACTS = 7000;
constexpr WORD ID_LIST_SIM = 7001;
constexpr WORD ID_LIST_FAVORITES = 7002;
constexpr WORD ID_LIST_CALLS = 7003;
constexpr WORD ID_LIST_CATEGORIES = 7004;
constexpr WORD ID_LIST_CCARD_DETAILS = 7005;
constexpr WORD ID_LIST_CCARD_CALLS = 7006;
constexpr WORD ID_CONTACT_SEARCH = 7007;
constexpr WORD ID_CALLS_FILTER = 7008;

// Notification codes (high word).
constexpr WORD NC_ITEM_ACTIVATED = 9000;
constexpr WORD NC_LETTER_CHOSEN = 9001;
constexpr WORD NC_FILTER_CHANGED = 9002;
constexpr WORD NC_MSGBOX_ANSWER = 9003;

// Commands to controls (wParam of WM_COMMAND, high word 0).
constexpr WPARAM CMD_RELOAD = 8000;
constexpr WPARAM CMD_JUMP_TO_LETTER = 8001;
constexpr WPARAM CMD_SELECT_NEXT = 8002;
constexpr WPARAM CMD_SELECT_PREV = 8003;
constexpr WPARAM CMD_ACTIVATE = 8004;
constexpr WPARAM CMD_STOP_SCROLL = 8005;
constexpr WPARAM CMD_MULTISELECT_OFF = 8006;
constexpr WPARAM CMD_MULTISELECT_ON = 8007;
constexpr WPARAM CMD_CHECK_ALL = 8008;
constexpr WPARAM CMD_DELETE_SELECTED = 8009;
constexpr WPARAM CMD_DELETE_ALL = 8010;
constexpr WPARAM CMD_DELETE_CHECKED = 8011;
constexpr WPARAM CMD_ADD_FAVORITE_SELECTED = 8012;
constexpr WPARAM CMD_ADD_FAVORITE_CHECKED = 8013;
constexpr WPARAM CMD_SAVE_TO_SIM_SELECTED = 8014;
constexpr WPARAM CMD_SAVE_TO_SIM_CHECKED = 8015;
constexpr WPARAM CMD_SAVE_TO_CONTACTS_SELECTED = 8016;
constexpr WPARAM CMD_SAVE_TO_CONTACTS_CHECKED = 8017;
constexpr WPARAM CMD_SET_CATEGORY = 8018;

// Popup menus (menuId of MENU_STRUCT) and their items (itemId).
constexpr WORD ID_MENU_CONTACTS = 7009;
constexpr WORD ID_MENU_SIM = 7010;
constexpr WORD ID_MENU_FAVORITES = 7011;
constexpr WORD ID_MENU_CALLS = 7012;
constexpr WORD ID_MENU_CCARD = 7013;

constexpr WORD IDM_CONTACTS_NEW = 6000;
constexpr WORD IDM_CONTACTS_EDIT = 6001;
constexpr WORD IDM_CONTACTS_DELETE = 6002;
constexpr WORD IDM_CONTACTS_ADD_FAVORITE = 6003;
constexpr WORD IDM_CONTACTS_SAVE_TO_SIM = 6004;
constexpr WORD IDM_CONTACTS_SELECTED = 6005;
constexpr WORD IDM_CONTACTS_CANCEL_SELECTION = 6006;
constexpr WORD IDM_CONTACTS_OPTIONS = 6007;
constexpr WORD IDM_CONTACTS_ABOUT = 6008;
constexpr WORD IDM_CONTACTS_EXIT = 6009;
constexpr WORD IDM_CONTACTS_SEVERAL = 6010;
constexpr WORD IDM_CONTACTS_ALL = 6011;
constexpr WORD IDM_SIM_NEW = 6020;
constexpr WORD IDM_SIM_EDIT = 6021;
constexpr WORD IDM_SIM_DELETE = 6022;
constexpr WORD IDM_SIM_SAVE_TO_CONTACTS = 6023;
constexpr WORD IDM_SIM_SELECTED = 6024;
constexpr WORD IDM_SIM_CANCEL_SELECTION = 6025;
constexpr WORD IDM_SIM_REFRESH = 6026;
constexpr WORD IDM_SIM_SEVERAL = 6027;
constexpr WORD IDM_SIM_ALL = 6028;
constexpr WORD IDM_FAVORITES_EDIT = 6030;
constexpr WORD IDM_FAVORITES_REMOVE = 6031;
constexpr WORD IDM_CALLS_SAVE_TO_CONTACTS = 6040;
constexpr WORD IDM_CALLS_VIEW_NOTE = 6041;
constexpr WORD IDM_CALLS_DELETE = 6042;
constexpr WORD IDM_CALLS_CALL = 6043;
constexpr WORD IDM_CALLS_SEND_SMS = 6044;
constexpr WORD IDM_CALLS_DELETE_ALL = 6045;
constexpr WORD IDM_CCARD_EDIT = 6050;
constexpr WORD IDM_CCARD_DELETE = 6051;

// Message boxes (boxId of MsgBoxParams; 0 = a notice whose answer nobody needs).
constexpr WORD ID_MSGBOX_DELETE_CONTACT = 7014;
constexpr WORD ID_MSGBOX_DELETE_CONTACTS = 7015;
constexpr WORD ID_MSGBOX_REMOVE_FAVORITE = 7016;
constexpr WORD ID_MSGBOX_DELETE_SIM = 7017;
constexpr WORD ID_MSGBOX_DELETE_SIMS = 7018;
constexpr WORD ID_MSGBOX_DELETE_CALL = 7019;
constexpr WORD ID_MSGBOX_DELETE_ALL_CALLS = 7020;
constexpr WORD ID_MSGBOX_CCARD_DELETE_CONTACT = 7021;
constexpr WORD ID_MSGBOX_RESTART = 7022;
constexpr WORD ID_MSGBOX_IMPORT_VCARD = 7100;   // "Import the contacts of ...?" (Yes / No)
constexpr WORD ID_MSGBOX_VCARD_IMPORTED = 7101; // what the import did, when it did not simply succeed
constexpr WORD ID_MSGBOX_VCARD_LEFT_OUT = 7102; // how many files handed over were left out

// Soft keys of the menu bar (resource 300) and the string ids its buttons carry.
constexpr WORD IDM_SOFTKEY_LEFT = 1200;
constexpr WORD IDM_SOFTKEY_RIGHT = 1201;
constexpr WORD IDS_SOFTKEY_LEFT = 400;
constexpr WORD IDS_SOFTKEY_RIGHT = 401;
constexpr WORD IDR_MENUBAR = 300;

// The fling timer of every list control and of the popup menu.
constexpr UINT_PTR IDT_FLING = 10010;
constexpr UINT_PTR IDT_ROW_FLASH = 10011; // a row that acted, shown pressed for a moment
constexpr UINT FLING_PERIOD_MS = 11;

// Resources of the executable.
constexpr WORD IDD_OPTIONS = 101;
constexpr WORD IDD_SIM_ENTRY = 102;
constexpr WORD IDB_ABOUT_LOGO = 200;
constexpr WORD IDB_ABOUT_BANNER = 201;
constexpr WORD IDB_BUSY_FIRST = 220; // 14 frames, 220 to 233
constexpr int BUSY_FRAME_COUNT = 14;
constexpr int BUSY_FRAME_MS = 100;
constexpr WORD IDI_APP = 10;
