// The row model of a list: contents, selection, check marks, scrolling and the geometry that
// follows from rows of one fixed height.
#include "touchlist/TouchList.h"

#include <platform/locale.h>

#include <algorithm>
#include <string>

// Holds the rows in m_items and, beside them, a row count and a content height that must be
// refreshed wherever the set of rows changes, because range checks, hit tests and scrolling read
// those copies. Positions follow from one row height: a row's top is its index times that height,
// and the scroll offset is subtracted to place it in the view. Scroll clamps the offset against
// the view height from SetBounds, which is 0 until that has been called. Stepping and letter jumps
// work on the selected index, -1 while there are no rows, and scroll through the same clamp.
// Nothing here repaints; that is left to the caller.
TouchList::TouchList(const TouchListStyle& style)
    : m_style(style)
{
}

TouchList::~TouchList() { Clear(); }

void TouchList::Clear()
{
    // Selection mode and bounds are left alone, so a reload does not end multi-selection.
    m_items = TouchRows();
    m_count = 0;
    m_contentHeight = 0;
    m_scrollOffset = 0;
    m_selectedIndex = -1;
}

bool TouchList::AddItem(const TOUCH_ITEM& item, std::u16string_view value)
{
    // The row goes in first, so a failed add leaves the count, selection and height as they were.
    if (!m_items.Add(item, value))
        return false;
    m_count = m_items.Count();
    m_selectedIndex = 0;
    m_contentHeight = m_count * m_style.rowHeight;
    return true;
}

void TouchList::TakeRows(TouchRows&& rows)
{
    // Resets the scroll offset as well, which the lines below do not set again.
    Clear();
    m_items = std::move(rows);
    // A moved-from object need not be empty; this leaves the caller's rows in a known empty state.
    rows = TouchRows();
    m_count = m_items.Count();
    m_selectedIndex = m_count ? 0 : -1;
    m_contentHeight = m_count * m_style.rowHeight;
}

bool TouchList::Reserve(int rows) { return m_items.Reserve(rows); }

void TouchList::Trim() { m_items.Trim(); }

int TouchList::GetCheckedCount() const { return m_items.CheckedCount(); }

std::int32_t TouchList::GetId(int index) const { return index >= 0 && index < m_count ? m_items.Id(index) : 0; }

std::int32_t TouchList::GetAuxId(int index) const { return index >= 0 && index < m_count ? m_items.AuxId(index) : 0; }

bool TouchList::IsChecked(int index) const { return index >= 0 && index < m_count && m_items.IsChecked(index); }

std::u16string TouchList::GetValue(int index) const
{
    return index >= 0 && index < m_count ? m_items.Value(index) : std::u16string();
}

TOUCH_ITEM TouchList::GetItem(int index) const
{
    TOUCH_ITEM item {};
    if (index >= 0 && index < m_count)
        CopyRow(index, item);
    else
        item.id = -1;
    return item;
}

void TouchList::SetItemImage(int index, HBITMAP image)
{
    if (index >= 0 && index < m_count)
        m_items.SetImage(index, image);
}

void TouchList::SetSelection(int index)
{
    // An index out of range is ignored, so passing -1 does not clear the selection.
    if (index >= 0 && index < m_count)
        m_selectedIndex = index;
}

void TouchList::SelectAndShow(int index)
{
    SetSelection(index);
    Scroll(RowTop(index), true);
}

int TouchList::HitTest(int x, int y) const
{
    // Truncated toward zero; a point above the content (which the controls never pass) answers
    // like one below it, so the selection is never set to "none" by a hit test.
    int index = static_cast<int>((static_cast<double>(y) + m_scrollOffset) / m_style.rowHeight);
    // With rows of 66, y 100 and an offset of 50 give 150 / 66, so row 2. Past the last row the
    // current selection is returned, so callers cannot tell a miss from a hit on the selected row.
    return index >= 0 && index < m_count ? index : m_selectedIndex;
}

void TouchList::SetAllChecked(int flag) { m_items.SetAllChecked(flag != 0); }

void TouchList::SetChecked(int index, int flag)
{
    if (index >= 0 && index < m_count)
        m_items.SetChecked(index, flag != 0);
}

void TouchList::ToggleChecked(int index)
{
    if (index >= 0 && index < m_count)
        m_items.ToggleChecked(index);
}

void TouchList::SetBounds(const RECT& rect, int ownBackground)
{
    m_bounds = rect;
    m_viewWidth = rect.right - rect.left;
    m_viewHeight = rect.bottom - rect.top;
    m_ownBackground = ownBackground;
    // A list with its own background works from the origin, so the rectangle moves to 0,0 and
    // keeps its size.
    if (ownBackground)
        m_bounds = RECT { 0, 0, m_viewWidth, m_viewHeight };
}

