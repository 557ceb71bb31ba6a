// The contacts tab's list: every contact, or those of one category, with single and multiple
// selection, deleting, marking as favourite and copying to the SIM card.
#pragma once

#include "contacts/ContactRows.h"
#include "touchlist/ListAccess.h"

extern ListControl g_listContacts;
LRESULT CALLBACK ListContactsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ListContacts::Register, Create, GetCount, GetCheckedCount, GetSelectionMode, GetSelectedItem, GetItem.
using ListContacts = ListFunctions<g_listContacts, ListContactsProc>;

// How the list's rows are made, from the settings.
vq::contacts::RowOptions ContactsRowOptions();
