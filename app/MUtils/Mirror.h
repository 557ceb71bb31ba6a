// Screens mirrored for a language written right to left: the process's default layout says so
// (the main form sets it from the language file), and each layout reflects its rectangles.
#pragma once

#include <platform/win.h>

// True while the screens are laid out right to left.
bool ScreensMirrored();

// `r` reflected within `frame`: as far from the frame's right edge as it was from its left.
RECT MirroredRect(const RECT& r, const RECT& frame);
