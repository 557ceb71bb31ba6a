// How a list draws itself: background, the rows in view (picture, check cell, texts, separator)
// and the scroll thumb.
#include "touchlist/TouchList.h"

#include "MUtils/Drawing.h"
#include "MUtils/Mirror.h"

#include <algorithm>
#include <utility>

namespace {

// A row's own text starts at its left edge (a right-to-left text at its right); the right-hand
// column ends at the right edge. Mirrored rows swap them: the text at the right, the column
// kept at the left whatever its direction.
constexpr UINT kLeftText = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
constexpr UINT kRightText = kLeftText | DT_RIGHT;
constexpr UINT kMirroredText = kRightText;
constexpr UINT kMirroredColumn = kLeftText | DT_VQ_FIXEDSIDE;

RECT shrink(const RECT& r, int by) { return RECT { r.left + by, r.top + by, r.right - by, r.bottom - by }; }

// Where the pieces of one row go: picture square, check cell, text columns and lines.
struct RowGeometry {
    RowGeometry(const RECT& r, const TouchListStyle& s, int imagePosition, bool multi)
    {
        h = r.bottom - r.top;
        int gutter = s.scrollBarWidth + s.scrollBarMargin; // no text or picture enters it
        int x0 = r.left;
        int x1 = multi ? r.right - h : r.right;
        check = shrink(RECT { r.right - h - gutter, r.top, r.right - gutter, r.bottom }, s.cellMargin);
        int third = (x1 - x0) / 3;
        int half = h / 2;
        RECT square = imagePosition == 2 ? RECT { x1 - gutter - h, r.top, x1 - gutter, r.bottom }
                                         : RECT { x0, r.top, x0 + h, r.bottom };
        frame = shrink(square, s.cellMargin - s.imageBorder);
        picture = shrink(frame, s.imageBorder);
        left = x0 + s.textMargin + (imagePosition == 1 ? h : 0);
        right = x1 - s.textMargin - gutter - (imagePosition == 2 ? h : 0);
        int split = x1 - third - (imagePosition == 2 ? h : 0);
        columnLeft = split + s.textMargin;
        yieldRight = split - s.textMargin - gutter;
        firstBottom = r.top + half;
        if (s.mirrored)
            mirror(r);
    }
    int h;
    RECT check, frame, picture;
    int left, right; // the edges of a text that spans the row
    int columnLeft;  // where the right-hand column starts
    int yieldRight;  // where a left-hand text that yields to that column ends
    int firstBottom; // the line between the first and second text lines
    // Mirrored, the right-hand column stands at the left: its far edge is `left`, its near one
    // columnLeft; a yielding text runs from yieldRight to `right`.
    void mirror(const RECT& r)
    {
        const int sum = r.left + r.right;
        check = MirroredRect(check, r);
        frame = MirroredRect(frame, r);
        picture = MirroredRect(picture, r);
        left = sum - left;
        right = sum - right;
        columnLeft = sum - columnLeft;
        yieldRight = sum - yieldRight;
        std::swap(left, right);
    }
};

// A text from edge `a` to edge `b`: left to right, or right to left in a mirrored row.
void draw_between(HDC dc, const TouchListStyle& style, LPCWSTR text, int a, int top, int b, int bottom, UINT format)
{
    RECT r = style.mirrored ? RECT { b, top, a, bottom } : RECT { a, top, b, bottom };
    DrawTextW(dc, text, -1, &r, format);
}

void paint_picture(HDC dc, const TouchListStyle& style, const RowGeometry& g, const TOUCH_ITEM& item, bool selected)
{
    if (item.imagePosition == 0 || item.imageKind < 1 || item.imageKind > 4)
        return;
    if (item.imageFrame)
        RoundRect(dc, g.frame.left, g.frame.top, g.frame.right, g.frame.bottom, style.frameCorner, style.frameCorner);
    HBITMAP image = item.image, mask = item.imageMask;
    if (selected && item.imageKind == 2 && item.selectedImage)
        image = item.selectedImage;
    // Image and mask change together or not at all: a selected image without its mask leaves the
    // normal pair in use, since a mask fits only its own picture.
    if (selected && item.imageKind == 4 && item.selectedImage && item.selectedImageMask) {
        image = item.selectedImage;
        mask = item.selectedImageMask;
    }
    if (item.imageKind <= 2) {
        if (image)
            DrawBitmapStretched(dc, g.picture, image, SRCCOPY);
    } else if (image && mask) {
        DrawBitmapMasked(dc, g.picture, image, mask);
    }
}

void paint_check_cell(HDC dc, const TouchListStyle& style, const RECT& cell, const TOUCH_ITEM& item)
{
    if (!item.checked) {
        if (style.uncheckedBitmap && style.uncheckedMask)
            DrawBitmapMasked(dc, cell, style.uncheckedBitmap, style.uncheckedMask);
    } else if (style.checkedBitmap && style.checkedMask) {
        DrawBitmapMasked(dc, cell, style.checkedBitmap, style.checkedMask);
    } else {
        FillSolidRect(dc, cell, style.checkedColor);
    }
}

void paint_texts(HDC dc, const TouchListStyle& style, const RECT& r, const RowGeometry& g, const TOUCH_ITEM& item,
                 COLORREF primary, COLORREF secondary)
{
    const UINT own = style.mirrored ? kMirroredText : kLeftText;
    const UINT column = style.mirrored ? kMirroredColumn : kRightText;
    // The edge a row's own text starts from, and the far edge of the right-hand column.
    const int start = style.mirrored ? g.right : g.left;
    const int end = style.mirrored ? g.left : g.right;
    SelectObject(dc, style.primaryFont);
    SetTextColor(dc, primary);
    switch (item.layout) {
    case LAYOUT_SINGLE:
        draw_between(dc, style, item.text, start, r.top, end, r.bottom, own);
        return;
    case LAYOUT_FOUR_TEXTS:
        // With a picture the first line's text spans the row and may run under rightText.
        draw_between(dc, style, item.text, start, r.top, item.imagePosition ? end : g.yieldRight, g.firstBottom, own);
        break;
    default:
        draw_between(dc, style, item.text, start, r.top, end, g.firstBottom, own);
        break;
    }
    SelectObject(dc, style.secondaryFont);
    SetTextColor(dc, secondary);
    if (item.layout == LAYOUT_FOUR_TEXTS)
        draw_between(dc, style, item.rightText, g.columnLeft, r.top, end, g.firstBottom, column);
    bool twoColumns = item.layout == LAYOUT_TWO_LINES_RIGHT || item.layout == LAYOUT_FOUR_TEXTS;
    draw_between(dc, style, item.subText, start, g.firstBottom, twoColumns ? g.yieldRight : end, r.bottom, own);
    if (twoColumns)
        draw_between(dc, style, item.subRightText, g.columnLeft, g.firstBottom, end, r.bottom, column);
}

} // namespace

