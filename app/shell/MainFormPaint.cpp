// Painting of the main form: background, header band with title and buttons, tab strip. The
// caller hands a memory DC of the client size, which it then copies to the window in one piece.
#include "MUtils/Drawing.h"
#include "common/Messages.h"
#include "contacts/ListCategoriesCtrl.h"
#include "shell/MainFormState.h"

#include <iterator>

namespace {

// The bitmaps of each header button: normal and highlighted (the categories button has only its
// overlay and mask, drawn while the categories list is open).
struct ButtonArt {
    // For the categories entry `up` holds the overlay and `down` its mask, the order in which
    // paint_header hands them to DrawBitmapMasked.
    SkinBitmap up;
    SkinBitmap down;
};

// Indexed by HeaderButton, so the rows must keep the order of that enum: BTN_NEW_SIM is 4 and
// takes the fifth row.
const ButtonArt kButtonArt[HEADER_BUTTON_COUNT] = {
    { SkinBitmap::Header_ContactSearch_Up, SkinBitmap::Header_ContactSearch_Down },
    { SkinBitmap::Header_CallsFilter_Up, SkinBitmap::Header_CallsFilter_Down },
    { SkinBitmap::Header_NewContact_Up, SkinBitmap::Header_NewContact_Down },
    { SkinBitmap::Header_CategoriesOpen, SkinBitmap::Header_CategoriesOpen_Mask },
    { SkinBitmap::Header_NewSim_Up, SkinBitmap::Header_NewSim_Down },
};

// By the calls filter's index.
const LangKey kCallTitles[] = { lng_header_all_calls, lng_header_missed_calls, lng_header_outgoing_calls,
                                lng_header_incoming_calls };

// The search and filter buttons stay lit as long as their popup is open, so a press alone does not
// change their picture; the others are lit only while armed under the finger.
bool highlighted(const MainFormState& form, int button)
{
    switch (button) {
    case BTN_SEARCH:
        return form.searchShown;
    case BTN_CALLS_FILTER:
        return form.filterShown;
    default:
        return form.armed[button];
    }
}

void paint_header(MainFormState& form, HDC dc)
{
    const SkinResources& skin = *form.skin;
    const MainFormLayout& l = form.layout;
    FillPattern(dc, l.headerRect, skin.Bitmap(SkinBitmap::Header_Background), PATCOPY);
    if (WCHAR title[128]; main_form_title(form, title)) {
        HGDIOBJ old = SelectObject(dc, skin.skin_header_font);
        SetTextColor(dc, skin.skin_header_font_color);
        SetBkMode(dc, TRANSPARENT);
        // Between the buttons, which are drawn over the header afterwards: a title too long for
        // that space is cut at its end, where the ellipsis shows, never under a button.
        RECT r = l.titleRect;
        DrawTextW(dc, title, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    for (HeaderButton b : { BTN_SEARCH, BTN_CALLS_FILTER, BTN_NEW_CONTACT, BTN_NEW_SIM })
        if (has_header_button(form, b))
            DrawBitmapStretched(dc, l.*header_button_rects[b],
                                skin.Bitmap(highlighted(form, b) ? kButtonArt[b].down : kButtonArt[b].up), SRCCOPY);
    if (has_header_button(form, BTN_CATEGORIES) && form.categoriesShown)
        DrawBitmapMasked(dc, l.titleRect, skin.Bitmap(kButtonArt[BTN_CATEGORIES].up),
                         skin.Bitmap(kButtonArt[BTN_CATEGORIES].down));
}

void paint_tab_strip(const MainFormState& form, HDC dc)
{
    const SkinResources& skin = *form.skin;
    const MainFormLayout& l = form.layout;
    FillPattern(dc, l.tabStripRect, skin.Bitmap(SkinBitmap::Tabs_Background), PATCOPY);
    if (!current_tab(form))
        return;
    for (int i = 0; i < TAB_COUNT; ++i) {
        const SkinBitmap art = i == form.currentTab ? TABS[i].currentCellArt : TABS[i].cellArt;
        DrawBitmapStretched(dc, l.tabRect[i], skin.Bitmap(art), SRCCOPY);
    }
}

} // namespace

bool category_title(MainFormState& form, WCHAR (&title)[128])
{
    if (form.categoriesShown)
        return false;
    // The category the contacts are listed under; a row that is gone gives way to row 0.
    TOUCH_ITEM category = ListCategories::GetItem(form.currentCategory);
    if (category.id == -1) {
        form.currentCategory = 0;
        category = ListCategories::GetItem(0);
    }
    if (category.id == -1)
        return false;
    CopyText(title, category.text);
    return true;
}

bool calls_filter_title(MainFormState& form, WCHAR (&title)[128])
{
    if (form.callFilter < 0 || form.callFilter >= static_cast<int>(std::size(kCallTitles)))
        return false;
    LPCWSTR text = form.language->Get(kCallTitles[form.callFilter]);
    if (!text)
        return false;
    CopyText(title, text);
    return true;
}

bool main_form_title(MainFormState& form, WCHAR (&title)[128])
{
    const TabDef* tab = current_tab(form);
    if (!tab)
        return false;
    if (tab->titleOf)
        return tab->titleOf(form, title);
    LPCWSTR text = form.language->Get(tab->title);
    if (!text)
        return false;
    CopyText(title, text);
    return true;
}

void paint_main_form(MainFormState& form, HDC dc)
{
    // The background goes first since it covers the whole client area; header and tab strip are
    // painted over it.
    HBRUSH background = CreateSolidBrush(form.skin->skin_list_top_color);
    FillRect(dc, &form.layout.client, background);
    DeleteObject(background);
    paint_header(form, dc);
    paint_tab_strip(form, dc);
}
