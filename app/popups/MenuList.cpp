// Menu entries and menu lists.
#include "popups/MenuList.h"

#include "MUtils/Text.h"

// Builds entries by value, with the text cut to the entry's own buffer, and answers the two flag
// questions only after a range check, so At is not reached with a bad index.
MENU_STRUCT MenuList::MakeEntry(int menuId, int itemId, LPCWSTR text, bool enabled, bool hasSubmenu)
{
    MENU_STRUCT entry {};
    entry.menuId = menuId;
    entry.itemId = itemId;
    CopyText(entry.itemText, MENU_TEXT_SIZE, text);
    entry.itemEnabled = enabled ? 1 : 0;
    entry.hasSubmenu = hasSubmenu ? 1 : 0;
    return entry;
}

bool MenuList::IsEnabled(int index) const { return index >= 0 && index < Count() && At(index).itemEnabled != 0; }

bool MenuList::HasSubmenu(int index) const { return index >= 0 && index < Count() && At(index).hasSubmenu != 0; }
