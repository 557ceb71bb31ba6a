// The category chooser of the contacts tab: all contacts, contacts without a category, then the
// store's categories but the favourites one; each row's subText is its restriction.
#pragma once

#include "touchlist/ListControl.h"

namespace ListCategories {

ATOM Register(SkinResources* skin, AppSettings* settings, LanguageStrings* language, HCURSOR busyCursor);
// Created in multi-selection, so the category in force shows its check mark.
HWND Create(HWND parent, int show, int x, int y, int width, int height);

int GetCount();
TOUCH_ITEM GetSelectedItem();
TOUCH_ITEM GetItem(int index);

} // namespace ListCategories
