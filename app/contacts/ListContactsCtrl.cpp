// The contacts list: rows from the store, and the commands on the selected or the checked rows.
#include "contacts/ListContactsCtrl.h"

#include "config/AppSettings.h"
#include "contacts/ContactOps.h"
#include "contacts/ContactRows.h"
#include "contacts/Favorites.h"
#include "shell/Messages.h"
#include "sim/SimPhonebook.h"
#include "touchlist/TouchList.h"

#include <vector>

using vq::touchlist::repaint;

namespace {

vq::contacts::RowPictures g_pictures;

void before_paint(ListControl& control) { vq::contacts::show_row_pictures(control, g_pictures); }

void reload(ListControl& control, LPARAM lParam)
{
    const AppSettings* s = control.settings;
    vq::contacts::RowOptions options { s ? s->nameFormat : 0, s && s->showContactsImages,
                                       s && s->showContactsSingleLine };
    vq::contacts::reload_contact_rows(control, reinterpret_cast<LPCWSTR>(lParam), options, g_pictures);
}

// Runs `step` on the item of every checked row that still has a contact, in one session.
template <class Step>
LRESULT for_checked_items(const TouchList& list, Step step)
{
    if (list.GetCount() < 1 || list.GetCheckedCount() < 1)
        return 0;
    PoomSession session;
    if (FAILED(session.Open(nullptr, nullptr)))
        return 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        TOUCH_ITEM row = list.GetItem(i);
        if (row.id == NO_CONTACT || !row.checked)
            continue;
        IContact* contact = nullptr;
        if (FAILED(session.app->GetItemFromOid(static_cast<CEOID>(row.id), &contact)) || !contact)
            continue;
        IItem* item = nullptr;
        if (SUCCEEDED(contact->QueryInterface(&item)) && item) {
            step(item);
            item->Release();
        }
        contact->Release();
    }
    return 1;
}

LRESULT save_checked_to_sim(const TouchList& list)
{
    if (list.GetCount() < 1 || list.GetCheckedCount() < 1)
        return 0;
    std::vector<TOUCH_ITEM> rows;
    for (int i = 0; i < list.GetCount(); ++i) {
        TOUCH_ITEM row = list.GetItem(i);
        if (row.id != NO_CONTACT && row.checked)
            rows.push_back(row);
    }
    std::vector<LPCWSTR> names, numbers;
    for (const TOUCH_ITEM& row : rows) {
        names.push_back(row.text);
        numbers.push_back(row.subText);
    }
    return SUCCEEDED(AddSimEntries(names.data(), numbers.data(), rows.size())) ? 1 : 0;
}

bool command(ListControl& control, WPARAM id, LPARAM, LRESULT& result)
{
    TouchList& list = *control.List();
    const TOUCH_ITEM selected = list.GetSelectedItem();
    switch (id) {
    case CMD_MULTISELECT_OFF:
        list.SetSelectionMode(0);
        list.SetAllChecked(0);
        repaint(control.hwnd);
        return false;
    case CMD_MULTISELECT_ON:
        list.SetSelectionMode(1);
        return false;
    case CMD_CHECK_ALL:
        list.SetSelectionMode(1);
        list.SetAllChecked(1);
        repaint(control.hwnd);
        return false;
    case CMD_DELETE_SELECTED:
        result = selected.id != NO_CONTACT && SUCCEEDED(DeleteContact(nullptr, nullptr, selected.id));
        return true;
    case CMD_DELETE_CHECKED:
        result = for_checked_items(list, [](IItem* item) { item->Delete(); });
        return true;
    case CMD_ADD_FAVORITE_SELECTED:
        result = selected.id != NO_CONTACT &&
                 SUCCEEDED(AddContactToCategory(nullptr, nullptr, selected.id, FavoritesCategoryToFile()));
        return true;
    case CMD_ADD_FAVORITE_CHECKED: {
        LPCWSTR name = FavoritesCategoryToFile();
        result = for_checked_items(list, [name](IItem* item) {
            if (SUCCEEDED(item->AddCategory(name)))
                item->Save();
        });
        return true;
    }
    case CMD_SAVE_TO_SIM_SELECTED:
        result = selected.id != NO_CONTACT && SUCCEEDED(AddSimEntry(selected.text, selected.subText));
        return true;
    case CMD_SAVE_TO_SIM_CHECKED:
        result = save_checked_to_sim(list);
        return true;
    }
    return false;
}

} // namespace

ListControl g_listContacts(LIST_CONTROLS[LIST_CONTACTS_CTRL], ListControlHooks { nullptr, nullptr, reload, command, nullptr, before_paint });

LRESULT CALLBACK ListContactsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return vq::contacts::contact_list_proc<g_listContacts, g_pictures>(hwnd, msg, wParam, lParam);
}
