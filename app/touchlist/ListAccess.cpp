// Reading a list control's rows and state from outside it.
#include "touchlist/ListAccess.h"

// List() is tested first because a control has no list until its window is created; the count is
// then 0.
int ListCount(const ListControl& control) { return control.List() ? control.List()->GetCount() : 0; }

int ListCheckedCount(const ListControl& control) { return control.List() ? control.List()->GetCheckedCount() : 0; }

int ListSelectionMode(const ListControl& control) { return control.List() ? control.List()->GetSelectionMode() : 0; }

TOUCH_ITEM ListItem(const ListControl& control, int index)
{
    if (control.List())
        return control.List()->GetItem(index);
    TOUCH_ITEM none {};
    none.id = -1;
    return none;
}

TOUCH_ITEM ListSelectedItem(const ListControl& control)
{
    // Index -1 stands in for a missing list; ListItem then answers with its zeroed row of id -1.
    return ListItem(control, control.List() ? control.List()->GetSelectedIndex() : -1);
}

std::u16string ListValue(const ListControl& control, int index)
{
    return control.List() ? control.List()->GetValue(index) : std::u16string();
}

std::u16string ListSelectedValue(const ListControl& control)
{
    return ListValue(control, control.List() ? control.List()->GetSelectedIndex() : -1);
}

RecordSet ListRecords(const ListControl& control, RecordSet (*which)(const TouchList&))
{
    return control.List() ? which(*control.List()) : RecordSet {};
}
