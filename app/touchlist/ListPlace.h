// Where the user is in a list, by the records of its rows, so that a reload (a sync, an import,
// another program's change) can put them back: the selected record, at the height it had in the
// view, and the check marks of the records still there.
#pragma once

#include "touchlist/TouchList.h"

#include <cstdint>
#include <vector>

// Which identifier of a row names its record, for the lists that keep the user's place.
enum class RowKey {
    None,  // the place is not kept: a reload starts at the top
    Id,    // TOUCH_ITEM id: a contact's object id, a SIM position
    AuxId, // TOUCH_ITEM auxId: a call's record id
};

class ListPlace {
public:
    // The place in `list` as it is now.
    static ListPlace Of(const TouchList& list, RowKey key);
    // Puts the place back into the list's new rows: the selected record selected again at the
    // same height in the view, and the records checked before checked again. When the selected
    // record is gone, the selection and the view stay as the reload left them (the top). A view
    // at the top stays at the top while the selected row is still wholly in it.
    void RestoreIn(TouchList& list) const;

private:
    std::int32_t key_of(const TouchList& list, int index) const;

    RowKey m_key = RowKey::None;
    bool m_hasSelection = false;
    std::int32_t m_selected = 0;
    int m_heightInView = 0; // the selected row's top less the scroll offset
    bool m_atTop = false;
    std::vector<std::int32_t> m_checked; // sorted
};
