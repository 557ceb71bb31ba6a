// What the main form reads of a list control's rows, safe before the control's window exists.
#pragma once

#include "touchlist/ListControl.h"
#include "touchlist/TouchList.h"

namespace vq::contacts {

inline int list_count(const ListControl& c) { return c.List() ? c.List()->GetCount() : 0; }
inline int list_checked_count(const ListControl& c) { return c.List() ? c.List()->GetCheckedCount() : 0; }
inline int list_selection_mode(const ListControl& c) { return c.List() ? c.List()->GetSelectionMode() : 0; }
inline TOUCH_ITEM list_item(const ListControl& c, int index)
{
    if (c.List())
        return c.List()->GetItem(index);
    TOUCH_ITEM none {};
    none.id = -1;
    return none;
}
inline TOUCH_ITEM list_selected_item(const ListControl& c)
{
    return list_item(c, c.List() ? c.List()->GetSelectedIndex() : -1);
}

} // namespace vq::contacts