void TouchList::Paint(HDC dc) const
{
    // Otherwise the caller has to have painted the background already, since unselected rows fill
    // nothing behind themselves.
    if (m_ownBackground == 1)
        PaintBackground(dc);
    PaintRows(dc);
    if (m_style.showScrollBar)
        PaintScrollBar(dc);
}

void TouchList::PaintBackground(HDC dc) const
{
    if (m_selectionMode == 1)
        FillGradientRect(dc, m_bounds, m_style.selectionTopColor, m_style.selectionBottomColor, 1);
    else
        FillGradientRect(dc, m_bounds, m_style.topColor, m_style.bottomColor, 1);
}

void TouchList::PaintRows(HDC dc) const
{
    if (m_count == 0)
        return;
    int i = m_scrollOffset < 0 ? 0 : FirstVisibleIndex();
    // Above the bounds for a row cut by the top edge: at offset 100 with 66-pixel rows the first
    // row is 1 and starts at 66 - 100 = -34. Nothing here clips, so cut rows are drawn whole.
    int top = m_bounds.top + RowTop(i) - m_scrollOffset;
    TOUCH_ITEM item {}; // each row's texts end in their terminators: what follows them is never read
    for (; i < m_count && top < m_bounds.bottom; ++i, top += m_style.rowHeight) {
        CopyRow(i, item);
        PaintRow(dc, RECT { m_bounds.left, top, m_bounds.right, top + m_style.rowHeight }, item, i == m_selectedIndex);
    }
}

void TouchList::PaintRow(HDC dc, const RECT& r, const TOUCH_ITEM& item, bool selected) const
{
    bool multi = m_selectionMode == 1;
    RowGeometry g(r, m_style, item.imagePosition, multi);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, m_style.primaryFont);
    HGDIOBJ oldPen = nullptr;
    HBRUSH back = nullptr;
    HGDIOBJ oldBrush = nullptr;
    auto select_picture_tools = [&] {
        oldPen = SelectObject(dc, m_style.imageBorderPen);
        back = CreateSolidBrush(m_style.imageBackColor);
        oldBrush = SelectObject(dc, back);
    };
    if (selected) {
        if (m_style.selectedBitmap)
            FillPattern(dc, r, m_style.selectedBitmap, PATCOPY);
        else
            FillSolidRect(dc, r, m_style.selectedColor);
        if (multi)
            paint_check_cell(dc, m_style, g.check, item);
        select_picture_tools();
        paint_picture(dc, m_style, g, item, true);
        COLORREF colour = item.enabled ? m_style.selectedTextColor : m_style.disabledTextColor;
        paint_texts(dc, m_style, r, g, item, colour, colour);
    } else {
        select_picture_tools();
        paint_picture(dc, m_style, g, item, false);
        if (multi)
            paint_check_cell(dc, m_style, g.check, item);
        paint_texts(dc, m_style, r, g, item, item.enabled ? m_style.primaryTextColor : m_style.disabledTextColor,
                    item.enabled ? m_style.secondaryTextColor : m_style.disabledTextColor);
    }
    SelectObject(dc, m_style.separatorPen);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right, r.bottom - 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    DeleteObject(back);
}

void TouchList::PaintScrollBar(HDC dc) const
{
    if (m_viewHeight >= m_contentHeight)
        return;
    float ratio = static_cast<float>(m_contentHeight) / static_cast<float>(m_viewHeight);
    if (ratio < 1.0f)
        ratio = 1.0f;
    float track = static_cast<float>(m_viewHeight - 2 * m_style.scrollBarVMargin);
    // A thumb shorter than three widths of the bar is hard to see and to take with a finger:
    // lists of thousands of rows would draw it a pixel long, or not at all.
    const int shortest = std::min(3 * m_style.scrollBarWidth, static_cast<int>(track));
    int length = std::max(static_cast<int>(track / ratio), shortest);
    float travel = static_cast<float>(m_viewHeight - length - 2 * m_style.scrollBarVMargin);
    float at = static_cast<float>(m_scrollOffset) / static_cast<float>(m_contentHeight - m_viewHeight);
    int p = static_cast<int>(travel * at);
    if (p < 0)
        p = 0;
    if (p > static_cast<int>(travel))
        p = static_cast<int>(travel);
    int top = m_bounds.top + p + m_style.scrollBarVMargin;
    RECT thumb { m_bounds.right - m_style.scrollBarWidth - m_style.scrollBarMargin, top,
                 m_bounds.right - m_style.scrollBarMargin, top + length };
    FillSolidRect(dc, m_style.mirrored ? MirroredRect(thumb, m_bounds) : thumb, m_style.scrollBarColor);
}
