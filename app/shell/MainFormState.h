// The main form's module state (one main window per process) and its layout rectangles.
#pragma once

#include "config/AppSettings.h"
#include "config/LanguageStrings.h"
#include "config/SkinResources.h"
#include "popups/MenuList.h"
#include "shell/Tabs.h"
#include "touchlist/RecordSet.h"

#include <platform/shell.h>

#include <memory>

// The rectangles of the layout table, in client coordinates.
struct MainFormLayout {
    RECT client;
    RECT headerRect;
    RECT leftButtonRect;
    RECT rightButtonRect;
    RECT titleRect;
    RECT listRect;
    RECT searchRect;
    RECT filterRect;
    RECT tabStripRect;
    RECT tabRect[TAB_COUNT];
};

// The header buttons, in the order they are tested and drawn.
enum HeaderButton { BTN_SEARCH, BTN_CALLS_FILTER, BTN_NEW_CONTACT, BTN_CATEGORIES, BTN_NEW_SIM, HEADER_BUTTON_COUNT };

// Where each header button lies (the tabs say which buttons they have).
extern RECT MainFormLayout::*const header_button_rects[HEADER_BUTTON_COUNT];

// The question on the screen and the records it asked about, which its Yes acts on.
struct OpenQuestion {
    WORD box = 0; // 0: no question open
    std::u16string caption;
    RecordSet records;
};

struct MainFormState {
    HWND window = nullptr;
    HWND menuBar = nullptr;
    int currentTab = 0;
    int callFilter = 0;
    int currentCategory = 0;
    bool searchShown = false;
    bool filterShown = false;
    bool categoriesShown = false;
    bool pointerDown = false;
    bool armed[HEADER_BUTTON_COUNT] = {};
    int pressedButton = -1; // the button armed by the press, which follows the finger until release
    HBITMAP menuSnapshot = nullptr;
    HWND cardWindow = nullptr;
    HWND aboutWindow = nullptr;
    // The child controls; a control whose window could not be made stays null.
    HWND listContacts = nullptr;
    HWND listSim = nullptr;
    HWND listFavorites = nullptr;
    HWND listCalls = nullptr;
    HWND listCategories = nullptr;
    HWND contactSearch = nullptr;
    HWND callsFilter = nullptr;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<SkinResources> skin;
    std::unique_ptr<LanguageStrings> language;
    MenuList contactsMenu, contactsSelectMenu, simMenu, simSelectMenu, favoritesMenu, callsMenu;
    SHACTIVATEINFO activateInfo = {};
    HREGNOTIFY callCountNotify = nullptr;
    MainFormLayout layout = {};
    // The restriction the contacts list is reloading with, whole: posted by address, so it lives
    // here until the list has handled the reload.
    std::u16string contactsRestriction;
    OpenQuestion question;
};

// The one main form's state.
MainFormState& main_form();

// The layout table for a client rectangle.
MainFormLayout compute_layout(const RECT& client);
// Builds the tabs' popup menus from the language texts.
void build_main_menus(MainFormState& form);
// Registers and creates the child controls, hidden: the tabs' lists, then the popups over them.
void create_main_children(MainFormState& form);
// MSG_SELECT_TAB: `how` 0 shows `tab`, 1 the next tab, 2 the previous one (no wrapping).
LRESULT on_select_tab(MainFormState& form, WPARAM how, LPARAM tab);
// WM_COMMAND: the soft keys and the notifications of the children.
LRESULT on_main_command(MainFormState& form, WPARAM wParam, LPARAM lParam);
// MSG_MENU_RESULT and MSG_MSGBOX_RESULT of the popups the main form opened.
void on_menu_result(MainFormState& form, WPARAM wParam);
void on_msgbox_result(MainFormState& form, WPARAM wParam, LPARAM lParam);
// A notice (one button, caption "Velquin"), which closes any question open.
void show_notice(MainFormState& form, LangKey text);
void show_text_notice(MainFormState& form, LPCWSTR caption, LPCWSTR text);
// The SIM entry dialog for a new entry (position 0) or the one at `position`; once written, the
// SIM list reloads and a name the card cut is told.
void edit_sim_entry(MainFormState& form, DWORD position, LPCWSTR name, LPCWSTR number);
// The Yes / No question `box` about `records`, which its Yes acts on.
void ask_question(MainFormState& form, WORD box, LPCWSTR caption, LangKey text, RecordSet records = {});
void ask_question(MainFormState& form, WORD box, LPCWSTR caption, const std::u16string& text, RecordSet records);
// The list typed and chosen letters jump in: the current tab's, when it takes letters; else null.
HWND letters_list(const MainFormState& form);
// WM_KEYDOWN and WM_CHAR.
void on_main_key(MainFormState& form, WPARAM key);
void on_main_char(MainFormState& form, WPARAM wParam, LPARAM lParam);
// The header title of the current tab into `title`; false for none.
bool main_form_title(MainFormState& form, WCHAR (&title)[128]);
// The tab the form shows; null while it shows none.
const TabDef* current_tab(const MainFormState& form);
// Whether the current tab has header button `button` in its header.
bool has_header_button(const MainFormState& form, HeaderButton button);

// The tabs' hooks (Tabs.cpp): the titles no fixed text gives, the left soft keys and the menus'
// commands.
bool category_title(MainFormState& form, WCHAR (&title)[128]);     // the category chosen
bool calls_filter_title(MainFormState& form, WCHAR (&title)[128]); // the calls filter's kind
void open_selected_contact(MainFormState& form);                   // its card
void call_selected_sim_entry(MainFormState& form);
void open_selected_favorite(MainFormState& form); // its card
void open_selected_call(MainFormState& form);     // its contact's card, if any
void contacts_menu_command(MainFormState& form, WORD item);
void sim_menu_command(MainFormState& form, WORD item);
void favorites_menu_command(MainFormState& form, WORD item);
void calls_menu_command(MainFormState& form, WORD item);
// Paints the whole client area (background, header, buttons, tab strip) into `dc`.
void paint_main_form(MainFormState& form, HDC dc);
// Pointer input on the header and the tab strip (x, y in client coordinates).
void main_form_pointer_down(MainFormState& form, int x, int y);
void main_form_pointer_move(MainFormState& form, int x, int y);
void main_form_pointer_up(MainFormState& form, int x, int y);
