// The main window: header band with title and buttons, the list area, the tab strip and the
// popups over the list area. Owns the settings, the skin and the language strings.
#pragma once

#include "common/App.h"
#include "config/AppSettings.h"
#include "config/LanguageStrings.h"
#include "config/SkinResources.h"
#include "popups/MenuList.h"
#include "shell/Tabs.h"

#include <platform/shell.h>

LRESULT CALLBACK MainFormWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Registers class MainForm for `instance`; 0 when that fails.
ATOM RegisterMainFormClass(HINSTANCE instance);

// The main window's menu bar (null when it has none).
HWND GetMainMenuBar();
// Keeps the call-count notification, closed when the main window is destroyed.
void SetCallCountNotification(HREGNOTIFY notification);
// The calls filter and the category row the lists are loaded with.
int GetCallFilter();
int GetCurrentCategory();
// The child list controls (null while a control does not exist).
HWND GetListContacts();
HWND GetListSim();
HWND GetListFavorites();
HWND GetListCalls();
HWND GetListCategories();

// Switches the visible tab (a TabIndex; another value changes neither captions nor lists) and
// closes the popups.
void SelectTab(int tab);
int GetCurrentTab();
void ShowContactSearch(bool show);
void ShowCategories(bool show);
void ShowCallsFilter(bool show);
// Reloads the contact lists from one read of the store, a piece at a time (ContactsReload.h);
// once the rows are made: reloads the categories, marks the current one again (row 0 when it is
// gone) and posts the contacts reload under its restriction and the favourites reload. A reload
// asked for while one runs follows it.
void ReloadContacts();
// MSG_RELOAD_STEP: the reload's next piece.
void ContinueReloadContacts(WPARAM what);

// Opens `menu` (kept unchanged while open) over a new dimmed picture of the client area.
void OpenMenu(const MenuList& menu);
// Opens `menu` over the picture of the menu before it.
void OpenSubmenu(const MenuList& menu);
// Opens a message box (no icon) over the menu picture; the answer comes as MSG_MSGBOX_RESULT.
void ShowMessageBox(int boxId, int buttons, LPCWSTR caption, LPCWSTR text);
// Paints the main form and takes its dimmed picture, for a box that no menu opened before it.
void CaptureMainFormForBox();
