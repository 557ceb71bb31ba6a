// Contact rows of the contacts and favourites lists: display name, first phone number with its
// label, picture, and the reload that fills a list from the store's collection.
#pragma once

#include "common/Messages.h"
#include "contacts/PoomSession.h"
#include "contacts/RowPictures.h"
#include "touchlist/ListControl.h"
#include "touchlist/TouchList.h"

#include <string>
#include <vector>

namespace vq::contacts {

// How a row's first line is made.
enum NameFormat { NAME_FILE_AS, NAME_FIRST_LAST, NAME_LAST_FIRST, NAME_COMPANY };

struct RowOptions {
    int nameFormat; // NameFormat; anything else behaves like NAME_FILE_AS
    bool pictures;
    bool singleLine;
    bool operator==(const RowOptions&) const = default;
};

// The contact's name in `format` into `name` (cut to `capacity` units with the terminator); only
// the properties the format uses are read.
HRESULT display_name(IContact* contact, int format, WCHAR* name, std::size_t capacity);

// What rows with `options` read of every contact, for a collection's SetColumns: the properties
// of the name format and the first of the five numbers that is set.
std::u16string row_columns(const RowOptions& options);

// The rows of the `count` contacts of `items`, each made from the collection's read when the list
// needs it (the list holds `items` meanwhile); a row whose contact cannot be had or read shows no
// contact (id NO_CONTACT). With pictures on, each row shows `placeholder` until its picture is made.
TouchRows contact_rows(IPOutlookItemCollection* items, int count, const RowOptions& options,
                       const LanguageStrings* language, HBITMAP placeholder);
// What a row of `control` shows until its own picture is made: the skin's default picture.
HBITMAP placeholder_picture(const ListControl& control);

// Rebuilds the control's rows from the store, narrowed by `restriction` when it is not empty
// (taking the rows a reload of the contact lists made, when it made these).
// A failing session, restriction or read keeps the old rows.
// With pictures on every row shows the skin's default picture until it comes into view.
HRESULT reload_contact_rows(ListControl& control, LPCWSTR restriction, const RowOptions& options,
                            RowPictures& pictures);

// Before a paint: the rows in view get their pictures, and those around them at the next turn.
void show_row_pictures(ListControl& control, RowPictures& pictures);

// The window procedure of a list whose rows hold the pictures in `Owned`: they go with the window.
template <ListControl& Control, RowPictures& Owned>
LRESULT CALLBACK contact_list_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == MSG_PREPARE_PICTURES) {
        if (Control.List())
            Owned.PrepareAround(*Control.List());
        return 0;
    }
    LRESULT result = Control.Dispatch(hwnd, msg, wParam, lParam);
    if (msg == WM_DESTROY)
        Owned.Clear();
    return result;
}

// "[Categories] = \"name\"" with the name's quotes doubled, cut to `size` units with the terminator.
std::u16string category_restriction(LPCWSTR name, std::size_t size);

} // namespace vq::contacts
