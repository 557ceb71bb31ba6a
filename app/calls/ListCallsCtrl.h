// The calls tab's list: the call history, newest first, under the filter of the last reload; it
// deletes calls and opens the caller's contact card on request.
#pragma once

#include "touchlist/ListControl.h"

namespace ListCallsCtrl {

ATOM Register(SkinResources* skin, AppSettings* settings, LanguageStrings* language, HCURSOR busyCursor);
HWND Create(HWND parent, int show, int x, int y, int width, int height);

// What the main form reads of the list.
int GetCount();
TOUCH_ITEM GetSelectedItem(); // id -1 and empty texts when no row is selected
TOUCH_ITEM GetItem(int index);

} // namespace ListCallsCtrl
