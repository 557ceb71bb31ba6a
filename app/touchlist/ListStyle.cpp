// The list controls' style values: fixed geometry, the skin's list keys, and per kind the check
// marks and selection-mode colours.
#include "touchlist/ListStyle.h"

#include "MUtils/Mirror.h"
#include "config/SkinResources.h"

// Builds the style record in two layers: the sizes common to the lists, then the skin's colours,
// pens, fonts and bitmaps written over them. The kind decides how far the second layer goes, so a
// field that a kind does not reach keeps the zero it got here. The mirroring flag is read once per
// call, so a style already built does not follow a later change of layout direction.
TouchListStyle ListGeometry()
{
    TouchListStyle s {};
    s.rowHeight = 66;
    s.textMargin = 10;
    s.imageBorder = 2;
    s.frameCorner = 6;
    s.cellMargin = 7;
    s.scrollBarWidth = 8;
    s.scrollBarMargin = 2;
    s.scrollBarVMargin = 2;
    s.showScrollBar = 1;
    s.mirrored = ScreensMirrored() ? 1 : 0;
    return s;
}

TouchListStyle MakeListStyle(const SkinResources& skin, ListStyleKind kind)
{
    TouchListStyle s = ListGeometry();
    s.separatorColor = skin.skin_list_item_separator_color;
    s.separatorStyle = skin.skin_list_item_separator_style;
    s.separatorPen = skin.listSeparatorPen;
    s.imageBorderColor = skin.skin_item_images_border_color;
    s.imageBorderStyle = skin.skin_item_images_border_style;
    s.imageBorderPen = skin.imageBorderPen;
    s.imageBackColor = skin.skin_item_images_back_color;
    s.selectedColor = skin.skin_list_item_selected_color;
    s.checkedColor = skin.skin_list_item_checked_color;
    s.primaryFont = skin.skin_list_primary_font;
    s.primaryTextColor = skin.skin_list_primary_font_color;
    s.secondaryFont = skin.skin_list_secondary_font;
    s.secondaryTextColor = skin.skin_list_secondary_font_color;
    s.selectedTextColor = skin.skin_list_selected_font_color;
    s.disabledTextColor = skin.skin_list_disabled_font_color;
    s.topColor = skin.skin_list_top_color;
    s.bottomColor = skin.skin_list_bot_color;
    s.scrollBarColor = skin.skin_list_scrollbar_color;
    s.selectedBitmap = skin.Bitmap(SkinBitmap::List_ItemSelected);
    // Selection-mode colours and check-mark bitmaps stay zero from ListGeometry on this path;
    // anything a plain list needs from the skin has to be set above this return.
    if (kind == ListStyleKind::Plain)
        return s;
    s.selectionTopColor = skin.skin_list_top_selectionmode_color;
    s.selectionBottomColor = skin.skin_list_bot_selectionmode_color;
    // The unchecked pair stays null for this kind, so an unchecked row has no bitmap of its own.
    if (kind == ListStyleKind::CheckMarks) {
        s.checkedBitmap = skin.Bitmap(SkinBitmap::List_ItemChecked2);
        s.checkedMask = skin.Bitmap(SkinBitmap::List_ItemChecked2_Mask);
        return s;
    }
    // Reached by whatever kind has not returned above, which today means CheckBoxes; a kind added
    // to the enum would get the boxes too unless it returns earlier.
    s.checkedBitmap = skin.Bitmap(SkinBitmap::List_ItemChecked);
    s.checkedMask = skin.Bitmap(SkinBitmap::List_ItemChecked_Mask);
    s.uncheckedBitmap = skin.Bitmap(SkinBitmap::List_ItemUnChecked);
    s.uncheckedMask = skin.Bitmap(SkinBitmap::List_ItemUnChecked_Mask);
    return s;
}
