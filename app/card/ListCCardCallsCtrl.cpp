// The card's calls list on the list-control template: the calls of the card's contact (stored
// under its very name, or made with one of its numbers under no contact's name), every kind,
// among the newest records the log gives.
#include "card/ListCCardCallsCtrl.h"

#include "MUtils/TimeText.h"
#include "calls/CallContact.h"
#include "calls/CallLog.h"
#include "calls/CallRows.h"
#include "card/ContactCardForm.h"
#include "contacts/ContactOps.h"

#include <vector>

namespace {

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
    std::vector<std::u16string> numbers;
    GetContactNumbers(GetCardContactId(), numbers); // none: only the calls stored under its name
    CallsOfContact calls(GetCardName(), std::move(numbers));
    // The log is read whole before the rows change, so a log that cannot be opened keeps them.
    std::vector<CallRow> rows;
    bool read = ReadCallLog([&](const CallLogEntry& entry) {
        if (calls.Includes(entry.name, entry.number))
            rows.push_back({ make_row(control, entry), entry.number ? entry.number : u"" });
    });
    if (read)
        ReplaceCallRows(*control.List(), rows);
}

} // namespace

ListControl g_listCCardCalls(LIST_CONTROLS[LIST_CCARD_CALLS_CTRL],
                             ListControlHooks { nullptr, nullptr, reload, nullptr, nullptr });
