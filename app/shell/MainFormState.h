// The main form's module state (one main window per process) and its layout rectangles.
#pragma once

#include "config/AppSettings.h"
#include "config/LanguageStrings.h"
#include "config/SkinResources.h"
#include "popups/MenuList.h"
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
    RECT tabRect[4];
};

// The header buttons, in the order they are tested and drawn.
enum HeaderButton { BTN_SEARCH, BTN_CALLS_FILTER, BTN_NEW_CONTACT, BTN_CATEGORIES, BTN_NEW_SIM, HEADER_BUTTON_COUNT };

// Where each header button lies and on which tabs it exists (bit i = tab i).
struct HeaderButtonPlace {
    RECT MainFormLayout::*rect;
    unsigned tabs;
};
extern const HeaderButtonPlace header_buttons[HEADER_BUTTON_COUNT];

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
// Builds the six popup menus from the language texts.
void build_main_menus(MainFormState& form);
// Registers and creates the seven child controls, hidden.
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
// WM_KEYDOWN and WM_CHAR.
void on_main_key(MainFormState& form, WPARAM key);
void on_main_char(MainFormState& form, WPARAM wParam, LPARAM lParam);
// The header title of the current tab into `title`; false for none.
bool main_form_title(MainFormState& form, WCHAR (&title)[128]);
// Paints the whole client area (background, header, buttons, tab strip) into `dc`.
void paint_main_form(MainFormState& form, HDC dc);
// Pointer input on the header and the tab strip (x, y in client coordinates).
void main_form_pointer_down(MainFormState& form, int x, int y);
void main_form_pointer_move(MainFormState& form, int x, int y);
void main_form_pointer_up(MainFormState& form, int x, int y);
