// Binding rows' records.
#include "touchlist/RecordSet.h"

namespace {

// Turns rows into records that hold their own copies of the texts, so they outlast a reload of the
// list. The filtered sets walk the rows from first to last here, and the keep test sees a copy of
// the row.
template <class Keep>
RecordSet rows_where(const TouchList& list, Keep keep)
{
    RecordSet set;
    for (int i = 0; i < list.GetCount(); ++i)
        if (keep(list.GetItem(i)))
            set.records.push_back(BindRow(list, i));
    return set;
}

} // namespace

BoundRecord BindRow(const TouchList& list, int index)
{
    const TOUCH_ITEM row = list.GetItem(index);
    return BoundRecord { row.id, row.auxId, row.text, list.GetValue(index) };
}

RecordSet SelectedRecords(const TouchList& list)
{
    RecordSet set;
    // An empty list has index -1, and BindRow would turn that into a record with id -1.
    if (list.GetSelectedIndex() >= 0)
        set.records.push_back(BindRow(list, list.GetSelectedIndex()));
    return set;
}

RecordSet CheckedRecords(const TouchList& list)
{
    return rows_where(list, [](const TOUCH_ITEM& row) { return row.checked != 0; });
}

RecordSet AllRecords(const TouchList& list)
{
    return rows_where(list, [](const TOUCH_ITEM&) { return true; });
}
