// The main form's child controls: registered with the configuration objects and created hidden,
// in the order that puts the popups above the tabs' lists.
#include "calls/CallsFilterCtrl.h"
#include "contacts/ContactSearchCtrl.h"
#include "contacts/ListCategoriesCtrl.h"
#include "shell/MainFormState.h"
#include "shell/WinMain.h"

namespace {

// Registers and creates one list control hidden at `area`; null when its window cannot be made.
HWND make_list(MainFormState& form, decltype(TabDef::registerList) register_list, decltype(TabDef::createList) create,
               const RECT& area)
{
    register_list(form.skin.get(), form.settings.get(), form.language.get(), GetBusyCursor());
    return create(form.window, SW_HIDE, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

} // namespace

void create_main_children(MainFormState& form)
{
    // The layout is still empty here; the first WM_SIZE places every child.
    const MainFormLayout& l = form.layout;
    for (const TabDef& tab : TABS)
        form.*tab.list = make_list(form, tab.registerList, tab.createList, l.listRect);

    ContactSearch::Register(form.skin.get(), form.language.get());
    const RECT& s = l.searchRect;
    form.contactSearch = ContactSearch::Create(form.window, SW_HIDE, s.left, s.top, s.right - s.left, s.bottom - s.top);

    CallsFilterCtrl::Register(form.skin.get(), form.settings.get(), form.language.get());
    const RECT& f = l.filterRect;
    form.callsFilter = CallsFilterCtrl::Create(form.window, SW_HIDE, f.left, f.top, f.right - f.left, f.bottom - f.top);

    form.listCategories = make_list(form, ListCategories::Register, ListCategories::Create, l.listRect);
}
