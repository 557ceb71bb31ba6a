// The shared pieces of the list tests.
#include "list_fixture.h"

#include "MUtils/Drawing.h"
#include "touchlist/ListStyle.h"

namespace vq::test {

namespace {

HFONT make_font(int height)
{
    LOGFONTW lf {};
    // A negative height asks for the character height rather than the cell height, so
    // make_font(20) gives a 20-pixel em.
    lf.lfHeight = -height;
    lf.lfWeight = FW_MEDIUM;
    CopyText(lf.lfFaceName, u"DejaVu Sans");
    return CreateFontIndirectW(&lf);
}

} // namespace

TestStyle::TestStyle()
{
    // This assignment replaces the whole struct, so it comes first; run later, it would wipe the
    // colours and lose the handles made below.
    style = ListGeometry();
    TouchListStyle& s = style;
    s.separatorColor = kSeparator;
    s.separatorPen = CreatePen(PS_SOLID, 1, kSeparator);
    s.imageBorderColor = kImageBorder;
    s.imageBorderPen = CreatePen(PS_SOLID, 1, kImageBorder);
    s.imageBackColor = kImageBack;
    s.selectedColor = kSelected;
    s.checkedColor = kChecked;
    s.primaryFont = make_font(20);
    s.primaryTextColor = kPrimary;
    s.secondaryFont = make_font(16);
    s.secondaryTextColor = kSecondary;
    s.selectedTextColor = kSelectedText;
    s.disabledTextColor = kDisabled;
    s.topColor = kTop;
    s.bottomColor = kBottom;
    s.selectionTopColor = kSelectionTop;
    s.selectionBottomColor = kSelectionBottom;
    s.scrollBarColor = kThumb;
}

TestStyle::~TestStyle()
{
    // Frees just what the constructor made. Bitmaps that a test puts into the style stay with that
    // test, which deletes them itself.
    DeleteObject(style.separatorPen);
    DeleteObject(style.imageBorderPen);
    DeleteObject(style.primaryFont);
    DeleteObject(style.secondaryFont);
}

TOUCH_ITEM make_row(const std::u16string& text, int layout)
{
    TOUCH_ITEM row {};
    CopyText(row.text, text.c_str());
    row.layout = layout;
    row.enabled = 1;
    return row;
}

HBITMAP make_bitmap(int width, int height, COLORREF fill)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    FillSolidRect(dc, RECT { 0, 0, width, height }, fill);
    // The bitmap has to leave the DC before the DC is deleted. The caller then owns the handle and
    // must pass it to DeleteObject.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

} // namespace vq::test
