// The alphabet panel over the contacts and SIM lists: a 6 × 5 grid of the language's letters that
// highlights the letter under the finger and reports the one it is lifted on.
#pragma once

#include "config/LanguageStrings.h"

#include <platform/win.h>

class SkinResources;

namespace ContactSearch {

constexpr int kColumns = 6;
constexpr int kRows = 5;

ATOM Register(SkinResources* skin, LanguageStrings* language);
HWND Create(HWND parent, int show, int x, int y, int width, int height);

// The cell (column + 6 × row) holding a letter at the point, or -1 outside the letters.
int CellAt(int x, int y, int cellWidth, int cellHeight, int letters);

} // namespace ContactSearch
