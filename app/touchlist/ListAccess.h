// What a main form reads of a list control, answering sensibly before the control's window exists.
#pragma once

#include "touchlist/ListControl.h"
#include "touchlist/RecordSet.h"

int ListCount(const ListControl& control);
int ListCheckedCount(const ListControl& control);
int ListSelectionMode(const ListControl& control);
// A copy of the row; a zeroed row with id -1 when out of range or before the window exists.
TOUCH_ITEM ListItem(const ListControl& control, int index);
TOUCH_ITEM ListSelectedItem(const ListControl& control);
// The whole value a row acts on (TouchList::GetValue); empty for none.
std::u16string ListValue(const ListControl& control, int index);
std::u16string ListSelectedValue(const ListControl& control);
// The records of the selected, the checked or all rows (none before the window exists).
RecordSet ListRecords(const ListControl& control, RecordSet (*which)(const TouchList&));

// The same as static functions of one control, with its registration and creation: what a list
// module offers the main form (`using ListContacts = ListFunctions<g_listContacts, ...>`).
template <ListControl& Control, WNDPROC Proc>
struct ListFunctions {
    static ATOM Register(SkinResources* skin, AppSettings* settings, LanguageStrings* language, HCURSOR busyCursor)
    {
        return RegisterListControl(Control, Proc, skin, settings, language, busyCursor);
    }
    static HWND Create(HWND parent, int show, int x, int y, int width, int height)
    {
        return CreateListControl(Control, parent, show, x, y, width, height);
    }
    static int GetCount() { return ListCount(Control); }
    static int GetCheckedCount() { return ListCheckedCount(Control); }
    static int GetSelectionMode() { return ListSelectionMode(Control); }
    static TOUCH_ITEM GetItem(int index) { return ListItem(Control, index); }
    static TOUCH_ITEM GetSelectedItem() { return ListSelectedItem(Control); }
    static std::u16string GetValue(int index) { return ListValue(Control, index); }
    static std::u16string GetSelectedValue() { return ListSelectedValue(Control); }
    static RecordSet GetSelectedRecords() { return ListRecords(Control, SelectedRecords); }
    static RecordSet GetCheckedRecords() { return ListRecords(Control, CheckedRecords); }
    static RecordSet GetAllRecords() { return ListRecords(Control, AllRecords); }
};
