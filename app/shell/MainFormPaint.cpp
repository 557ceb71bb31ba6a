// Painting of the main form: background, header band with title and buttons, tab strip. The
// caller hands a memory DC of the client size, which it then copies to the window in one piece.
#include "MUtils/Drawing.h"
#include "shell/MainFormState.h"
#include "shell/Messages.h"

namespace {

// The bitmaps of each header button: normal and highlighted (the categories button has only its
// overlay and mask, drawn while the categories list is open).
struct ButtonArt {
    SkinBitmap up;
    SkinBitmap down;
};

const ButtonArt kButtonArt[HEADER_BUTTON_COUNT] = {
    { SkinBitmap::Header_ContactSearch_Up, SkinBitmap::Header_ContactSearch_Down },
    { SkinBitmap::Header_CallsFilter_Up, SkinBitmap::Header_CallsFilter_Down },
    { SkinBitmap::Header_NewContact_Up, SkinBitmap::Header_NewContact_Down },
    { SkinBitmap::Header_CategoriesOpen, SkinBitmap::Header_CategoriesOpen_Mask },
    { SkinBitmap::Header_NewSim_Up, SkinBitmap::Header_NewSim_Down },
};

const SkinBitmap kTabArt[4][2] = {
    { SkinBitmap::Tab_Contacts_Up, SkinBitmap::Tab_Contacts_Down },
    { SkinBitmap::Tab_Sim_Up, SkinBitmap::Tab_Sim_Down },
    { SkinBitmap::Tab_Favorites_Up, SkinBitmap::Tab_Favorites_Down },
    { SkinBitmap::Tab_Calls_Up, SkinBitmap::Tab_Calls_Down },
};

const LangKey kCallTitles[4] = { lng_header_all_calls, lng_header_missed_calls, lng_header_outgoing_calls,
                                 lng_header_incoming_calls };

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
    if (LPCWSTR title = main_form_title(form)) {
        HGDIOBJ old = SelectObject(dc, skin.skin_header_font);
        SetTextColor(dc, skin.skin_header_font_color);
        SetBkMode(dc, TRANSPARENT);
        RECT r = l.headerRect;
        DrawTextW(dc, title, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    const unsigned tab = form.currentTab >= 0 && form.currentTab < 4 ? 1u << form.currentTab : 0;
    for (int b : { BTN_SEARCH, BTN_CALLS_FILTER, BTN_NEW_CONTACT, BTN_NEW_SIM })
        if (header_buttons[b].tabs & tab)
            DrawBitmapStretched(dc, l.*header_buttons[b].rect,
                                skin.Bitmap(highlighted(form, b) ? kButtonArt[b].down : kButtonArt[b].up), SRCCOPY);
    if ((header_buttons[BTN_CATEGORIES].tabs & tab) && form.categoriesShown)
        DrawBitmapMasked(dc, l.titleRect, skin.Bitmap(kButtonArt[BTN_CATEGORIES].up),
                         skin.Bitmap(kButtonArt[BTN_CATEGORIES].down));
}

void paint_tab_strip(const MainFormState& form, HDC dc)
{
    const SkinResources& skin = *form.skin;
    const MainFormLayout& l = form.layout;
    FillPattern(dc, l.tabStripRect, skin.Bitmap(SkinBitmap::Tabs_Background), PATCOPY);
    if (form.currentTab < 0 || form.currentTab > 3)
        return;
    for (int i = 0; i < 4; ++i)
        DrawBitmapStretched(dc, l.tabRect[i], skin.Bitmap(kTabArt[i][i == form.currentTab ? 1 : 0]), SRCCOPY);
}

} // namespace

LPCWSTR main_form_title(MainFormState& form)
{
    const LanguageStrings& text = *form.language;
    switch (form.currentTab) {
    case TAB_CONTACTS:
        // FIXME: the text of row currentCategory of the categories list (row 0 when that row is
        // gone) once ListCategoriesCtrl exists; none while the list is open.
        return nullptr;
    case TAB_SIM:
        return text.Get(lng_header_sim);
    case TAB_FAVORITES:
        return text.Get(lng_header_favorites);
    case TAB_CALLS:
        return form.callFilter >= 0 && form.callFilter < 4 ? text.Get(kCallTitles[form.callFilter]) : nullptr;
    }
    return nullptr;
}

void paint_main_form(MainFormState& form, HDC dc)
{
    HBRUSH background = CreateSolidBrush(form.skin->skin_list_top_color);
    FillRect(dc, &form.layout.client, background);
    DeleteObject(background);
    paint_header(form, dc);
    paint_tab_strip(form, dc);
}
