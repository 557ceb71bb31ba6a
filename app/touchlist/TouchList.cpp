// The row model of a list: contents, selection, check marks, scrolling and the geometry that
// follows from rows of one fixed height.
#include "touchlist/TouchList.h"

#include <platform/locale.h>

#include <algorithm>
#include <new>

TouchList::TouchList(const TouchListStyle& style)
    : m_style(style)
{
}

TouchList::~TouchList()
{
    Clear();
}

void TouchList::Clear()
{
    m_items.clear();
    m_count = 0;
    m_contentHeight = 0;
    m_scrollOffset = 0;
    m_selectedIndex = -1;
}

bool TouchList::AddItem(const TOUCH_ITEM& item)
{
    try {
        m_items.push_back(item);
    } catch (const std::bad_alloc&) {
        return false; // push_back left the rows as they were
    }
    m_count = static_cast<int>(m_items.size());
    m_selectedIndex = 0;
    m_contentHeight = m_count * m_style.rowHeight;
    return true;
}

bool TouchList::Reserve(int rows)
{
    try {
        m_items.reserve(static_cast<std::size_t>(std::max(rows, 0)));
    } catch (const std::exception&) {
        return false; // bad_alloc, or more rows than a vector holds
    }
    return true;
}

void TouchList::Trim()
{
    try {
        m_items.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        // The rows stay as they are, with their spare room.
    }
}

int TouchList::GetCheckedCount() const
{
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const TOUCH_ITEM& i) { return i.checked != 0; }));
}

TOUCH_ITEM TouchList::GetItem(int index) const
{
    if (index >= 0 && index < m_count)
        return m_items[index];
    TOUCH_ITEM none {};
    none.id = -1;
    return none;
}

void TouchList::SetSelection(int index)
{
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
    return index >= 0 && index < m_count ? index : m_selectedIndex;
}

void TouchList::SetAllChecked(int flag)
{
    for (TOUCH_ITEM& item : m_items)
        item.checked = flag ? 1 : 0;
}

void TouchList::ToggleChecked(int index)
{
    if (index >= 0 && index < m_count)
        m_items[index].checked = m_items[index].checked == 1 ? 0 : 1;
}

void TouchList::SetBounds(const RECT& rect, int ownBackground)
{
    m_bounds = rect;
    m_viewWidth = rect.right - rect.left;
    m_viewHeight = rect.bottom - rect.top;
    m_ownBackground = ownBackground;
    if (ownBackground)
        m_bounds = RECT { 0, 0, m_viewWidth, m_viewHeight };
}

void TouchList::Scroll(int amount, bool absolute)
{
    m_scrollOffset = absolute ? amount : m_scrollOffset + amount;
    if (m_contentHeight < m_viewHeight || m_scrollOffset < 0)
        m_scrollOffset = 0;
    else if (m_scrollOffset > m_contentHeight - m_viewHeight)
        m_scrollOffset = m_contentHeight - m_viewHeight;
}

int TouchList::FirstVisibleIndex() const
{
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
    if (IsOutsideView(RowTop(s), RowTop(s + 1))) {
        int first = FirstVisibleIndex();
        SetSelection(first);
        Scroll(RowTop(first), true);
    } else if (IsCutByEdge(RowTop(s), RowTop(s + 1))) {
        Scroll(RowTop(s), true);
    } else {
        SetSelection(s + 1);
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
        SetSelection(first + whole - 1);
        Scroll(RowTop(first + whole) - m_viewHeight, true);
    } else if (IsCutByEdge(RowTop(s), RowTop(s + 1))) {
        Scroll(RowTop(s + 1) - m_viewHeight, true);
    } else {
        SetSelection(s - 1);
        if (RowTop(s - 1) < m_scrollOffset)
            Scroll(RowTop(s) - m_viewHeight, true);
    }
}

void TouchList::JumpToLetter(LPCWSTR letter)
{
    for (int i = 0; i < m_count; ++i) {
        const WCHAR first[2] = { m_items[i].text[0], 0 };
        if (first[0] && lstrcmpiW(first, letter) == 0) {
            SelectAndShow(i);
            return;
        }
    }
}
