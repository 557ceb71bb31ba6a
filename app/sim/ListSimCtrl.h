// The SIM tab's list: one row per occupied location of the SIM card's phonebook, with deleting
// and copying entries into the contact store on the main form's request.
#pragma once

#include "touchlist/ListAccess.h"

extern ListControl g_listSim;

// ListSimCtrl::Register, Create, GetCount, GetCheckedCount, GetSelectionMode, GetSelectedItem, GetItem.
struct ListSimCtrl : ListFunctions<g_listSim, ListControlProc<g_listSim>> {
    // Saves one contact from a name and a number; the list copies entries with it.
    using SaveContactFn = HRESULT (*)(LPCWSTR name, LPCWSTR number);
    // Replaces how entries become contacts (SaveNewContact until replaced); null restores that.
    static void SetContactSaver(SaveContactFn save);
};
