// Lines of a headless script as a user's fingers and keys make them, each named for what it
// touches; screen_places.h says where that is. Each step waits until the program is idle.
#pragma once

#include "screen_places.h"

#include "calls/CallLog.h"
#include "common/Messages.h"
#include "shell/Tabs.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace vq::test {

// "X Y" of a point of the screen, for the script's tap, press, move and release lines.
inline std::string point_text(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
// A tap at a point of the screen that no layout names.
inline std::string tap_at(int x, int y) { return "tap " + point_text({ x, y }) + "\nidle\n"; }
// A tap in the middle of `place` (a place of screen_places.h).
inline std::string tap(const RECT& place) { return "tap " + point_text(middle_of(place)) + "\nidle\n"; }

inline std::string keys(const std::string& name, int times = 1)
{
    std::string script;
    for (int i = 0; i < times; ++i)
        script += "key " + name + "\n";
    return script + "idle\n";
}
inline const std::string kLeftSoftKey = "softkey left\nidle\n";
inline const std::string kRightSoftKey = "softkey right\nidle\n"; // on the main form: the tab's menu

// The main form: a tab's cell in the strip, a row of the view of its list, a header button, a
// cell of the letter panel (the language's letters in order), a button of the calls filter.
inline std::string tab(int tab) { return tap(tab_cell(tab)); }
inline std::string list_row(int k) { return tap(list_row_place(k)); }
inline std::string header_button(HeaderButton button) { return tap(header_button_place(button)); }
inline std::string letter(int index) { return tap(letter_cell(index)); }
inline std::string filter(CallFilter filter) { return tap(filter_button_place(filter)); }
// The categories list opens over the main form's list: its rows are the list's.
inline std::string category_row(int k) { return list_row(k); }

// The card: a row of its page, one of its two page tabs.
inline std::string card_row(int k) { return tap(card_row_place(k)); }
inline std::string card_tab(int tab) { return tap(card_tab_cell(tab)); }

// Row `index` of an open menu of `entries` entries; it must be one of those in view.
inline std::string menu_row(int entries, int index)
{
    EXPECT_LT(index, menu_rows_shown(entries)) << "a menu entry out of view";
    return tap(menu_row_place(entries, index));
}
// The entry `item` (IDM_...) of a tab's menu or submenu, as the tab table lists them.
struct MenuPlace {
    int entries = 0;
    int index = -1;
};
inline MenuPlace menu_place(WORD item)
{
    for (const TabDef& tab : TABS)
        for (std::span<const TabMenuRow> rows : { tab.menuRows, tab.submenuRows })
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i].itemId == item)
                    return { static_cast<int>(rows.size()), static_cast<int>(i) };
    ADD_FAILURE() << "no tab's menu holds entry " << item;
    return {};
}
inline RECT menu_entry_place(WORD item) { return menu_row_place(menu_place(item).entries, menu_place(item).index); }
inline std::string menu_entry(WORD item) { return menu_row(menu_place(item).entries, menu_place(item).index); }

// The program's message box: a tap on a button of a box of `buttons` (0 OK, 1 OK and Cancel, 2 Yes
// and No), or the answers with the keys, where the focus starts on the second button.
inline std::string box_button(int buttons, int which) { return tap(box_button_place(buttons, which)); }
inline const std::string kYes = keys("Left") + keys("Enter");
inline const std::string kNo = keys("Enter");

} // namespace vq::test
