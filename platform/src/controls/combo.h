// The state a drop-down list (COMBOBOX) shares with the drop list window it opens.
#pragma once

#include "controls/controls.h"

#include <string>
#include <vector>

namespace vq::controls {

struct ComboItem {
    std::u16string text;
    LPARAM data = 0;
};

struct ComboState : ControlBase {
    std::vector<ComboItem> items;
    int current = -1; // the selected entry, -1 for none
    bool focused = false;
    bool pressed = false;
    HWND list = nullptr; // the open drop list, or null
    int hot = -1;        // the entry the open list marks
    int scroll = 0;      // pixels of the open list scrolled away at the top
};

// Opens the drop list under (or above) the field; closes it, choosing `chosen` when >= 0.
void open_drop_list(ComboState& s);
void close_drop_list(ComboState& s, int chosen);
// Scrolls the open list so that entry `index` is in view, and repaints it.
void show_in_drop_list(ComboState& s, int index);

} // namespace vq::controls
