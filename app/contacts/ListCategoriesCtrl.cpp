// The categories list: two fixed rows and the contacts folder's category list.
#include "contacts/ListCategoriesCtrl.h"

#include "config/SkinResources.h"
#include "contacts/ContactRows.h"
#include "contacts/Favorites.h"
#include "shell/Messages.h"

#include <string>

using vq::touchlist::repaint;

namespace {

LPCWSTR text_of(const ListControl& control, LangKey key)
{
    return control.language ? control.language->Get(key) : u"";
}

// A row of `text`, its restriction in subText (cut to the field) and whole as its value.
void add_row(ListControl& control, LPCWSTR text, const std::u16string& restriction, SkinBitmap picture, bool withPicture)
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
    if (FAILED(session.Open(nullptr, nullptr)))
        return false;
    IFolder* folder = nullptr;
    if (FAILED(session.app->GetDefaultFolder(olFolderContacts, &folder)) || !folder)
        return false;
    IItem* item = nullptr;
    HRESULT hr = folder->QueryInterface(&item);
    folder->Release();
    if (FAILED(hr) || !item)
        return false;
    const CEPROPID id = PIMPR_FOLDER_CATEGORIES;
    CEPROPVAL* values = nullptr;
    ULONG size = 0;
    hr = item->GetProps(&id, CEDB_ALLOWREALLOC, 1, &values, &size, nullptr);
    item->Release();
    bool found = SUCCEEDED(hr) && values && !(values->wFlags & CEDB_PROPNOTFOUND) && values->val.lpwstr;
    if (found)
        list = values->val.lpwstr;
    if (values)
        LocalFree(values);
    return found;
}

void reload(ListControl& control, LPARAM)
{
    control.List()->Clear();
    add_row(control, text_of(control, lng_header_allcontacts), u"", SkinBitmap::List_Categories_All, true);
    add_row(control, text_of(control, lng_header_nocategories), u"[Categories] = \"\"", SkinBitmap::List_Categories_None,
            true);
    std::u16string list;
    if (!read_categories(list))
        return;
    // Names are separated by a comma and one blank; an empty name (an empty list) makes no row.
    for (std::size_t start = 0; start < list.size();) {
        std::size_t comma = list.find(u',', start);
        std::size_t end = comma == std::u16string::npos ? list.size() : comma;
        std::u16string name = list.substr(start, end - start);
        if (!name.empty() && !IsFavoritesCategory(name, control.language))
            add_row(control, name.c_str(), vq::contacts::category_restriction(name.c_str(), 0), SkinBitmap::Count, false);
        start = comma == std::u16string::npos ? list.size() : comma + 2;
    }
}

bool command(ListControl& control, WPARAM id, LPARAM lParam, LRESULT&)
{
    if (id == CMD_SET_CATEGORY && lParam >= 0 && lParam < control.List()->GetCount()) {
        control.List()->SetAllChecked(0);
        control.List()->ToggleChecked(static_cast<int>(lParam));
        repaint(control.hwnd);
    }
    return false;
}

} // namespace

ListControl g_listCategories(LIST_CONTROLS[LIST_CATEGORIES_CTRL], ListControlHooks { nullptr, nullptr, reload, command, nullptr });

HWND ListCategories::Create(HWND parent, int show, int x, int y, int width, int height)
{
    HWND hwnd = CreateListControl(g_listCategories, parent, show, x, y, width, height);
    if (hwnd)
        g_listCategories.List()->SetSelectionMode(1);
    return hwnd;
}
