// Labels the soft keys of a window's menu bar.
#pragma once

#include <platform/win.h>

// Sets the caption of soft key `index` (0 left, 1 right) of `menuBar` and shows or hides it (a
// hidden key keeps its caption). Returns the menu bar's answer to TB_SETBUTTONINFO.
LRESULT SetSoftKey(HWND menuBar, int index, LPCWSTR label, bool shown);
