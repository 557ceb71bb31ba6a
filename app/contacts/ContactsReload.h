// The reload of the categories, contacts and favourites lists: one read of the store for them
// all, the favourites and the category chosen narrowed from it in memory, and every list's rows
// ready (each row is made from the read when its list needs it) before any list shows one. After a change it runs a piece at a time, each piece an idle message
// to the main form, so the user's input and the paints go on between pieces; at the program's
// start it runs whole. Once the rows are made, the main form sends the lists their CMD_RELOAD as
// it always did, and each list takes the rows made for it; a list whose rows were not made (the
// store failed, or the category changed meanwhile) reads the store itself, as it does for a
// reload of its own.
#pragma once

#include "contacts/ContactRows.h"
#include "touchlist/TouchList.h"

#include <string>

namespace vq::contacts {

// Hands the main form the messages of a reload, and starts them.
struct ReloadDriver {
    HWND owner;        // gets MSG_RELOAD_STEP: wParam 0 a piece, 1 the lists have taken their rows
    int (*category)(); // the categories list's row in force, whose restriction narrows the contacts
    void (*finish)();  // sends the lists their CMD_RELOAD
};

// A reload from the store, in pieces; one asked for while another runs follows it.
void RequestContactsReload(const ReloadDriver& driver);
// MSG_RELOAD_STEP.
void ContinueContactsReload(const ReloadDriver& driver, WPARAM what);
// The whole reload now (the program's start, before its first paint).
void RunContactsReload(const ReloadDriver& driver);
// Drops the reload under way and what it made (the main form is destroyed).
void CancelContactsReload();

// While the lists take what a reload made: the folder's category list it read, else null.
const std::u16string* PreparedCategoryList();
// While the lists take what a reload made: the rows it made for `control` narrowed by
// `restriction` (null or empty: none) with `options`, moved into `rows`; false when it made none
// such.
bool TakePreparedRows(const ListControl& control, LPCWSTR restriction, const RowOptions& options, TouchRows& rows);

} // namespace vq::contacts
