// The popup menus of the main form's tabs, built from the language texts of the moment.
#include "shell/MainFormState.h"

namespace {

void build(const MainFormState& form, MenuList& menu, WORD menuId, std::span<const TabMenuRow> rows)
{
    menu.Clear();
    for (const TabMenuRow& row : rows)
        menu.Append(MenuList::MakeEntry(menuId, row.itemId, form.language->Get(row.text), true, row.opensSubmenu));
}

} // namespace

void build_main_menus(MainFormState& form)
{
    for (const TabDef& tab : TABS) {
        build(form, form.*tab.menu, tab.menuId, tab.menuRows);
        if (tab.submenu)
            build(form, form.*tab.submenu, tab.menuId, tab.submenuRows);
    }
}
