// The row model of a list: contents, selection, check marks, scrolling and the geometry that
// follows from rows of one fixed height.
#include "touchlist/TouchList.h"

#include <platform/locale.h>

#include <algorithm>
#include <new>
#include <string>

TouchList::TouchList(const TouchListStyle& style)
    : m_style(style)
{
}

TouchList::~TouchList()
{
    Clear();
}

namespace {

// A fixed text field onto the end of the pool, up to its terminator; a field without one is cut at
// its last unit, as CopyText would have cut it.
template <std::size_t N>
void append_text(std::vector<WCHAR>& texts, const WCHAR (&field)[N])
{
    std::size_t n = 0;
    while (n + 1 < N && field[n])
        ++n;
    texts.insert(texts.end(), field, field + n);
    texts.push_back(0);
}

// The pool's text at `text` into a field (it fits: it came from one); where the next text starts.
template <std::size_t N>
const WCHAR* take_text(const WCHAR* text, WCHAR (&field)[N])
{
    const std::size_t n = std::char_traits<WCHAR>::length(text);
    std::copy(text, text + n + 1, field);
    return text + n + 1;
}

} // namespace

void TouchList::Clear()
{
    m_items = TouchRows();
    m_count = 0;
    m_contentHeight = 0;
    m_scrollOffset = 0;
    m_selectedIndex = -1;
}

bool TouchRows::Add(const TOUCH_ITEM& item, std::u16string_view value)
{
    const std::size_t textAt = m_texts.size();
    try {
        append_text(m_texts, item.text);
        append_text(m_texts, item.subText);
        append_text(m_texts, item.rightText);
        append_text(m_texts, item.subRightText);
        append_text(m_texts, item.path);
        m_texts.insert(m_texts.end(), value.begin(), value.end());
        m_texts.push_back(0);
        m_rows.push_back(Row { item.id, item.auxId, item.image, item.imageMask, item.selectedImage, item.selectedImageMask,
                               textAt, item.userFlag, item.layout, item.imagePosition, item.imageKind, item.tag,
                               item.imageFrame, item.checked, item.enabled });
    } catch (const std::bad_alloc&) {
        m_texts.resize(textAt); // the rows are as they were
        return false;
    }
    return true;
}

bool TouchRows::Reserve(int rows)
{
    // Room for rows of a name, a number, its label and the number whole; longer texts grow the
    // pool as they come.
    constexpr std::size_t kTextsPerRow = 64;
    try {
        const std::size_t count = static_cast<std::size_t>(std::max(rows, 0));
        m_rows.reserve(count);
        m_texts.reserve(count * kTextsPerRow);
    } catch (const std::exception&) {
        return false; // bad_alloc, or more rows than a vector holds
    }
    return true;
}

void TouchRows::Trim()
{
    // Room that was reserved and never written is no memory of the process yet: only a pool a
    // quarter empty is worth a copy.
    auto trim = [](auto& pool) {
        if (pool.capacity() - pool.size() > pool.capacity() / 4)
            pool.shrink_to_fit();
    };
    try {
        trim(m_rows);
        trim(m_texts);
    } catch (const std::bad_alloc&) {
        // The rows stay as they are, with their spare room.
    }
}

bool TouchList::AddItem(const TOUCH_ITEM& item, std::u16string_view value)
{
    if (!m_items.Add(item, value))
        return false;
    m_count = m_items.Count();
    m_selectedIndex = 0;
    m_contentHeight = m_count * m_style.rowHeight;
    return true;
}

void TouchList::TakeRows(TouchRows&& rows)
{
    Clear();
    m_items = std::move(rows);
    rows = TouchRows();
    m_count = m_items.Count();
    m_selectedIndex = m_count ? 0 : -1;
    m_contentHeight = m_count * m_style.rowHeight;
}

bool TouchList::Reserve(int rows) { return m_items.Reserve(rows); }

void TouchList::Trim() { m_items.Trim(); }

int TouchList::GetCheckedCount() const
{
    return static_cast<int>(std::count_if(m_items.m_rows.begin(), m_items.m_rows.end(), [](const TouchRows::Row& r) { return r.checked != 0; }));
}

std::int32_t TouchList::GetId(int index) const
{
    return index >= 0 && index < m_count ? m_items.m_rows[static_cast<std::size_t>(index)].id : 0;
}

std::int32_t TouchList::GetAuxId(int index) const
{
    return index >= 0 && index < m_count ? m_items.m_rows[static_cast<std::size_t>(index)].auxId : 0;
}

bool TouchList::IsChecked(int index) const
{
    return index >= 0 && index < m_count && m_items.m_rows[static_cast<std::size_t>(index)].checked != 0;
}

void TouchList::CopyRow(int index, TOUCH_ITEM& item) const
{
    const TouchRows::Row& r = m_items.m_rows[static_cast<std::size_t>(index)];
    item.id = r.id;
    item.auxId = r.auxId;
    item.image = r.image;
    item.imageMask = r.imageMask;
    item.selectedImage = r.selectedImage;
    item.selectedImageMask = r.selectedImageMask;
    item.userFlag = r.userFlag;
    item.layout = r.layout;
    item.imagePosition = r.imagePosition;
    item.imageKind = r.imageKind;
    item.tag = r.tag;
    item.imageFrame = r.imageFrame;
    item.checked = r.checked;
    item.enabled = r.enabled;
    const WCHAR* text = m_items.m_texts.data() + r.textAt;
    text = take_text(text, item.text);
    text = take_text(text, item.subText);
    text = take_text(text, item.rightText);
    text = take_text(text, item.subRightText);
    take_text(text, item.path);
}

std::u16string TouchList::GetValue(int index) const
{
    if (index < 0 || index >= m_count)
        return {};
    const WCHAR* text = m_items.m_texts.data() + m_items.m_rows[static_cast<std::size_t>(index)].textAt;
    const WCHAR* subText = text + std::char_traits<WCHAR>::length(text) + 1;
    const WCHAR* value = subText;
    for (int skip = 0; skip < 4; ++skip) // subText, rightText, subRightText, path
        value += std::char_traits<WCHAR>::length(value) + 1;
    return *value ? std::u16string(value) : std::u16string(subText);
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
        m_items.m_rows[static_cast<std::size_t>(index)].image = image;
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
    for (TouchRows::Row& row : m_items.m_rows)
        row.checked = flag ? 1 : 0;
}

void TouchList::SetChecked(int index, int flag)
{
    if (index >= 0 && index < m_count)
        m_items.m_rows[static_cast<std::size_t>(index)].checked = flag ? 1 : 0;
}

void TouchList::ToggleChecked(int index)
{
    if (index >= 0 && index < m_count)
        m_items.m_rows[index].checked = m_items.m_rows[index].checked == 1 ? 0 : 1;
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
    if (!letter || !letter[0])
        return;
    for (int i = 0; i < m_count; ++i) {
        const WCHAR* text = m_items.m_texts.data() + m_items.m_rows[static_cast<std::size_t>(i)].textAt;
        const int length = static_cast<int>(CharNextW(text) - text); // the first character, accents and all
        // The base letters as the user's language has them: case and accents aside, so Å is an
        // A and É an E in English, while a Swedish Å stays a letter of its own.
        if (length > 0 && CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNORENONSPACE, text, length,
                                         letter, -1) == CSTR_EQUAL) {
            SelectAndShow(i);
            return;
        }
    }
}
