// The SIM list on the list-control template: its rows come from the card's phonebook read
// location by location; its commands delete entries and copy them into the contact store.
#include "sim/ListSimCtrl.h"

#include "common/Messages.h"
#include "contacts/ContactOps.h"
#include "simcard/SimPhonebook.h"
#include "touchlist/ListAccess.h"
#include "touchlist/RecordSet.h"
#include "touchlist/SelectionCommands.h"

#include <platform/sim.h>

#include <cstdint>
#include <cstdio>

namespace {

// One SIM session for the length of a scope; ok() is false when the card could not be opened.
class SimSession {
public:
    SimSession()
    {
        m_result = SimInitialize(0, nullptr, 0, &m_sim);
        if (FAILED(m_result))
            m_sim = nullptr;
    }
    ~SimSession() { SimDeinitialize(m_sim); }
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;
    bool ok() const { return m_sim != nullptr; }
    // No card in the phone, as opposed to a card that cannot be read.
    bool no_card() const { return m_result == SIM_E_NOSIM; }
    HSIM get() const { return m_sim; }

private:
    HSIM m_sim = nullptr;
    HRESULT m_result = E_FAIL;
};

ListSimCtrl::SaveContactFn g_saveContact = SaveNewContact;

TOUCH_ITEM make_row(DWORD location, const SIMPHONEBOOKENTRY& entry)
{
    TOUCH_ITEM row {};
    row.id = static_cast<std::int32_t>(location);
    CopyText(row.text, entry.lpszText);
    CopyText(row.subText, entry.lpszAddress);
    char digits[4];
    std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(location)); // cut to 3 digits
    for (int i = 0; i < 4; ++i)
        row.subRightText[i] = static_cast<WCHAR>(digits[i]);
    row.layout = LAYOUT_TWO_LINES_RIGHT;
    row.imageKind = 1;
    row.tag = 1;
    row.enabled = 1;
    return row;
}

void reload(ListControl& control, LPARAM)
{
    SimSession sim;
    if (sim.no_card()) {
        // The entries of a card taken out of the phone are not there to call, copy or delete.
        control.List()->Clear();
        return;
    }
    if (!sim.ok())
        return; // a card that cannot be read: the rows shown stay
    SIMCAPS caps {};
    caps.cbSize = sizeof(SIMCAPS);
    if (FAILED(SimGetDevCaps(sim.get(), SIM_CAPSTYPE_PBINDEXRANGE, &caps)))
        return;
    TouchList& list = *control.List();
    list.Clear();
    // A wider counter, so a range ending at the largest DWORD still ends.
    for (std::uint64_t location = caps.dwMinPBIndex; location <= caps.dwMaxPBIndex; ++location) {
        SIMPHONEBOOKENTRY entry {};
        entry.cbSize = sizeof(SIMPHONEBOOKENTRY);
        if (SUCCEEDED(SimReadPhonebookEntry(sim.get(), SIM_PBSTORAGE_SIM, static_cast<DWORD>(location), &entry)))
            list.AddItem(make_row(static_cast<DWORD>(location), entry), entry.lpszAddress);
    }
}

// True when the card's entry at the record's position is still the one its row showed.
bool holds_entry(const SimSession& sim, const BoundRecord& record)
{
    SIMPHONEBOOKENTRY entry {};
    entry.cbSize = sizeof(SIMPHONEBOOKENTRY);
    if (FAILED(SimReadPhonebookEntry(sim.get(), SIM_PBSTORAGE_SIM, static_cast<DWORD>(record.id), &entry)))
        return false;
    const TOUCH_ITEM now = make_row(static_cast<DWORD>(record.id), entry);
    return record.text == now.text && record.value == entry.lpszAddress;
}

// Deletes the entry at each position of `records` that still holds the entry asked about; a
// position that holds another one now, or none, is left alone and counted in `gone`. The number
// deleted, or -1 when the card cannot be opened.
int delete_entries(RecordSet& records)
{
    SimSession sim;
    if (!sim.ok())
        return -1;
    int deleted = 0;
    for (const BoundRecord& record : records.records) {
        if (record.id == -1)
            continue;
        if (!holds_entry(sim, record))
            ++records.gone;
        else if (SUCCEEDED(SimDeletePhonebookEntry(sim.get(), SIM_PBSTORAGE_SIM, static_cast<DWORD>(record.id))))
            ++deleted;
    }
    return deleted;
}

bool save_checked(const TouchList& list)
{
    RecordSet checked = CheckedRecords(list);
    for (const BoundRecord& entry : checked.records)
        if (entry.id != -1)
            g_saveContact(entry.text.c_str(), entry.value.c_str());
    return !checked.records.empty();
}

bool command(ListControl& control, WPARAM id, LPARAM lParam, LRESULT& result)
{
    if (HandleSelectionCommand(control, id))
        return false; // the default window procedure's result, as for the template's own commands
    const TouchList& list = *control.List();
    TOUCH_ITEM selected = list.GetSelectedItem();
    bool ok = false;
    switch (id) {
    case CMD_DELETE_SELECTED: {
        RecordSet now = lParam ? RecordSet {} : SelectedRecords(list);
        RecordSet& records = CommandRecords(lParam, now);
        ok = records.records.size() == 1 && delete_entries(records) == 1;
        break;
    }
    case CMD_DELETE_CHECKED: {
        RecordSet now = lParam ? RecordSet {} : CheckedRecords(list);
        RecordSet& records = CommandRecords(lParam, now);
        ok = !records.records.empty() && delete_entries(records) >= 0;
        break;
    }
    case CMD_SAVE_TO_CONTACTS_SELECTED:
        ok = selected.id != -1 &&
             SUCCEEDED(g_saveContact(selected.text, list.GetValue(list.GetSelectedIndex()).c_str()));
        break;
    case CMD_SAVE_TO_CONTACTS_CHECKED:
        ok = save_checked(list);
        break;
    default:
        return false;
    }
    result = ok ? 1 : 0;
    return true;
}

constexpr ListControlHooks kHooks { nullptr, nullptr, reload, command, nullptr };

} // namespace

ListControl g_listSim(LIST_CONTROLS[LIST_SIM_CTRL], kHooks);

void ListSimCtrl::SetContactSaver(SaveContactFn save) { g_saveContact = save ? save : SaveNewContact; }
