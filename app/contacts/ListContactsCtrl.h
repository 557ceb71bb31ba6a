// The contacts tab's list: every contact, or those of one category, with single and multiple
// selection, deleting, marking as favourite and copying to the SIM card.
#pragma once

#include "touchlist/ListControl.h"

namespace ListContacts {

ATOM Register(SkinResources* skin, AppSettings* settings, LanguageStrings* language, HCURSOR busyCursor);
HWND Create(HWND parent, int show, int x, int y, int width, int height);

int GetCount();
int GetCheckedCount();
int GetSelectionMode();
TOUCH_ITEM GetSelectedItem();
TOUCH_ITEM GetItem(int index);

} // namespace ListContacts
