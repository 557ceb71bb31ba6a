// Rows kept packed or made when asked for, and what a list asks of each.
#include "touchlist/TouchRows.h"

#include <algorithm>
#include <new>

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

const WCHAR* next_text(const WCHAR* text) { return text + std::char_traits<WCHAR>::length(text) + 1; }

} // namespace

TouchRows::TouchRows(std::shared_ptr<const TouchRowMaker> maker)
    : m_maker(std::move(maker))
{
}

bool TouchRows::Add(const TOUCH_ITEM& item, std::u16string_view value)
{
    if (m_maker)
        return false;
    const std::size_t textAt = m_texts.size();
    try {
        append_text(m_texts, item.text);
        append_text(m_texts, item.subText);
        append_text(m_texts, item.rightText);
        append_text(m_texts, item.subRightText);
        append_text(m_texts, item.path);
        m_texts.insert(m_texts.end(), value.begin(), value.end());
        m_texts.push_back(0);
        m_rows.push_back(Row { item.id, item.auxId, item.image, item.imageMask, item.selectedImage,
                               item.selectedImageMask, textAt, item.userFlag, item.layout, item.imagePosition,
                               item.imageKind, item.tag, item.imageFrame, item.checked, item.enabled });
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
    if (m_maker)
        return true;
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

void TouchRows::Copy(int index, TOUCH_ITEM& item) const
{
    if (m_maker) {
        item = TOUCH_ITEM {};
        m_maker->Make(index, item, nullptr);
        item.checked = IsChecked(index) ? 1 : 0;
        for (const auto& [row, image] : m_images)
            if (row == index)
                item.image = image;
        return;
    }
    const Row& r = m_rows[static_cast<std::size_t>(index)];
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
    const WCHAR* text = m_texts.data() + r.textAt;
    text = take_text(text, item.text);
    text = take_text(text, item.subText);
    text = take_text(text, item.rightText);
    text = take_text(text, item.subRightText);
    take_text(text, item.path);
}

std::u16string TouchRows::Value(int index) const
{
    if (m_maker) {
        TOUCH_ITEM item {};
        std::u16string value;
        m_maker->Make(index, item, &value);
        return value.empty() ? std::u16string(item.subText) : value;
    }
    const WCHAR* text = m_texts.data() + m_rows[static_cast<std::size_t>(index)].textAt;
    const WCHAR* subText = next_text(text);
    const WCHAR* value = subText;
    for (int skip = 0; skip < 4; ++skip) // subText, rightText, subRightText, path
        value = next_text(value);
    return *value ? std::u16string(value) : std::u16string(subText);
}

std::int32_t TouchRows::Id(int index) const
{
    return m_maker ? m_maker->Id(index) : m_rows[static_cast<std::size_t>(index)].id;
}

std::int32_t TouchRows::AuxId(int index) const
{
    if (m_maker) {
        TOUCH_ITEM item {};
        m_maker->Make(index, item, nullptr);
        return item.auxId;
    }
    return m_rows[static_cast<std::size_t>(index)].auxId;
}

std::u16string_view TouchRows::Text(int index, WCHAR (&scratch)[128]) const
{
    if (m_maker) {
        scratch[0] = 0;
        m_maker->Text(index, scratch);
        return scratch;
    }
    return m_texts.data() + m_rows[static_cast<std::size_t>(index)].textAt;
}

bool TouchRows::IsChecked(int index) const
{
    if (m_maker)
        return !m_checked.empty() && m_checked[static_cast<std::size_t>(index)] != 0;
    return m_rows[static_cast<std::size_t>(index)].checked != 0;
}

void TouchRows::SetChecked(int index, bool checked)
{
    if (!m_maker) {
        m_rows[static_cast<std::size_t>(index)].checked = checked ? 1 : 0;
        return;
    }
    if (m_checked.empty() && !checked)
        return;
    try {
        m_checked.resize(static_cast<std::size_t>(Count()));
    } catch (const std::bad_alloc&) {
        return; // the row stays as it was
    }
    m_checked[static_cast<std::size_t>(index)] = checked ? 1 : 0;
}

void TouchRows::ToggleChecked(int index)
{
    if (m_maker) {
        SetChecked(index, !IsChecked(index));
        return;
    }
    std::int32_t& checked = m_rows[static_cast<std::size_t>(index)].checked;
    checked = checked == 1 ? 0 : 1;
}

void TouchRows::SetAllChecked(bool checked)
{
    if (!m_maker) {
        for (Row& row : m_rows)
            row.checked = checked ? 1 : 0;
        return;
    }
    if (!checked) {
        m_checked = {};
        return;
    }
    try {
        m_checked.assign(static_cast<std::size_t>(Count()), 1);
    } catch (const std::bad_alloc&) {
        // The rows stay as they were.
    }
}

int TouchRows::CheckedCount() const
{
    if (m_maker)
        return static_cast<int>(std::count(m_checked.begin(), m_checked.end(), std::uint8_t(1)));
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.checked != 0; }));
}

void TouchRows::SetImage(int index, HBITMAP image)
{
    if (!m_maker) {
        m_rows[static_cast<std::size_t>(index)].image = image;
        return;
    }
    auto given = std::find_if(m_images.begin(), m_images.end(), [&](const auto& i) { return i.first == index; });
    TOUCH_ITEM made {};
    m_maker->Make(index, made, nullptr);
    if (image == made.image) {
        if (given != m_images.end())
            m_images.erase(given); // the row shows what it is made with again
        return;
    }
    if (given != m_images.end()) {
        given->second = image;
        return;
    }
    try {
        m_images.emplace_back(index, image);
    } catch (const std::bad_alloc&) {
        // The row keeps the picture it is made with.
    }
}
