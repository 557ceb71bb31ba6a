// The contact card: a full-screen window over the main form showing one contact's name, picture,
// a details page and a calls page, with its own menu and the actions of the rows. One card is in
// use at a time; opening the next destroys the one before.
#pragma once

#include <platform/win.h>

constexpr WCHAR CONTACT_CARD_CLASS[] = u"ContactCardForm";

constexpr int CARD_TAB_DETAILS = 0;
constexpr int CARD_TAB_CALLS = 1;

constexpr int CARD_NAME_SIZE = 128; // characters including the terminator

// Opens the card of `contactId` over the main form `parent` on the page `pageArgument` asks for
// ("-card" details, "-calls" calls; empty: details; naming neither: the previous card's page).
// The card window, or null for contact -1 or a window that cannot be made. A contact that cannot
// be read still gives the window, without a page or loaded lists.
HWND OpenContactCard(HWND parent, LPCWSTR pageArgument, int showCommand, long contactId);

// The page a card opened with `pageArgument` starts on; `previous` when it names neither page.
int CardPageFromArgument(LPCWSTR pageArgument, int previous);

// Makes `contactId` the card's contact and reads its file-as name and picture; the failure of
// the store when it cannot be read (the name and picture then stay as they were).
HRESULT LoadCardContact(long contactId);
// Shows `tab`'s list and soft keys and repaints the card.
void SelectCardTab(int tab);

// What the card's lists read when they reload: the contact and its file-as name.
long GetCardContactId();
LPCWSTR GetCardName();
int GetCardTab();
