// The main form's tabs: what each tab is, one row per tab (Tabs.cpp), and where its cell lies on
// the tab strip. A new tab is its name below and its row.
#pragma once

#include "config/LanguageStrings.h"
#include "config/SkinResources.h"
#include "touchlist/ListControl.h"

#include <platform/win.h>

#include <span>

class MenuList;
struct MainFormState;

// The tabs in the strip's order: the index MSG_SELECT_TAB, the command line and the restart name.
enum TabIndex : int { TAB_CONTACTS, TAB_SIM, TAB_FAVORITES, TAB_CALLS, TAB_COUNT };

// The strip along the bottom of the main form's client area and its cells, in device pixels.
constexpr int TAB_STRIP_HEIGHT = 80;
constexpr int TAB_CELL_WIDTH = 120;

// The cell of `tab` in the strip of `client`: from the client's left edge at x 0, or, on mirrored
// screens, the same cell reflected within the client (the first tab rightmost).
constexpr RECT TabCellRect(const RECT& client, int tab, bool mirrored)
{
    const LONG left = TAB_CELL_WIDTH * tab, right = left + TAB_CELL_WIDTH;
    const LONG sum = client.left + client.right;
    return mirrored ? RECT { sum - right, client.bottom - TAB_STRIP_HEIGHT, sum - left, client.bottom }
                    : RECT { left, client.bottom - TAB_STRIP_HEIGHT, right, client.bottom };
}

// One entry of a tab's popup menu.
struct TabMenuRow {
    WORD itemId;
    LangKey text;
    bool opensSubmenu = false; // carries the submenu marker
};

// What one tab is. The hooks are what a row cannot hold; each may be null where its comment says.
struct TabDef {
    LPCWSTR commandSwitch; // the command-line switch that opens the program on it
    // Its list: where the form keeps the window, the list's row of the list table (its empty
    // text, whether typed letters jump in it), and its class's registration and creation.
    HWND MainFormState::*list;
    ListControlIndex listControl;
    ATOM (*registerList)(SkinResources* skin, AppSettings* settings, LanguageStrings* language, HCURSOR busyCursor);
    HWND (*createList)(HWND parent, int show, int x, int y, int width, int height);
    SkinBitmap cellArt, currentCellArt; // its cell in the strip, when another tab is shown and when it is
    LangKey leftKey, rightKey;          // the soft keys' captions
    unsigned headerButtons;             // bit b set: HeaderButton b is in the header
    LangKey title;                      // the header's title, unless `titleOf` is set
    bool (*titleOf)(MainFormState& form, WCHAR (&title)[128]); // false: no title
    void (*leftSoftKey)(MainFormState& form);
    // The right soft key's menu (its identifier, where the form keeps it, its entries), the
    // submenu one of its entries opens (none: null and empty), and what its entries do.
    WORD menuId;
    MenuList MainFormState::*menu;
    std::span<const TabMenuRow> menuRows;
    MenuList MainFormState::*submenu;
    std::span<const TabMenuRow> submenuRows;
    void (*menuCommand)(MainFormState& form, WORD item);
    void (*selected)();   // first thing when the tab is selected; null for nothing
    bool hidesListsFirst; // its list is shown after the others are hidden, not before
};

extern const TabDef TABS[TAB_COUNT];

// The row of `tab`; null for an index that is no tab.
const TabDef* FindTab(int tab);
