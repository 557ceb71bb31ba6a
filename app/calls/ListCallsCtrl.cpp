// The calls list on the list-control template: rows from the call log under a filter, a day and
// clock text per call, icons by kind and note, deletes, and activation by the caller's contact.
#include "calls/ListCallsCtrl.h"

#include "MUtils/Text.h"
#include "calls/CallContact.h"
#include "calls/CallLog.h"
#include "calls/CallRows.h"
#include "common/Messages.h"
#include "contacts/ContactOps.h"
#include "touchlist/ListAccess.h"
#include "touchlist/RecordSet.h"

#include <iterator>
#include <vector>

namespace {

// The filter of the last reload.
int g_filter = CALLS_ALL;

// The empty text of each filter index; any other index shows none.
constexpr LangKey kEmptyTexts[] = { lng_list_nocallstodisplay, lng_list_nomissedcallstodisplay,
                                    lng_list_nooutgoingcallstodisplay, lng_list_noincomingcallstodisplay };

TOUCH_ITEM make_row(const ListControl& control, const CallLogEntry& entry, CallKind kind)
{
    TOUCH_ITEM row {};
    row.id = -1;
    row.auxId = static_cast<std::int32_t>(entry.oid);
    bool note = kind != CallKind::Other && entry.notePath;
    row.image = CallKindIcon(control.skin, kind, note);
    if (entry.name)
        CopyText(row.text, entry.name);
    else if (control.language)
        CopyText(row.text, control.language->Get(lng_list_calls_unknownpeople));
    CopyText(row.subText, entry.number);
    FormatCallDayAndTime(entry.startTime, control.language, row.rightText, row.subRightText);
    if (note) {
        CopyText(row.path, entry.notePath);
        row.userFlag = 1;
    }
    SetCallRowLook(row);
    return row;
}

void reload(ListControl& control, LPARAM filter)
{
    control.emptyText = filter >= 0 && filter < LPARAM(std::size(kEmptyTexts)) ? kEmptyTexts[filter] : NO_EMPTY_TEXT;
    g_filter = static_cast<int>(filter);
    // The calls are read whole before the rows change, so a log that cannot be opened keeps them.
    std::vector<CallRow> rows;
    bool read = ReadCallsOfFilter(g_filter, [&](const CallLogEntry& entry) {
        CallKind kind = CallKindFromCode(entry.typeCode);
        rows.push_back({ make_row(control, entry, kind), entry.number ? entry.number : u"" });
    });
    if (read)
        ReplaceCallRows(*control.List(), rows);
}

// Deletes the call records of `records`, counting in `gone` those no longer in the log.
HRESULT delete_calls(RecordSet& records)
{
    std::vector<CEOID> oids;
    for (const BoundRecord& record : records.records)
        oids.push_back(static_cast<CEOID>(record.auxId));
    return DeleteCallRecords(oids, &records.gone);
}

bool command(ListControl& control, WPARAM id, LPARAM lParam, LRESULT& result)
{
    const TouchList& list = *control.List();
    RecordSet now;
    switch (id) {
    case CMD_DELETE_SELECTED: {
        if (!lParam)
            now = SelectedRecords(list);
        RecordSet& records = CommandRecords(lParam, now);
        // No selection names no record, which the log refuses.
        result = records.records.size() == 1 && delete_calls(records) == S_OK && records.gone == 0;
        return true;
    }
    case CMD_DELETE_ALL:
        if (!lParam)
            now = CallRecordsOfFilter(g_filter);
        result = delete_calls(CommandRecords(lParam, now)) == S_OK;
        return true;
    }
    return false;
}

// A call row opens the card of the caller's contact, when there is one.
bool resolve_tap(ListControl& control, const TOUCH_ITEM& row, LPARAM& lParam)
{
    const TouchList& list = *control.List();
    long contact = NO_CONTACT;
    if (FAILED(FindCallContact(row.text, list.GetValue(list.GetSelectedIndex()).c_str(), &contact)) ||
        contact == NO_CONTACT)
        return false;
    lParam = static_cast<LPARAM>(contact);
    return true;
}

// The calls are those of a filter.
std::u16string content_of(LPARAM filter) { return DecimalText(filter); }

constexpr ListControlHooks kHooks { nullptr, nullptr, reload, command, resolve_tap, nullptr, content_of };

} // namespace

ListControl g_listCalls(LIST_CONTROLS[LIST_CALLS_CTRL], kHooks);

RecordSet CallRecordsOfFilter(int filter)
{
    std::vector<CEOID> oids;
    RecordSet records;
    if (ReadCallIdsOfFilter(filter, oids))
        for (CEOID oid : oids)
            records.records.push_back(BoundRecord { -1, static_cast<std::int32_t>(oid), {}, {} });
    return records;
}
