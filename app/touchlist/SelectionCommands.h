// The multi-selection commands the lists with check boxes share.
#pragma once

#include "touchlist/ListControl.h"

// CMD_MULTISELECT_OFF, CMD_MULTISELECT_ON and CMD_CHECK_ALL on `control`; false for any other command.
bool HandleSelectionCommand(ListControl& control, WPARAM command);
