// Painting of the card into the caller's off-screen DC: background, header with the name, the
// page title and the picture in its frame, and the tab strip with the current page's tab pressed.
#include "card/ContactCardState.h"

#include "MUtils/Drawing.h"
#include "MUtils/Mirror.h"
#include "config/LanguageStrings.h"
#include "config/SkinResources.h"

namespace {

constexpr UINT kLineFlags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;

void draw_line(HDC dc, LPCWSTR text, RECT r, HFONT font, COLORREF colour)
{
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    DrawTextW(dc, text, -1, &r, ScreensMirrored() ? kLineFlags | DT_RIGHT : kLineFlags);
    SelectObject(dc, old);
}

} // namespace

void paint_contact_card(const ContactCardState& card, HDC dc)
{
    const ContactCardLayout& l = card.layout;
    if (!card.skin) {
        FillSolidRect(dc, l.client, RGB(255, 255, 255));
        return;
    }
    const SkinResources& skin = *card.skin;
    const bool calls = card.tab == CARD_TAB_CALLS;
    // Under the header and the strip nothing of it would show: the page area alone, where no list
    // is shown before a contact could be read.
    FillSolidRect(dc, l.pageArea, skin.skin_list_top_color);

    FillPattern(dc, l.header, skin.Bitmap(SkinBitmap::Header_CCard_Background), PATCOPY);
    SetBkMode(dc, TRANSPARENT);
    draw_line(dc, card.name, l.nameLine, skin.skin_header_ccard_font, skin.skin_header_ccard_font_color);
    if (card.language)
        draw_line(dc, card.language->Get(calls ? lng_header_ccard_calls : lng_header_ccard_details), l.titleLine,
                  skin.skin_header2_ccard_font, skin.skin_header2_ccard_font_color);
    DrawBitmapStretched(dc, l.photoBox,
                        skin.Bitmap(card.photoPressed ? SkinBitmap::Header_CCard_PhotoBackground_Down
                                                      : SkinBitmap::Header_CCard_PhotoBackground_Up),
                        SRCCOPY);
    DrawBitmapStretched(dc, l.photo, card.picture, SRCCOPY);

    FillPattern(dc, l.tabStrip, skin.Bitmap(SkinBitmap::Tabs_Background), PATCOPY);
    DrawBitmapStretched(dc, l.detailsTab,
                        skin.Bitmap(calls ? SkinBitmap::Tab_CCard_Card_Up : SkinBitmap::Tab_CCard_Card_Down), SRCCOPY);
    DrawBitmapStretched(dc, l.callsTab,
                        skin.Bitmap(calls ? SkinBitmap::Tab_CCard_Calls_Down : SkinBitmap::Tab_CCard_Calls_Up),
                        SRCCOPY);
}
