// The records a question asked about, taken from a list's rows when it was asked: what a Yes
// acts on, however the list has changed since (a reload, a row selected or checked anew).
#pragma once

#include "touchlist/TouchList.h"

#include <string>
#include <vector>

// One row's record: its identifiers (a contact's object id or a SIM position in `id`, a call's
// record id in `auxId`), the text the row showed and its whole value (TouchList::GetValue), which
// a SIM position must still hold for its entry to be the one asked about.
struct BoundRecord {
    std::int32_t id;
    std::int32_t auxId;
    std::u16string text;
    std::u16string value;
};

struct RecordSet {
    std::vector<BoundRecord> records;
    // Set by the command that acted on them: how many were not there any more (deleted, or a
    // SIM position that holds another entry now) and were left alone.
    int gone = 0;
};

BoundRecord BindRow(const TouchList& list, int index);
// The selected row's record; none when no row is selected.
RecordSet SelectedRecords(const TouchList& list);
// The records of the checked rows, in row order.
RecordSet CheckedRecords(const TouchList& list);
// The records of every row, in row order.
RecordSet AllRecords(const TouchList& list);

// The set a command's lParam names (the records its question asked about), or `now`, the rows as
// they are when the command runs, for an lParam of 0.
inline RecordSet& CommandRecords(LPARAM lParam, RecordSet& now)
{
    return lParam ? *reinterpret_cast<RecordSet*>(lParam) : now;
}
