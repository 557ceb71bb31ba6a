// What the card does for its rows and its menu: calls, messages, e-mail, the browser, the store's
// editor and viewer, and deleting the contact after its question. Results are not shown: a
// failing action leaves everything as it was.
#include "card/ContactCardState.h"

#include "MUtils/Actions.h"
#include "MUtils/Drawing.h"
#include "card/ListCCardCallsCtrl.h"
#include "card/ListCCardCardCtrl.h"
#include "common/App.h"
#include "common/Messages.h"
#include "config/AppSettings.h"
#include "config/LanguageStrings.h"
#include "contacts/ContactOps.h"
#include "popups/MenuCtrl.h"
#include "popups/MsgBoxCtrl.h"

namespace {

// Carries out what the user picks on the card: a row, a soft key, a menu entry or an answer.
// Deleting runs through three functions: open_card_menu shows the menu over a dimmed snapshot,
// on_card_menu_result asks the question over the same snapshot, and on_card_msgbox_result deletes
// the contact. The contact to edit, view or delete comes from the id of the details list's
// selected row.
constexpr BYTE kSnapshotAlpha = 40;
constexpr int kYesNo = 2;

// Takes the settings text as a pointer to member, so one function serves each field; without
// settings it gives an empty text, not null.
LPCWSTR setting(const ContactCardState& card, const WCHAR (AppSettings::*field)[SETTINGS_TEXT_MAX + 1])
{
    return card.settings ? card.settings->*field : u"";
}

} // namespace

void run_details_action(ContactCardState& card)
{
    const TOUCH_ITEM row = ListCCardCardCtrl::GetSelectedItem();
    // The row shows its value cut to its field; the action takes it whole.
    const std::u16string value = ListCCardCardCtrl::GetSelectedValue();
    switch (row.tag) {
    case CARD_ACTION_CALL:
        MakePhoneCall(value.c_str(), card.name);
        break;
    case CARD_ACTION_TEXT_MESSAGE:
        SendTextMessage(value.c_str(), card.name);
        break;
    case CARD_ACTION_EMAIL:
        SendEmail(setting(card, &AppSettings::emailAccount), value.c_str());
        break;
    case CARD_ACTION_WEB_PAGE:
        BrowseWebPage(setting(card, &AppSettings::browserPath), value.c_str());
        break;
    case CARD_ACTION_INSTANT_MESSAGE:
    case CARD_ACTION_CATEGORIES:
    case CARD_ACTION_BIRTHDAY:
    case CARD_ACTION_NOTES:
    case CARD_ACTION_EDIT:
        EditContact(CONTACT_CARD_CLASS, APP_TITLE, row.id);
        break;
    case CARD_ACTION_VIEW:
        DisplayContact(CONTACT_CARD_CLASS, APP_TITLE, row.id);
        break;
    }
}

void call_selected_call() { MakePhoneCall(ListCCardCallsCtrl::GetSelectedValue().c_str(), GetCardName()); }

void open_card_menu(ContactCardState& card)
{
    RECT client;
    GetClientRect(card.window, &client);
    // Taken before the menu covers the card, and kept in the card because the delete question is
    // shown over it later; on_destroy releases it.
    CaptureDimmedSnapshot(card.window, &card.snapshot, client, kSnapshotAlpha);
    ShowPopupMenu(card.window, &card.menu, card.snapshot);
}

void on_card_menu_result(ContactCardState& card, WPARAM wParam)
{
    if (LOWORD(wParam) != ID_MENU_CCARD)
        return;
    switch (HIWORD(wParam)) {
    case IDM_CCARD_EDIT:
        EditContact(CONTACT_CARD_CLASS, APP_TITLE, ListCCardCardCtrl::GetSelectedItem().id);
        break;
    case IDM_CCARD_DELETE:
        card.deleteAsked = ListCCardCardCtrl::GetSelectedItem().id;
        ShowMsgBox(card.window,
                   MakeMsgBoxParams(ID_MSGBOX_CCARD_DELETE_CONTACT, kYesNo, 0, card.name,
                                    card.language ? card.language->Get(lng_msgbox_deletecontact) : u""),
                   card.snapshot);
        break;
    }
}

void on_card_msgbox_result(ContactCardState& card, WPARAM wParam, LPARAM lParam)
{
    if (wParam != MAKEWPARAM(ID_MSGBOX_CCARD_DELETE_CONTACT, NC_MSGBOX_ANSWER))
        return;
    const long asked = card.deleteAsked;
    card.deleteAsked = -1;
    if (lParam != 1 || asked == -1)
        return;
    const HRESULT deleted = DeleteContact(CONTACT_CARD_CLASS, APP_TITLE, asked);
    PostMessageW(card.mainForm, MSG_RELOAD_CONTACTS, 0, 0);
    PostMessageW(card.window, WM_COMMAND, IDOK, 0);
    // Told on the main screen, which the card's closing shows.
    if (deleted == HRESULT_FROM_WIN32(ERROR_NOT_FOUND))
        PostMessageW(card.mainForm, MSG_TELL_GONE, 0, 0);
}
