// The category chooser of the contacts tab: all contacts, contacts without a category, then the
// store's categories but the favourites one; each row's subText is its restriction.
#pragma once

#include "touchlist/ListAccess.h"

#include <string>

extern ListControl g_listCategories;

// ListCategories::Register, Create, GetCount, GetSelectedItem, GetItem.
struct ListCategories : ListFunctions<g_listCategories, ListControlProc<g_listCategories>> {
    // Created in multi-selection, so the category in force shows its check mark.
    static HWND Create(HWND parent, int show, int x, int y, int width, int height);
};

// The restriction of the category in force, now row `row`, once the list is made again from the
// folder's category list `list` (null: none was read): the fixed rows stay, another category is
// found by its name; empty for all contacts, and for a category the new list does not have.
std::u16string CategoryRestrictionAfterReload(const std::u16string* list, int row);
