// The favourites tab's list: the contacts that carry the favourites category.
#pragma once

#include "contacts/ContactRows.h"
#include "touchlist/ListAccess.h"

extern ListControl g_listFavorites;
LRESULT CALLBACK ListFavoritesProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ListFavorites::Register, Create, GetCount, GetCheckedCount, GetSelectionMode, GetSelectedItem, GetItem.
using ListFavorites = ListFunctions<g_listFavorites, ListFavoritesProc>;

// How the list's rows are made, from the settings.
vq::contacts::RowOptions FavoritesRowOptions();
