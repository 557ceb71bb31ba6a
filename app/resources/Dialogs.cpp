// Dialog templates 101 (options) and 102 (SIM entry), in dialog units; the dialogs replace the
// label texts by the language's at start-up.
#include "resources/Dialogs.h"

#include <iterator>

namespace {

// Describes both dialogs as constant tables. Each row gives a control its id, window class, style,
// place and text, and each template points to its rows together with their count. The rows are not
// copied into the template, so they have to live as long as it does.
constexpr DWORD kLabel = SS_LEFT;
// CBS_SORT orders the strings as they are added, so an entry's position does not tell when it was
// added.
constexpr DWORD kSortedList = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
// Without sorting, entries keep the order in which they are added.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kEdit = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;

// The combo boxes are 30 high in rows 14 apart because a drop-down's height includes its opened
// list. The row order is also the tab order.
const VQ_DLGITEM kOptionsItems[] = {
    { 1011, u"STATIC", kLabel, 0, 4, 4, 50, 9, u"Skin:" },
    { 1010, u"COMBOBOX", kSortedList, 0, 54, 4, 99, 30, nullptr },
    { 1012, u"STATIC", kLabel, 0, 4, 18, 50, 9, u"Language:" },
    { 1013, u"COMBOBOX", kSortedList, 0, 54, 18, 99, 30, nullptr },
    { 1014, u"STATIC", kLabel, 0, 4, 32, 50, 9, u"Contacts:" },
    { 1015, u"BUTTON", kCheck, 0, 54, 32, 99, 10, u"Show images." },
    { 1016, u"BUTTON", kCheck, 0, 54, 42, 99, 10, u"Show in single line." },
    { 1017, u"STATIC", kLabel, 0, 4, 54, 50, 9, u"Favorites:" },
    { 1018, u"BUTTON", kCheck, 0, 54, 54, 99, 10, u"Show images." },
    { 1019, u"BUTTON", kCheck, 0, 54, 64, 99, 10, u"Show in single line." },
    { 1020, u"STATIC", kLabel, 0, 4, 76, 50, 9, u"Email account:" },
    { 1021, u"COMBOBOX", kSortedList, 0, 54, 76, 99, 30, nullptr },
    { 1022, u"STATIC", kLabel, 0, 4, 90, 149, 9, u"Browser path:" },
    { 1023, u"EDIT", kEdit, 0, 4, 99, 149, 12, nullptr },
    { 1024, u"STATIC", kLabel, 0, 4, 113, 50, 8, u"Name Format:" },
    { 1025, u"COMBOBOX", kList, 0, 54, 113, 99, 30, nullptr },
};

// ES_NUMBER limits typing in the phone number field to digits.
const VQ_DLGITEM kSimEntryItems[] = {
    { 1030, u"STATIC", kLabel, 0, 4, 4, 148, 8, u"Name:" },
    { 1031, u"EDIT", kEdit, 0, 4, 14, 148, 14, nullptr },
    { 1033, u"STATIC", kLabel, 0, 4, 32, 148, 8, u"Phone Number:" },
    { 1034, u"EDIT", kEdit | ES_NUMBER, 0, 4, 42, 148, 14, nullptr },
};

} // namespace

// Dialog units are measured by the font named here, so another face or size would rescale every
// control.
const VQ_DLGTEMPLATE options_dialog_template { sizeof(VQ_DLGTEMPLATE), DS_SETFONT, 0, u"Velquin", u"MS Shell Dlg", 8,
                                               0, 0, 157, 156, kOptionsItems, UINT(std::size(kOptionsItems)) };

const VQ_DLGTEMPLATE sim_entry_dialog_template { sizeof(VQ_DLGTEMPLATE), DS_SETFONT, 0, u"Velquin", u"MS Shell Dlg", 8,
                                                 0, 0, 156, 177, kSimEntryItems, UINT(std::size(kSimEntryItems)) };
