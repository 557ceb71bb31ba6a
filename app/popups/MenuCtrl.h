// The program's skinned popup menu: a full-screen window over a dimmed picture of the screen,
// its entries a finger-scrolled list at the bottom; the chosen entry is posted to the owner.
#pragma once

#include "popups/MenuList.h"
#include "touchlist/TouchList.h"

class AppSettings;
class LanguageStrings;
class SkinResources;

constexpr WCHAR MENU_CTRL_CLASS[] = u"MenuCtrl";

// Registers class MenuCtrl once, keeping the configuration objects for its windows.
ATOM RegisterMenuCtrl(SkinResources* skin, AppSettings* settings, LanguageStrings* language);
// Opens `menu` (which must stay unchanged while the menu is open) over `background` (borrowed).
// The choice arrives at `owner` as MSG_MENU_RESULT. Null when the window cannot be made.
HWND ShowPopupMenu(HWND owner, const MenuList* menu, HBITMAP background);

namespace vq::popups {

struct MenuLayout {
    int rows;  // rows in view; the rest are reached by scrolling
    RECT list; // 440 wide, centred, at the bottom
    RECT band; // the skin image above the list
};
MenuLayout menu_layout(const RECT& client, int entries);

TouchListStyle menu_style(const SkinResources& skin);
// The row that shows entry `index` of `menu`.
TOUCH_ITEM menu_row(const MenuList& menu, int index, const SkinResources& skin);

} // namespace vq::popups
