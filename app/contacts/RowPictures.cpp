// Row pictures made as rows come into view, read from the store by the row's contact id.
#include "contacts/RowPictures.h"

#include "contacts/ContactOps.h"
#include "touchlist/TouchList.h"

#include <algorithm>

namespace vq::contacts {

namespace {

// Makes pictures for the rows on screen first and for a screen either side later, keeping a state
// per row so that each is looked up once. PrepareInView runs first and says whether PrepareAround
// is still wanted; both work through Prepare. The bitmaps made are owned here and limited in
// number, the one longest out of use making room for a new one. States and bitmaps go by row
// index, so a list with new rows needs a Reset.
constexpr UINT kPictureSide = 52; // the picture rectangle of a 66-pixel row

} // namespace

void RowsAround(const TouchList& list, int screens, int& first, int& last)
{
    const int rowHeight = std::max(1, list.GetStyle().rowHeight);
    // A view of 400 with rows of 66 gives 6 + 1 = 7; with top at 10, screens 0 gives rows 10 to 16
    // and screens 1 gives rows 3 to 23, last being one past the end.
    const int perScreen = list.GetViewHeight() / rowHeight + 1;
    const int top = list.FirstVisibleIndex();
    first = std::max(0, top - screens * perScreen);
    last = std::min(list.GetCount(), top + perScreen + screens * perScreen);
}

void RowPictures::Reset(const TouchList& list, bool pictures, HBITMAP placeholder)
{
    Clear();
    m_placeholder = placeholder;
    // With pictures off there are no states, and Prepare then returns before it opens the store.
    m_states.assign(pictures ? static_cast<std::size_t>(list.GetCount()) : 0, State::Unknown);
}

void RowPictures::Clear()
{
    // Only bitmaps made here are deleted; the placeholder belongs to the caller.
    for (const Made& m : m_made)
        DeleteObject(m.bitmap);
    m_made.clear();
    m_states.clear();
    m_placeholder = nullptr;
    m_aroundAsked = false;
}

bool RowPictures::PrepareInView(TouchList& list)
{
    int first = 0, last = 0;
    RowsAround(list, 0, first, last);
    Prepare(list, first, last);
    if (m_aroundAsked)
        return false;
    RowsAround(list, 1, first, last);
    for (int i = first; i < last && i < static_cast<int>(m_states.size()); ++i)
        if (m_states[static_cast<std::size_t>(i)] == State::Unknown)
            return m_aroundAsked = true;
    return false;
}

void RowPictures::PrepareAround(TouchList& list)
{
    m_aroundAsked = false;
    int first = 0, last = 0;
    RowsAround(list, 1, first, last);
    Prepare(list, first, last);
}

void RowPictures::Prepare(TouchList& list, int first, int last)
{
    last = std::min(last, static_cast<int>(m_states.size()));
    if (first >= last)
        return;
    // Rows in this range get the newest stamp, so Forget picks bitmaps from older ranges before
    // them.
    ++m_clock;
    for (Made& m : m_made)
        if (m.row >= first && m.row < last)
            m.shown = m_clock;
    PoomSession session;
    bool opened = false;
    for (int i = first; i < last; ++i) {
        State& state = m_states[static_cast<std::size_t>(i)];
        if (state != State::Unknown)
            continue;
        if (!opened && FAILED(session.Open(nullptr, nullptr)))
            return; // the store cannot be read now: the rows keep waiting
        opened = true;
        // Set before the attempt, so a contact whose picture is missing or fails to load is not
        // asked for again at every paint.
        state = State::None;
        HBITMAP bitmap = m_placeholder;
        if (FAILED(GetContactPicture(&session, list.GetItem(i).id, &bitmap, kPictureSide, kPictureSide)) ||
            bitmap == m_placeholder)
            continue;
        if (m_made.size() >= kKept)
            Forget(list);
        list.SetItemImage(i, bitmap);
        m_made.push_back(Made { i, bitmap, m_clock });
        state = State::Shown;
    }
}

void RowPictures::Forget(TouchList& list)
{
    auto oldest = std::min_element(m_made.begin(), m_made.end(),
                                   [](const Made& a, const Made& b) { return a.shown < b.shown; });
    // The row gets the placeholder back before its bitmap is deleted, and the Unknown state lets
    // the picture be made again when the row returns to view.
    list.SetItemImage(oldest->row, m_placeholder);
    m_states[static_cast<std::size_t>(oldest->row)] = State::Unknown;
    DeleteObject(oldest->bitmap);
    m_made.erase(oldest);
}

} // namespace vq::contacts
