// The contacts list: rows from the store, and the commands on the selected or the checked rows.
#include "contacts/ListContactsCtrl.h"

#include "common/Messages.h"
#include "config/AppSettings.h"
#include "contacts/ContactOps.h"
#include "contacts/ContactRows.h"
#include "contacts/Favorites.h"
#include "contacts/StoreRefs.h"
#include "simcard/SimPhonebook.h"
#include "touchlist/RecordSet.h"

#include <vector>

using vq::touchlist::repaint;

namespace {

vq::contacts::RowPictures g_pictures;

void before_paint(ListControl& control) { vq::contacts::show_row_pictures(control, g_pictures); }

void reload(ListControl& control, LPARAM lParam)
{
    vq::contacts::reload_contact_rows(control, reinterpret_cast<LPCWSTR>(lParam), ContactsRowOptions(), g_pictures);
}

// Runs `step` on the item of every contact of `records`, in one session, counting in `gone` those
// no longer in the store; the number of items `step` succeeded on, or -1 when the store cannot be
// opened.
template <class Step>
int for_each_contact(RecordSet& records, Step step)
{
    PoomSession session;
    if (FAILED(session.Open(nullptr, nullptr)))
        return -1;
    int done = 0;
    for (const BoundRecord& record : records.records) {
        if (record.id == NO_CONTACT)
            continue;
        Held<IContact> contact;
        HRESULT hr = session.app->GetItemFromOid(static_cast<CEOID>(record.id), &contact.p);
        if (hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND)) {
            ++records.gone;
            continue;
        }
        Held<IItem> item;
        if (SUCCEEDED(hr) && contact.p && SUCCEEDED(contact.p->QueryInterface(&item.p)) && item.p &&
            SUCCEEDED(step(item.p)))
            ++done;
    }
    return done;
}

HRESULT delete_item(IItem* item) { return item->Delete(); }

HRESULT add_favorite(IItem* item)
{
    HRESULT hr = item->AddCategory(FavoritesCategoryToFile());
    return SUCCEEDED(hr) ? item->Save() : hr;
}

// The checked rows' contacts: 1 once the store opened (whatever each one gave), 0 with nothing
// checked.
LRESULT checked_result(int done, const RecordSet& records) { return !records.records.empty() && done >= 0; }

// The rows' names and whole numbers onto the SIM card, a report of each write into `reports`
// when given.
LRESULT save_checked_to_sim(const TouchList& list, std::vector<SimWriteReport>* reports)
{
    const RecordSet checked = CheckedRecords(list);
    if (checked.records.empty())
        return 0;
    std::vector<LPCWSTR> names, numbers;
    for (const BoundRecord& row : checked.records) {
        if (row.id == NO_CONTACT)
            continue;
        names.push_back(row.text.c_str());
        numbers.push_back(row.value.c_str());
    }
    return SUCCEEDED(AddSimEntries(names.data(), numbers.data(), names.size(), reports)) ? 1 : 0;
}

bool command(ListControl& control, WPARAM id, LPARAM lParam, LRESULT& result)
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
    case CMD_DELETE_SELECTED: {
        RecordSet now = lParam ? RecordSet {} : SelectedRecords(list);
        RecordSet& records = CommandRecords(lParam, now);
        result = for_each_contact(records, delete_item) == 1 && records.records.size() == 1;
        return true;
    }
    case CMD_DELETE_CHECKED: {
        RecordSet now = lParam ? RecordSet {} : CheckedRecords(list);
        RecordSet& records = CommandRecords(lParam, now);
        result = checked_result(for_each_contact(records, delete_item), records);
        return true;
    }
    case CMD_ADD_FAVORITE_SELECTED:
        result = selected.id != NO_CONTACT &&
                 SUCCEEDED(AddContactToCategory(nullptr, nullptr, selected.id, FavoritesCategoryToFile()));
        return true;
    case CMD_ADD_FAVORITE_CHECKED: {
        RecordSet checked = CheckedRecords(list);
        result = checked_result(for_each_contact(checked, add_favorite), checked);
        return true;
    }
    case CMD_SAVE_TO_SIM_SELECTED: {
        // lParam, when not 0, takes the write's report.
        auto* reports = reinterpret_cast<std::vector<SimWriteReport>*>(lParam);
        SimWriteReport report;
        result = selected.id != NO_CONTACT &&
                 SUCCEEDED(AddSimEntry(selected.text, list.GetValue(list.GetSelectedIndex()).c_str(), &report));
        if (reports && selected.id != NO_CONTACT)
            reports->push_back(std::move(report));
        return true;
    }
    case CMD_SAVE_TO_SIM_CHECKED:
        result = save_checked_to_sim(list, reinterpret_cast<std::vector<SimWriteReport>*>(lParam));
        return true;
    }
    return false;
}

// The contacts are those of a category: its restriction.
std::u16string content_of(LPARAM lParam) { return lParam ? reinterpret_cast<LPCWSTR>(lParam) : u""; }

} // namespace

ListControl g_listContacts(LIST_CONTROLS[LIST_CONTACTS_CTRL],
                           ListControlHooks { nullptr, nullptr, reload, command, nullptr, before_paint, content_of });

vq::contacts::RowOptions ContactsRowOptions()
{
    const AppSettings* s = g_listContacts.settings;
    return { s ? s->nameFormat : 0, s && s->showContactsImages, s && s->showContactsSingleLine };
}

LRESULT CALLBACK ListContactsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The control handles WM_DESTROY first, while the row bitmaps still exist, and they are
    // deleted afterwards.
    return vq::contacts::contact_list_proc<g_listContacts, g_pictures>(hwnd, msg, wParam, lParam);
}
