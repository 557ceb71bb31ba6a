// What a main form reads of a list control, answering sensibly before the control's window exists.
#pragma once

#include "touchlist/ListControl.h"

int ListCount(const ListControl& control);
int ListCheckedCount(const ListControl& control);
int ListSelectionMode(const ListControl& control);
// A copy of the row; a zeroed row with id -1 when out of range or before the window exists.
TOUCH_ITEM ListItem(const ListControl& control, int index);
TOUCH_ITEM ListSelectedItem(const ListControl& control);
