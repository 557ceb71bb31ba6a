// The card's module state (one card in use per process) and its layout rectangles, shared by
// the card's window procedure, its painting, its pointer handling and its actions.
#pragma once

#include "card/ContactCardForm.h"
#include "popups/MenuList.h"

#include <platform/shell.h>

class AppSettings;
class LanguageStrings;
class SkinResources;

// The rectangles of the card's layout, in client coordinates.
struct ContactCardLayout {
    RECT client;
    RECT header;
    RECT photoBox;
    RECT photo;
    RECT nameLine;
    RECT titleLine;
    RECT pageArea;
    RECT tabStrip;
    RECT detailsTab;
    RECT callsTab;
};

struct ContactCardState {
    SkinResources* skin = nullptr;
    AppSettings* settings = nullptr;
    LanguageStrings* language = nullptr;
    long contactId = -1;
    WCHAR name[CARD_NAME_SIZE] = {};
    // The picture shown: the skin's default or `ownPicture`, the decoded one the card deletes.
    HBITMAP picture = nullptr;
    HBITMAP ownPicture = nullptr;
    int tab = CARD_TAB_DETAILS;
    bool photoPressed = false;
    bool stylusDown = false;
    MenuList menu;
    HBITMAP snapshot = nullptr;
    // The contact the delete question on the screen asked about (-1 for none): its Yes deletes it.
    long deleteAsked = -1;
    HREGNOTIFY callCountNotification = nullptr;
    HWND mainForm = nullptr;
    HWND window = nullptr;
    HWND menuBar = nullptr;
    HWND detailsList = nullptr;
    HWND callsList = nullptr;
    SHACTIVATEINFO activateInfo = {};
    ContactCardLayout layout = {};
};

ContactCardState& contact_card();

ContactCardLayout compute_card_layout(const RECT& client);
// The whole client area (background, header with name, title and picture, tab strip) into `dc`.
void paint_contact_card(const ContactCardState& card, HDC dc);
// Stylus input on the header and the tab strip, in client coordinates.
void card_pointer_down(ContactCardState& card, int x, int y);
void card_pointer_move(ContactCardState& card, int x, int y);
void card_pointer_up(ContactCardState& card, int x, int y);

// The action of the selected details row, by its action code.
void run_details_action(ContactCardState& card);
// A call to the number of the selected calls row.
void call_selected_call();
// Opens the details menu over a dimmed picture of the card.
void open_card_menu(ContactCardState& card);
// MSG_MENU_RESULT and MSG_MSGBOX_RESULT of the details menu and its question.
void on_card_menu_result(ContactCardState& card, WPARAM wParam);
void on_card_msgbox_result(ContactCardState& card, WPARAM wParam, LPARAM lParam);

inline void repaint_card(const ContactCardState& card) { InvalidateRect(card.window, nullptr, FALSE); }
