// The main form's seven child controls: registered with the configuration objects and created
// hidden, in the order that puts the three popups above the four lists.
#include "calls/CallsFilterCtrl.h"
#include "calls/ListCallsCtrl.h"
#include "contacts/ContactSearchCtrl.h"
#include "contacts/ListCategoriesCtrl.h"
#include "contacts/ListContactsCtrl.h"
#include "contacts/ListFavoritesCtrl.h"
#include "shell/MainFormState.h"
#include "shell/WinMain.h"
#include "sim/ListSimCtrl.h"

namespace {

// Registers and creates one list control hidden at `area`; null when its window cannot be made.
template <class List>
HWND make_list(MainFormState& form, const RECT& area)
{
    List::Register(form.skin.get(), form.settings.get(), form.language.get(), GetBusyCursor());
    return List::Create(form.window, SW_HIDE, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

} // namespace

void create_main_children(MainFormState& form)
{
    // The layout is still empty here; the first WM_SIZE places every child.
    const MainFormLayout& l = form.layout;
    form.listContacts = make_list<ListContacts>(form, l.listRect);
    form.listSim = make_list<ListSimCtrl>(form, l.listRect);
    form.listFavorites = make_list<ListFavorites>(form, l.listRect);
    form.listCalls = make_list<ListCallsCtrl>(form, l.listRect);

    ContactSearch::Register(form.skin.get(), form.language.get());
    const RECT& s = l.searchRect;
    form.contactSearch = ContactSearch::Create(form.window, SW_HIDE, s.left, s.top, s.right - s.left, s.bottom - s.top);

    CallsFilterCtrl::Register(form.skin.get(), form.settings.get(), form.language.get());
    const RECT& f = l.filterRect;
    form.callsFilter = CallsFilterCtrl::Create(form.window, SW_HIDE, f.left, f.top, f.right - f.left, f.bottom - f.top);

    form.listCategories = make_list<ListCategories>(form, l.listRect);
}
