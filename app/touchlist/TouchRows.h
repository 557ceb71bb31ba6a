// The rows of a list, as the list keeps them: either kept, each row's numbers and texts packed
// apart from its TOUCH_ITEM, or made when asked for by a TouchRowMaker that holds what they show
// (a contacts list shows rows of a collection the store read, without copying its texts per row).
// Either way a row comes out as a whole TOUCH_ITEM.
#pragma once

#include "touchlist/TouchItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What makes the rows of a list that keeps none of them: each row is made when the list needs it
// (to paint it, or when asked for it), and made the same every time.
class TouchRowMaker {
public:
    virtual ~TouchRowMaker() = default;
    virtual int Count() const = 0;
    // Row `index` (in range) into `item`, which comes zeroed; its whole value (TouchList::AddItem's
    // `value`) into *value when asked for.
    virtual void Make(int index, TOUCH_ITEM& item, std::u16string* value) const = 0;
    // The row's id and its text alone, for the searches over every row (a letter, a record kept
    // across a reload), cheaper than the whole row.
    virtual std::int32_t Id(int index) const = 0;
    virtual void Text(int index, WCHAR (&text)[128]) const = 0;
};

// Rows made apart from any list (a piece at a time, say) for a list to take whole
// (TouchList::TakeRows).
class TouchRows {
public:
    TouchRows() = default;
    // The rows `maker` makes; the rows keep only what changes on them, their check marks and pictures.
    explicit TouchRows(std::shared_ptr<const TouchRowMaker> maker);

    // Kept rows only: false, changing nothing, for made rows or when memory for the row cannot be
    // had; `value` as TouchList::AddItem.
    bool Add(const TOUCH_ITEM& item, std::u16string_view value = {});
    // Room for `rows` kept rows at once; false, changing nothing, when the memory cannot be had.
    bool Reserve(int rows);
    // Gives back the room kept for further rows, when more than a quarter of it is unused.
    void Trim();
    int Count() const { return m_maker ? m_maker->Count() : static_cast<int>(m_rows.size()); }

private:
    friend class TouchList;
    // What the list asks of a row; every index is in range.
    void Copy(int index, TOUCH_ITEM& item) const;
    std::u16string Value(int index) const;
    std::int32_t Id(int index) const;
    std::int32_t AuxId(int index) const;
    // The row's text: a view of the kept text, or of `scratch` filled by the maker.
    std::u16string_view Text(int index, WCHAR (&scratch)[128]) const;
    bool IsChecked(int index) const;
    void SetChecked(int index, bool checked);
    // Unchecked only from exactly 1: a check mark of any other value becomes 1.
    void ToggleChecked(int index);
    void SetAllChecked(bool checked);
    int CheckedCount() const;
    void SetImage(int index, HBITMAP image);

    // A kept row: the numbers and bitmaps of its TOUCH_ITEM, and where its texts (text, subText,
    // rightText, subRightText, path and the whole value, each ending in a 0) start in m_texts.
    // Texts are short, so a row takes about a tenth of a TOUCH_ITEM's fixed arrays.
    struct Row {
        std::int32_t id;
        std::int32_t auxId;
        HBITMAP image;
        HBITMAP imageMask;
        HBITMAP selectedImage;
        HBITMAP selectedImageMask;
        std::size_t textAt;
        std::int32_t userFlag;
        std::int32_t layout;
        std::int32_t imagePosition;
        std::int32_t imageKind;
        std::int32_t tag;
        std::int32_t imageFrame;
        std::int32_t checked;
        std::int32_t enabled;
    };
    std::vector<Row> m_rows;
    std::vector<WCHAR> m_texts;

    // Made rows: their check marks (none until a row is checked), and the pictures given to rows
    // other than the ones they are made with, which are few (those in and near the view).
    std::shared_ptr<const TouchRowMaker> m_maker;
    std::vector<std::uint8_t> m_checked;
    std::vector<std::pair<int, HBITMAP>> m_images;
};
