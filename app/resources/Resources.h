// The executable's resource table: dialogs 101 and 102, menu-bar layout 300, the about bitmaps 200
// and 201, the busy cursor frames 220 to 233, icon 10 and "CEUX" "HI_RES_AWARE".
#pragma once

#include <platform/win.h>

// Hands the table to the platform (before PlatformMain, or in a test before the calls that read
// resources).
void RegisterAppResources();
