// The strip of four picture buttons choosing which calls the calls tab lists; it reports a new
// choice to its parent and keeps showing the last one chosen.
#pragma once

#include <platform/win.h>

class AppSettings;
class LanguageStrings;
class SkinResources;

namespace CallsFilterCtrl {

// Each filter's button, from the strip's left edge in the order of the filter indexes.
constexpr int kButtonWidth = 120;

ATOM Register(SkinResources* skin, AppSettings* settings, LanguageStrings* language);
// Created hidden at the rectangle, then shown with `show`; NULL when the window cannot be made.
HWND Create(HWND parent, int show, int x, int y, int width, int height);
// The filter index the strip shows as chosen (0 all, 1 missed, 2 outgoing, 3 incoming).
int GetFilterIndex();

} // namespace CallsFilterCtrl
