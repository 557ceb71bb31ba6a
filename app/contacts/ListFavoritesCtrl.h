// The favourites tab's list: the contacts that carry the favourites category.
#pragma once

#include "touchlist/ListControl.h"

namespace ListFavorites {

ATOM Register(SkinResources* skin, AppSettings* settings, LanguageStrings* language, HCURSOR busyCursor);
HWND Create(HWND parent, int show, int x, int y, int width, int height);

int GetCount();
int GetCheckedCount();
int GetSelectionMode();
TOUCH_ITEM GetSelectedItem();
TOUCH_ITEM GetItem(int index);

} // namespace ListFavorites
