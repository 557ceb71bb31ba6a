// Switching multi-selection on and off and checking every row.
#include "touchlist/SelectionCommands.h"

#include "common/Messages.h"

bool HandleSelectionCommand(ListControl& control, WPARAM command)
{
    TouchList& list = *control.List();
    switch (command) {
    case CMD_MULTISELECT_OFF:
        list.SetSelectionMode(0);
        list.SetAllChecked(0);
        break;
    case CMD_MULTISELECT_ON:
        list.SetSelectionMode(1); // the menu that asked for it repaints over the list anyway
        return true;
    case CMD_CHECK_ALL:
        list.SetSelectionMode(1);
        list.SetAllChecked(1);
        break;
    default:
        return false;
    }
    vq::touchlist::repaint(control.hwnd);
    return true;
}
