// Lines of a headless script for the main screen, as a user's fingers and keys make them; every
// place in screen pixels (the status bar included). Each step waits until the program is idle.
#pragma once

#include "program_fixture.h"

#include <string>

namespace vq::test {

inline std::string tap(int x, int y) { return "tap " + std::to_string(x) + " " + std::to_string(y) + "\nidle\n"; }
// A tap on the tab strip's cell of tab `index`.
inline std::string tab(int index) { return tap(120 * index + 60, kStatusBar + 496); }
// A tap on row `k` of the view of the main form's list.
inline std::string list_row(int k) { return tap(240, kStatusBar + 60 + kRowHeight * k + 33); }
inline std::string keys(const std::string& name, int times = 1)
{
    std::string script;
    for (int i = 0; i < times; ++i)
        script += "key " + name + "\n";
    return script + "idle\n";
}
// The right soft key: the tab's menu.
inline const std::string kMenu = "softkey right\nidle\n";
// A tap on entry `index` of an open menu of `entries` entries: its rows end at the soft-key bar,
// and a menu of more than seven shows its first seven.
inline std::string menu_entry(int entries, int index)
{
    const int shown = entries < 7 ? entries : 7;
    return tap(240, 588 - 66 * shown + 66 * index + 33);
}
// The message box's buttons, by keys: its focus starts on the second one.
inline const std::string kYes = keys("Left") + keys("Enter");
inline const std::string kNo = keys("Enter");
// The header's button that opens the categories list (contacts tab).
inline const std::string kCategoriesButton = tap(240, kStatusBar + 30);

// Contacts menu entries: New, Edit, Delete, Add to Favorites, Save to SIM, Selected, Options,
// About, Exit; its Selected submenu: Several, All.
constexpr int kContactsMenu = 9;
enum { C_NEW, C_EDIT, C_DELETE, C_FAVORITE, C_TO_SIM, C_SELECTED, C_OPTIONS, C_ABOUT, C_EXIT };
constexpr int kSelectMenu = 2;
enum { SELECT_SEVERAL, SELECT_ALL };
// SIM menu: New, Edit, Delete, Save to Contacts, Selected, Refresh.
constexpr int kSimMenu = 6;
enum { S_NEW, S_EDIT, S_DELETE, S_TO_CONTACTS, S_SELECTED, S_REFRESH };
// Favourites menu: Edit, Remove from Favorites.
constexpr int kFavoritesMenu = 2;
enum { F_EDIT, F_REMOVE };
// Calls menu: Save to Contacts, View Note, Delete, Call, Send Text Message, Delete All Calls.
constexpr int kCallsMenu = 6;
enum { K_SAVE, K_NOTE, K_DELETE, K_CALL, K_SMS, K_DELETE_ALL };

} // namespace vq::test
