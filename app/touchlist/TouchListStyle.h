// Every drawing value of a list, fixed when the list is built. Fonts, pens and bitmaps belong to
// the skin.
#pragma once

#include <platform/gdi.h>

struct TouchListStyle {
    int rowHeight;
    int textMargin;
    int imageBorder;
    int frameCorner;
    int cellMargin;
    COLORREF separatorColor;
    int separatorStyle;
    HPEN separatorPen;
    COLORREF imageBorderColor;
    int imageBorderStyle;
    HPEN imageBorderPen;
    COLORREF imageBackColor;
    COLORREF selectedColor;
    COLORREF checkedColor;
    int scrollBarWidth;
    int scrollBarMargin;
    int scrollBarVMargin;
    int showScrollBar;
    HFONT primaryFont;
    COLORREF primaryTextColor;
    HFONT secondaryFont;
    COLORREF secondaryTextColor;
    COLORREF selectedTextColor;
    COLORREF disabledTextColor;
    COLORREF topColor;
    COLORREF bottomColor;
    COLORREF selectionTopColor;
    COLORREF selectionBottomColor;
    COLORREF scrollBarColor;
    HBITMAP selectedBitmap;
    HBITMAP checkedBitmap;
    HBITMAP checkedMask;
    HBITMAP uncheckedBitmap;
    HBITMAP uncheckedMask;
    int mirrored; // 1: rows laid out right to left (picture, check cell and scroll thumb change sides)
};