void TouchList::Scroll(int amount, bool absolute)
{
    m_scrollOffset = absolute ? amount : m_scrollOffset + amount;
    // Ten rows of 66 in a view of 200 allow offsets from 0 to 460. Content shorter than the view
    // is pinned to 0 here, before the next branch could compute a negative limit.
    if (m_contentHeight < m_viewHeight || m_scrollOffset < 0)
        m_scrollOffset = 0;
    else if (m_scrollOffset > m_contentHeight - m_viewHeight)
        m_scrollOffset = m_contentHeight - m_viewHeight;
}

int TouchList::FirstVisibleIndex() const
{
    // For an empty list the inner minimum is -1 and this lifts it to 0, so the answer is 0 even
    // though no row 0 exists.
    int a = std::max(0, std::min(m_scrollOffset, m_contentHeight - 1));
    int i = std::min(a / m_style.rowHeight, m_count);
    while (RowTop(i) > a && i > 0)
        --i;
    while (RowTop(i + 1) <= a && i < m_count)
        ++i;
    return i;
}

bool TouchList::IsOutsideView(int top, int bottom) const
{
    int viewTop = m_scrollOffset, viewBottom = m_scrollOffset + m_viewHeight;
    // Touching an edge counts as outside: at offset 66, the row from 0 to 66 shows no pixel.
    return (top < viewTop && bottom <= viewTop) || (viewBottom <= top && viewBottom < bottom);
}

bool TouchList::IsCutByEdge(int top, int bottom) const
{
    int viewTop = m_scrollOffset, viewBottom = m_scrollOffset + m_viewHeight;
    return (top < viewTop && viewTop < bottom) || (top < viewBottom && viewBottom < bottom);
}

void TouchList::SelectNext()
{
    int s = m_selectedIndex;
    if (s + 1 >= m_count)
        return;
    // A selected row that was scrolled away is not stepped from; the selection restarts at the
    // first row in view.
    if (IsOutsideView(RowTop(s), RowTop(s + 1))) {
        int first = FirstVisibleIndex();
        SetSelection(first);
        Scroll(RowTop(first), true);
    } else if (IsCutByEdge(RowTop(s), RowTop(s + 1))) {
        // A partly visible row is first brought wholly into view and stays selected; the next call
        // moves on.
        Scroll(RowTop(s), true);
    } else {
        SetSelection(s + 1);
        // Turns a page: with a view of 200 at offset 0, stepping from row 2 to row 3 puts the
        // bottom at 264, so row 3 goes to the top of the view, at offset 198.
        if (m_scrollOffset + m_viewHeight < RowTop(s + 2))
            Scroll(RowTop(s + 1), true);
    }
}

void TouchList::SelectPrevious()
{
    int s = m_selectedIndex;
    if (s - 1 < 0)
        return;
    if (IsOutsideView(RowTop(s), RowTop(s + 1))) {
        int first = FirstVisibleIndex();
        int whole = m_viewHeight / m_style.rowHeight;
        // Picks the last row of a viewful: with first 2 and a view of 200, three rows fit, so row
        // 4 is selected and offset 130 puts its bottom on the view's lower edge.
        SetSelection(first + whole - 1);
        Scroll(RowTop(first + whole) - m_viewHeight, true);
    } else if (IsCutByEdge(RowTop(s), RowTop(s + 1))) {
        Scroll(RowTop(s + 1) - m_viewHeight, true);
    } else {
        SetSelection(s - 1);
        // Mirrors SelectNext: the new row lands at the bottom of the view, with the rows before it
        // showing above.
        if (RowTop(s - 1) < m_scrollOffset)
            Scroll(RowTop(s) - m_viewHeight, true);
    }
}

void TouchList::JumpToLetter(LPCWSTR letter)
{
    if (!letter || !letter[0])
        return;
    // Passed to Text as working space, so it has to live as long as the pointer taken from the
    // result.
    WCHAR scratch[128];
    for (int i = 0; i < m_count; ++i) {
        const WCHAR* text = m_items.Text(i, scratch).data();
        const int length = static_cast<int>(CharNextW(text) - text); // the first character, accents and all
        // The base letters as the user's language has them: case and accents aside, so Å is an
        // A and É an E in English, while a Swedish Å stays a letter of its own.
        if (length > 0 && CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNORENONSPACE, text, length,
                                         letter, -1) == CSTR_EQUAL) {
            // The first match in row order wins; without one, selection and offset stay put.
            SelectAndShow(i);
            return;
        }
    }
}
