// Noting and restoring the user's place in a list across a reload.
#include "touchlist/ListPlace.h"

#include <algorithm>

std::int32_t ListPlace::key_of(const TouchList& list, int index) const
{
    return m_key == RowKey::AuxId ? list.GetAuxId(index) : list.GetId(index);
}

ListPlace ListPlace::Of(const TouchList& list, RowKey key)
{
    ListPlace place;
    place.m_key = key;
    if (key == RowKey::None)
        return place;
    const int selected = list.GetSelectedIndex();
    if (selected >= 0) {
        place.m_hasSelection = true;
        place.m_selected = place.key_of(list, selected);
        place.m_heightInView = list.RowTop(selected) - list.GetScrollOffset();
        place.m_atTop = list.GetScrollOffset() == 0;
    }
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.IsChecked(i))
            place.m_checked.push_back(place.key_of(list, i));
    std::sort(place.m_checked.begin(), place.m_checked.end());
    return place;
}

void ListPlace::RestoreIn(TouchList& list) const
{
    if (m_key == RowKey::None)
        return;
    bool found = false; // the first row of the record, should several share it
    // Only as far as there is something to put back: a list may make its rows as they are asked for.
    for (int i = 0; i < list.GetCount() && ((m_hasSelection && !found) || !m_checked.empty()); ++i) {
        const std::int32_t key = key_of(list, i);
        if (std::binary_search(m_checked.begin(), m_checked.end(), key))
            list.SetChecked(i, 1);
        if (m_hasSelection && !found && key == m_selected) {
            found = true;
            list.SetSelection(i);
            // A view at the top stays there, so rows that came in above (a new call) are seen,
            // as long as the selected row is still wholly in it.
            const bool stayAtTop = m_atTop && list.RowTop(i + 1) <= list.GetViewHeight();
            list.Scroll(stayAtTop ? 0 : list.RowTop(i) - m_heightInView, true);
        }
    }
}
