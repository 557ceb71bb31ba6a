// The main form's layout table: fixed device-pixel bands for a 480-pixel-wide screen.
#include "MUtils/Mirror.h"
#include "shell/MainFormState.h"

#include <utility>

namespace {

// On a 480-pixel-wide client the header splits into a left button at 0 to 60, the title at 60 to
// 420 and the right button at 420 to 480.
constexpr int kHeaderHeight = 60;
constexpr int kHeaderButtonWidth = 60;
constexpr int kSearchHeight = 236;
constexpr int kFilterHeight = 90;

} // namespace

// Indexed by header button, so the order must match the button constants. Entries are pointers to
// members, read against a computed layout, and so follow the mirrored swap. Buttons sharing a
// rectangle cannot both show on one tab.
RECT MainFormLayout::*const header_button_rects[HEADER_BUTTON_COUNT] = {
    &MainFormLayout::rightButtonRect, // search
    &MainFormLayout::rightButtonRect, // calls filter
    &MainFormLayout::leftButtonRect,  // new contact
    &MainFormLayout::titleRect,       // categories
    &MainFormLayout::leftButtonRect,  // new SIM entry
};

MainFormLayout compute_layout(const RECT& c)
{
    MainFormLayout l {};
    l.client = c;
    const LONG header_bottom = c.top + kHeaderHeight;
    const LONG strip_top = c.bottom - TAB_STRIP_HEIGHT;
    l.headerRect = { c.left, c.top, c.right, header_bottom };
    l.leftButtonRect = { c.left, c.top, c.left + kHeaderButtonWidth, header_bottom };
    l.rightButtonRect = { c.right - kHeaderButtonWidth, c.top, c.right, header_bottom };
    l.titleRect = { c.left + kHeaderButtonWidth, c.top, c.right - kHeaderButtonWidth, header_bottom };
    l.listRect = { c.left, header_bottom, c.right, strip_top };
    // This panel and the filter below overlap the top of the list: with c.top at 0 they span 60 to
    // 296 and 60 to 150.
    l.searchRect = { c.left, header_bottom, c.right, header_bottom + kSearchHeight };
    l.filterRect = { c.left, header_bottom, c.right, header_bottom + kFilterHeight };
    l.tabStripRect = { c.left, strip_top, c.right, c.bottom };
    // Read once per layout, so the rectangles keep this direction until the layout is computed
    // again.
    const bool mirrored = ScreensMirrored();
    for (int tab = 0; tab < TAB_COUNT; ++tab)
        l.tabRect[tab] = TabCellRect(c, tab, mirrored);
    // Right to left the header's buttons change sides too.
    if (mirrored)
        std::swap(l.leftButtonRect, l.rightButtonRect);
    return l;
}
