// The windowless list of fixed-height rows behind every list control and the popup menu: rows,
// scroll offset, selection, check marks, and how it paints itself.
#pragma once

#include "touchlist/TouchItem.h"
#include "touchlist/TouchListStyle.h"
#include "touchlist/TouchRows.h"

#include <string>
#include <string_view>
#include <vector>

class TouchList {
public:
    explicit TouchList(const TouchListStyle& style);
    virtual ~TouchList();
    TouchList(const TouchList&) = delete;
    TouchList& operator=(const TouchList&) = delete;

    // Contents. AddItem moves the selection to row 0; it returns false, changing nothing, when
    // memory for the row cannot be had. `value` is what an action on the row takes, whole, where
    // the row shows it cut to its field (a web address, a number); GetValue gives it back, or the
    // row's subText when it was given none.
    void Clear();
    bool AddItem(const TOUCH_ITEM& item, std::u16string_view value = {});
    // The rows become `rows`, as if the list were cleared and each added in turn.
    void TakeRows(TouchRows&& rows);
    std::u16string GetValue(int index) const; // empty when out of range
    // Makes room for `rows` rows at once, so a reload that knows its count appends without
    // moving the rows again; false, changing nothing, when the memory cannot be had.
    bool Reserve(int rows);
    // Gives back the room kept for further appends; a control calls it once its rows are in.
    void Trim();
    int GetCount() const { return m_count; }
    int GetCheckedCount() const;
    // A row's identifiers and check mark without a copy of the row; 0 out of range.
    std::int32_t GetId(int index) const;
    std::int32_t GetAuxId(int index) const;
    bool IsChecked(int index) const;
    TOUCH_ITEM GetItem(int index) const; // a zeroed row with id -1 when out of range
    TOUCH_ITEM GetSelectedItem() const { return GetItem(m_selectedIndex); }
    // Replaces the picture of a row in range (its owner made the picture when the row came into view).
    void SetItemImage(int index, HBITMAP image);
    int GetSelectedIndex() const { return m_selectedIndex; }

    // Selection.
    void SetSelection(int index);
    void SelectAndShow(int index);
    int HitTest(int x, int y) const;
    void SelectAt(int x, int y) { m_selectedIndex = HitTest(x, y); }
    bool IsOverContent(int x, int y) const { return y <= m_contentHeight; }
    void SelectNext();
    void SelectPrevious();
    void JumpToLetter(LPCWSTR letter);

    // Multi-selection.
    void SetSelectionMode(int mode) { m_selectionMode = mode; }
    int GetSelectionMode() const { return m_selectionMode; }
    void SetAllChecked(int flag);
    void SetChecked(int index, int flag);
    void ToggleChecked(int index);

    // Geometry and scrolling.
    void SetBounds(const RECT& rect, int ownBackground);
    void Scroll(int amount, bool absolute);
    int RowTop(int index) const { return index * m_style.rowHeight; }
    int FirstVisibleIndex() const;
    int GetScrollOffset() const { return m_scrollOffset; }
    int GetContentHeight() const { return m_contentHeight; }
    int GetViewHeight() const { return m_viewHeight; }
    const RECT& GetBounds() const { return m_bounds; }
    const TouchListStyle& GetStyle() const { return m_style; }

    // Painting (TouchListPaint.cpp).
    void Paint(HDC dc) const;
    void PaintBackground(HDC dc) const;
    void PaintRows(HDC dc) const;
    void PaintRow(HDC dc, const RECT& row, const TOUCH_ITEM& item, bool selected) const;
    void PaintScrollBar(HDC dc) const;

private:
    // The row at `index` (in range) whole, into `item`.
    void CopyRow(int index, TOUCH_ITEM& item) const { m_items.Copy(index, item); }
    bool IsOutsideView(int top, int bottom) const;
    bool IsCutByEdge(int top, int bottom) const;

    const TouchListStyle m_style;
    TouchRows m_items;
    int m_count = 0;
    int m_contentHeight = 0;
    int m_scrollOffset = 0;
    int m_selectedIndex = -1;
    int m_selectionMode = 0;
    RECT m_bounds {};
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    int m_ownBackground = 0;
};
