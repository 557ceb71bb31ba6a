// The favourites list: contacts rows under the favourites restriction, always by file-as name.
#include "contacts/ListFavoritesCtrl.h"

#include "config/AppSettings.h"
#include "contacts/ContactRows.h"
#include "contacts/ListAccess.h"

namespace {

constexpr std::size_t kRestrictionSize = 250; // UTF-16 units with the terminator

vq::contacts::Pictures g_pictures;

void reload(ListControl& control, LPARAM)
{
    const AppSettings* s = control.settings;
    vq::contacts::RowOptions options { vq::contacts::NAME_FILE_AS, s && s->showFavoritesImages,
                                       s && s->showFavoritesSingleLine };
    // The category is the language's favourites name: another language's favourites are not listed.
    std::u16string restriction = vq::contacts::category_restriction(
        control.language ? control.language->Get(lng_favoritescategory_name) : u"", kRestrictionSize);
    vq::contacts::reload_contact_rows(control, restriction.c_str(), options, g_pictures);
}

ListControl g_control(LIST_CONTROLS[LIST_FAVORITES_CTRL], ListControlHooks { nullptr, nullptr, reload, nullptr, nullptr });

} // namespace

namespace ListFavorites {

ATOM Register(SkinResources* skin, AppSettings* settings, LanguageStrings* language, HCURSOR busyCursor)
{
    return RegisterListControl(g_control, vq::contacts::contact_list_proc<g_control, g_pictures>, skin, settings, language, busyCursor);
}

HWND Create(HWND parent, int show, int x, int y, int width, int height)
{
    return CreateListControl(g_control, parent, show, x, y, width, height);
}

int GetCount() { return vq::contacts::list_count(g_control); }
int GetCheckedCount() { return vq::contacts::list_checked_count(g_control); }
int GetSelectionMode() { return vq::contacts::list_selection_mode(g_control); }
TOUCH_ITEM GetSelectedItem() { return vq::contacts::list_selected_item(g_control); }
TOUCH_ITEM GetItem(int index) { return vq::contacts::list_item(g_control, index); }

} // namespace ListFavorites
