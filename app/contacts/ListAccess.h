// What the main form calls on a contacts-side list control: registration, creation and the reads
// of its rows, the reads safe before the control's window exists.
#pragma once

#include "touchlist/ListControl.h"
#include "touchlist/TouchList.h"

namespace vq::contacts {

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

    static int GetCount() { return Control.List() ? Control.List()->GetCount() : 0; }
    static int GetCheckedCount() { return Control.List() ? Control.List()->GetCheckedCount() : 0; }
    static int GetSelectionMode() { return Control.List() ? Control.List()->GetSelectionMode() : 0; }
    static TOUCH_ITEM GetItem(int index)
    {
        if (Control.List())
            return Control.List()->GetItem(index);
        TOUCH_ITEM none {};
        none.id = -1;
        return none;
    }
    static TOUCH_ITEM GetSelectedItem() { return GetItem(Control.List() ? Control.List()->GetSelectedIndex() : -1); }
};

} // namespace vq::contacts
