// The main form's layout table: fixed device-pixel bands for a 480-pixel-wide screen.
#include "MUtils/Mirror.h"
#include "shell/MainFormState.h"
#include "shell/Messages.h"

#include <utility>

namespace {

constexpr int kHeaderHeight = 60;
constexpr int kHeaderButtonWidth = 60;
constexpr int kTabStripHeight = 80;
constexpr int kTabWidth = 120;
constexpr int kSearchHeight = 236;
constexpr int kFilterHeight = 90;

} // namespace

const HeaderButtonPlace header_buttons[HEADER_BUTTON_COUNT] = {
    { &MainFormLayout::rightButtonRect, 1u << TAB_CONTACTS | 1u << TAB_SIM }, // search
    { &MainFormLayout::rightButtonRect, 1u << TAB_CALLS },                    // calls filter
    { &MainFormLayout::leftButtonRect, 1u << TAB_CONTACTS },                  // new contact
    { &MainFormLayout::titleRect, 1u << TAB_CONTACTS },                       // categories
    { &MainFormLayout::leftButtonRect, 1u << TAB_SIM },                       // new SIM entry
};

MainFormLayout compute_layout(const RECT& c)
{
    MainFormLayout l {};
    l.client = c;
    const LONG header_bottom = c.top + kHeaderHeight;
    const LONG strip_top = c.bottom - kTabStripHeight;
    l.headerRect = { c.left, c.top, c.right, header_bottom };
    l.leftButtonRect = { c.left, c.top, c.left + kHeaderButtonWidth, header_bottom };
    l.rightButtonRect = { c.right - kHeaderButtonWidth, c.top, c.right, header_bottom };
    l.titleRect = { c.left + kHeaderButtonWidth, c.top, c.right - kHeaderButtonWidth, header_bottom };
    l.listRect = { c.left, header_bottom, c.right, strip_top };
    l.searchRect = { c.left, header_bottom, c.right, header_bottom + kSearchHeight };
    l.filterRect = { c.left, header_bottom, c.right, header_bottom + kFilterHeight };
    l.tabStripRect = { c.left, strip_top, c.right, c.bottom };
    for (int i = 0; i < 4; ++i)
        l.tabRect[i] = { kTabWidth * i, strip_top, kTabWidth * i + kTabWidth, c.bottom };
    if (ScreensMirrored()) {
        // Right to left: the header's buttons change sides and the first tab is the rightmost.
        std::swap(l.leftButtonRect, l.rightButtonRect);
        for (RECT& tab : l.tabRect)
            tab = MirroredRect(tab, c);
    }
    return l;
}
