// What the main form shows: the tab with its list and soft keys, the popups over the list area (the search strip and the categories list never open together), and the reload of the
// contact lists under the category in force.
#include "MUtils/SoftKey.h"
#include "common/Messages.h"
#include "contacts/ContactsReload.h"
#include "contacts/ListCategoriesCtrl.h"
#include "shell/MainForm.h"
#include "shell/MainFormState.h"

namespace {

// FALSE skips erasing, as paint_main_form fills the whole client area itself.
void repaint(const MainFormState& form) { InvalidateRect(form.window, nullptr, FALSE); }

// Accepts null, which is what a control that could not be created leaves in the form. UpdateWindow
// makes the child paint at once instead of waiting for the message loop.
void show_child(HWND child, bool show)
{
    if (!child)
        return;
    ShowWindow(child, show ? SW_SHOW : SW_HIDE);
    UpdateWindow(child);
}

} // namespace

void SelectTab(int tab)
{
    MainFormState& form = main_form();
    form.currentTab = tab;
    if (const TabDef* shown = FindTab(tab)) {
        if (shown->selected)
            shown->selected();
        if (form.menuBar) {
            SetSoftKey(form.menuBar, 0, form.language->Get(shown->leftKey), true);
            SetSoftKey(form.menuBar, 1, form.language->Get(shown->rightKey), true);
        }
        if (!shown->hidesListsFirst)
            show_child(form.*shown->list, true);
        for (const TabDef& other : TABS)
            if (&other != shown)
                show_child(form.*other.list, false);
        if (shown->hidesListsFirst)
            show_child(form.*shown->list, true);
    }
    ShowContactSearch(false);
    ShowCategories(false);
    ShowCallsFilter(false);
    repaint(form);
}

LRESULT on_select_tab(MainFormState& form, WPARAM how, LPARAM tab)
{
    if (how > 2)
        return DefWindowProcW(form.window, MSG_SELECT_TAB, how, tab);
    SHSipPreference(form.window, SIP_FORCEDOWN);
    if (how == 0)
        SelectTab(static_cast<int>(tab));
    else if (how == 1 && form.currentTab < TAB_COUNT - 1)
        SelectTab(form.currentTab + 1);
    else if (how == 2 && form.currentTab > 0)
        SelectTab(form.currentTab - 1);
    return 0;
}

const TabDef* current_tab(const MainFormState& form) { return FindTab(form.currentTab); }

bool has_header_button(const MainFormState& form, HeaderButton button)
{
    const TabDef* tab = current_tab(form);
    return tab && (tab->headerButtons & (1u << button));
}

// Opening closes the categories list. ShowCategories calls back here only when it opens, so the
// two functions cannot recurse without end.
void ShowContactSearch(bool show)
{
    MainFormState& form = main_form();
    form.searchShown = show;
    if (show)
        ShowCategories(false);
    show_child(form.contactSearch, show);
    repaint(form);
}

void ShowCategories(bool show)
{
    MainFormState& form = main_form();
    form.categoriesShown = show;
    if (show)
        ShowContactSearch(false);
    show_child(form.listCategories, show);
    repaint(form);
}

// Leaves the other two popups alone, unlike the pair above.
void ShowCallsFilter(bool show)
{
    MainFormState& form = main_form();
    form.filterShown = show;
    show_child(form.callsFilter, show);
    repaint(form);
}

namespace {

// The lists' reloads once their rows are made: the categories first, the category in force found
// again and marked, then the contacts under its restriction and the favourites.
void send_contacts_reloads()
{
    MainFormState& form = main_form();
    // The category chosen is its name (rows 0 and 1 are the fixed choices): another program's
    // change can put a category before it, or take it away (which leaves All Contacts).
    const std::u16string chosen = form.currentCategory > 1 ? ListCategories::GetItem(form.currentCategory).text : u"";
    SendMessageW(form.listCategories, WM_COMMAND, CMD_RELOAD, 0);
    if (!chosen.empty()) {
        int found = 0;
        for (int i = 2; i < ListCategories::GetCount() && !found; ++i)
            if (ListCategories::GetItem(i).text == chosen)
                found = i;
        form.currentCategory = found;
    }
    if (ListCategories::GetItem(form.currentCategory).id == -1)
        form.currentCategory = 0;
    form.contactsRestriction = ListCategories::GetValue(form.currentCategory);
    PostMessageW(form.listCategories, WM_COMMAND, CMD_SET_CATEGORY, form.currentCategory);
    LPARAM restriction = form.contactsRestriction.empty() ? 0
                                                          : reinterpret_cast<LPARAM>(form.contactsRestriction.c_str());
    PostMessageW(form.listContacts, WM_COMMAND, CMD_RELOAD, restriction);
    PostMessageW(form.listFavorites, WM_COMMAND, CMD_RELOAD, 0);
    repaint(form);
}

vq::contacts::ReloadDriver reload_driver()
{
    return vq::contacts::ReloadDriver { main_form().window, GetCurrentCategory, send_contacts_reloads };
}

} // namespace

void ReloadContacts() { vq::contacts::RequestContactsReload(reload_driver()); }

void ContinueReloadContacts(WPARAM what) { vq::contacts::ContinueContactsReload(reload_driver(), what); }
