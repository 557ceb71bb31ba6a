// The categories list: two fixed rows and the contacts folder's category list.
#include "contacts/ListCategoriesCtrl.h"

#include "common/Messages.h"
#include "config/SkinResources.h"
#include "contacts/ContactRows.h"
#include "contacts/ContactsReload.h"
#include "contacts/Favorites.h"

#include <string>

using vq::touchlist::repaint;

namespace {

LPCWSTR text_of(const ListControl& control, LangKey key) { return control.language ? control.language->Get(key) : u""; }

// A row of `text`, its restriction in subText (cut to the field) and whole as its value.
void add_row(ListControl& control, LPCWSTR text, const std::u16string& restriction, SkinBitmap picture,
             bool withPicture)
{
    TOUCH_ITEM row {};
    row.id = control.List()->GetCount();
    CopyText(row.text, text);
    CopyText(row.subText, restriction.c_str());
    row.enabled = 1;
    if (withPicture) {
        row.image = control.skin ? control.skin->Bitmap(picture) : nullptr;
        row.imagePosition = 1;
        row.imageKind = 1;
        row.imageFrame = 1;
    }
    control.List()->AddItem(row, restriction);
}

// The folder's category list ("A, B, C"); false when the store cannot give it.
bool read_categories(std::u16string& list)
{
    PoomSession session;
    return SUCCEEDED(session.Open(nullptr, nullptr)) && session.FolderCategories(list);
}

// Calls `row(text, restriction, picture, withPicture)` for each row of the list made from the
// folder's category list `list` ("A, B"; null when the store could not give it).
template <class Row>
void for_each_category_row(const ListControl& control, const std::u16string* list, Row row)
{
    row(text_of(control, lng_header_allcontacts), u"", SkinBitmap::List_Categories_All, true);
    row(text_of(control, lng_header_nocategories), u"[Categories] = \"\"", SkinBitmap::List_Categories_None, true);
    if (!list)
        return;
    // Names are separated by a comma and one blank; an empty name (an empty list) makes no row.
    for (std::size_t start = 0; start < list->size();) {
        std::size_t comma = list->find(u',', start);
        std::size_t end = comma == std::u16string::npos ? list->size() : comma;
        std::u16string name = list->substr(start, end - start);
        if (!name.empty() && !IsFavoritesCategory(name, control.language))
            row(name.c_str(), vq::contacts::category_restriction(name.c_str(), 0), SkinBitmap::Count, false);
        start = comma == std::u16string::npos ? list->size() : comma + 2;
    }
}

void reload(ListControl& control, LPARAM)
{
    control.List()->Clear();
    std::u16string read;
    const std::u16string* list = vq::contacts::PreparedCategoryList();
    if (!list && read_categories(read))
        list = &read;
    for_each_category_row(control, list,
                          [&](LPCWSTR text, const std::u16string& restriction, SkinBitmap picture, bool withPicture) {
                              add_row(control, text, restriction, picture, withPicture);
                          });
}

bool command(ListControl& control, WPARAM id, LPARAM lParam, LRESULT&)
{
    if (id == CMD_SET_CATEGORY && lParam >= 0 && lParam < control.List()->GetCount()) {
        // All marks are cleared first, so the toggle can only set one. Toggling alone would
        // uncheck a row that was already in force. An index out of range leaves the marks as they
        // are.
        control.List()->SetAllChecked(0);
        control.List()->ToggleChecked(static_cast<int>(lParam));
        repaint(control.hwnd);
    }
    return false;
}

} // namespace

ListControl g_listCategories(LIST_CONTROLS[LIST_CATEGORIES_CTRL],
                             ListControlHooks { nullptr, nullptr, reload, command, nullptr });

std::u16string CategoryRestrictionAfterReload(const std::u16string* list, int row)
{
    // As the main form finds its category in the new rows: rows 0 and 1 stay, another is found
    // by its name as its row shows it, else it is All Contacts.
    const TOUCH_ITEM chosen = ListCategories::GetItem(row);
    std::u16string found;
    int at = 0;
    bool have = false;
    for_each_category_row(
        g_listCategories, list, [&](LPCWSTR text, const std::u16string& restriction, SkinBitmap, bool) {
            WCHAR shown[std::size(chosen.text)];
            CopyText(shown, text);
            if (!have && (row <= 1 ? at == row : at > 1 && std::u16string_view(shown) == chosen.text)) {
                found = restriction;
                have = true;
            }
            ++at;
        });
    return found;
}

HWND ListCategories::Create(HWND parent, int show, int x, int y, int width, int height)
{
    HWND hwnd = CreateListControl(g_listCategories, parent, show, x, y, width, height);
    if (hwnd)
        g_listCategories.List()->SetSelectionMode(1);
    return hwnd;
}
