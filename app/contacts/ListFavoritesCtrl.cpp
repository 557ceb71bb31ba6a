// The favourites list: contacts rows under the favourites restriction, always by file-as name.
#include "contacts/ListFavoritesCtrl.h"

#include "config/AppSettings.h"
#include "contacts/ContactRows.h"
#include "contacts/Favorites.h"

namespace {

// Fills the favourites list through the shared contact row code, giving it a restriction and row
// options of its own, and keeps one picture store that reload, painting and the window procedure
// share.
vq::contacts::RowPictures g_pictures;

void before_paint(ListControl& control) { vq::contacts::show_row_pictures(control, g_pictures); }

void reload(ListControl& control, LPARAM)
{
    // Built at each reload, so the names follow the control's current language; the local string
    // must outlive the call that takes its pointer.
    const std::u16string restriction = FavoritesRestriction(control.language);
    vq::contacts::reload_contact_rows(control, restriction.c_str(), FavoritesRowOptions(), g_pictures);
}

} // namespace

ListControl g_listFavorites(LIST_CONTROLS[LIST_FAVORITES_CTRL],
                            ListControlHooks { nullptr, nullptr, reload, nullptr, nullptr, before_paint });

vq::contacts::RowOptions FavoritesRowOptions()
{
    // Without settings both flags are false: no pictures, and no single-line rows.
    const AppSettings* s = g_listFavorites.settings;
    return { vq::contacts::NAME_FILE_AS, s && s->showFavoritesImages, s && s->showFavoritesSingleLine };
}

LRESULT CALLBACK ListFavoritesProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return vq::contacts::contact_list_proc<g_listFavorites, g_pictures>(hwnd, msg, wParam, lParam);
}
