// The card's calls list on the list-control template: the calls whose stored name is exactly the
// card's contact name, every kind, among the newest records the log gives.
#include "card/ListCCardCallsCtrl.h"

#include "MUtils/TimeText.h"
#include "calls/CallLog.h"
#include "calls/CallRows.h"
#include "card/ContactCardForm.h"

#include <vector>

namespace {

// Exactly the same text, case included: a call stored under the same words in another order or
// case belongs to someone else. (Plain equality is what a zero of lstrcmpW means, without a
// collation per record.)
bool same_name(LPCWSTR a, LPCWSTR b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

TOUCH_ITEM make_row(const ListControl& control, const CallLogEntry& entry)
{
    TOUCH_ITEM row {};
    row.id = -1;
    // The page keeps no record identifier: it deletes nothing, and a note is never shown here.
    row.image = CallKindIcon(control.skin, CallKindFromCode(entry.typeCode), false);
    WCHAR day[CALL_TEXT_SIZE];
    FormatCallDayAndTime(entry.startTime, control.language, day, row.rightText);
    CopyText(row.text, day);
    CopyText(row.subText, entry.number);
    FormatDuration(row.subRightText, CALL_TEXT_SIZE, entry.startTime, entry.endTime);
    SetCallRowLook(row);
    return row;
}

void reload(ListControl& control, LPARAM)
{
    LPCWSTR name = GetCardName();
    // The log is read whole before the rows change, so a log that cannot be opened keeps them.
    std::vector<CallRow> rows;
    bool read = ReadCallLog([&](const CallLogEntry& entry) {
        if (entry.name && same_name(entry.name, name))
            rows.push_back({ make_row(control, entry), entry.number ? entry.number : u"" });
    });
    if (read)
        ReplaceCallRows(*control.List(), rows);
}

} // namespace

ListControl g_listCCardCalls(LIST_CONTROLS[LIST_CCARD_CALLS_CTRL], ListControlHooks { nullptr, nullptr, reload, nullptr, nullptr });
