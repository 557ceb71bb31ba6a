// The SIM tab's list: one row per occupied location of the SIM card's phonebook, with deleting
// and copying entries into the contact store on the main form's request.
#pragma once

#include "touchlist/ListControl.h"

namespace ListSimCtrl {

// Saves one contact from a name and a number; the list copies entries with it.
using SaveContactFn = HRESULT (*)(LPCWSTR name, LPCWSTR number);

ATOM Register(SkinResources* skin, AppSettings* settings, LanguageStrings* language, HCURSOR busyCursor);
HWND Create(HWND parent, int show, int x, int y, int width, int height);

// What the main form reads of the list.
int GetCount();
int GetCheckedCount();
int GetSelectionMode();
TOUCH_ITEM GetSelectedItem();
TOUCH_ITEM GetItem(int index);

// Replaces how entries become contacts (SaveNewContact until replaced); null restores that.
void SetContactSaver(SaveContactFn save);

} // namespace ListSimCtrl
