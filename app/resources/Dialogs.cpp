// The dialog templates, in dialog units of 8-point "MS Shell Dlg".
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

const VQ_DLGITEM kOptionsItems[] = {
    { IDC_OPT_LBL_SKIN, u"STATIC", kLabel, 0, 4, 4, 50, 9, u"Skin:" },
    { IDC_OPT_CMB_SKIN, u"COMBOBOX", kSortedList, 0, 54, 4, 99, 30, nullptr },
    { IDC_OPT_LBL_LANGUAGE, u"STATIC", kLabel, 0, 4, 18, 50, 9, u"Language:" },
    { IDC_OPT_CMB_LANGUAGE, u"COMBOBOX", kSortedList, 0, 54, 18, 99, 30, nullptr },
    { IDC_OPT_LBL_CONTACTS, u"STATIC", kLabel, 0, 4, 32, 50, 9, u"Contacts:" },
    { IDC_OPT_CHE_CONTACTS_SHOWIMAGES, u"BUTTON", kCheck, 0, 54, 32, 99, 10, u"Show images." },
    { IDC_OPT_CHE_CONTACTS_SINGLELINE, u"BUTTON", kCheck, 0, 54, 42, 99, 10, u"Show in single line." },
    { IDC_OPT_LBL_FAVORITES, u"STATIC", kLabel, 0, 4, 54, 50, 9, u"Favorites:" },
    { IDC_OPT_CHE_FAVORITES_SHOWIMAGES, u"BUTTON", kCheck, 0, 54, 54, 99, 10, u"Show images." },
    { IDC_OPT_CHE_FAVORITES_SINGLELINE, u"BUTTON", kCheck, 0, 54, 64, 99, 10, u"Show in single line." },
    { IDC_OPT_LBL_EMAILACCOUNT, u"STATIC", kLabel, 0, 4, 76, 50, 9, u"Email account:" },
    { IDC_OPT_CMB_EMAILACCOUNT, u"COMBOBOX", kSortedList, 0, 54, 76, 99, 30, nullptr },
    { IDC_OPT_LBL_BROWSERPATH, u"STATIC", kLabel, 0, 4, 90, 149, 9, u"Browser path:" },
    { IDC_OPT_EDT_BROWSERPATH, u"EDIT", kEdit, 0, 4, 99, 149, 12, nullptr },
    { IDC_OPT_LBL_NAMEFORMAT, u"STATIC", kLabel, 0, 4, 113, 50, 8, u"Name Format:" },
    { IDC_OPT_CMB_NAMEFORMAT, u"COMBOBOX", kList, 0, 54, 113, 99, 30, nullptr },
};

const VQ_DLGITEM kSimEntryItems[] = {
    { IDC_SIM_LBL_NAME, u"STATIC", kLabel, 0, 4, 4, 148, 8, u"Name:" },
    { IDC_SIM_EDT_NAME, u"EDIT", kEdit, 0, 4, 14, 148, 14, nullptr },
    { IDC_SIM_LBL_NUMBER, u"STATIC", kLabel, 0, 4, 32, 148, 8, u"Phone Number:" },
    { IDC_SIM_EDT_NUMBER, u"EDIT", kEdit, 0, 4, 42, 148, 14, nullptr }, // the dialog keeps what a number holds
};

} // namespace

const VQ_DLGTEMPLATE g_optionsDialogTemplate { sizeof(VQ_DLGTEMPLATE),
                                               DS_SETFONT,
                                               0,
                                               u"Velquin",
                                               u"MS Shell Dlg",
                                               8,
                                               0,
                                               0,
                                               157,
                                               156,
                                               kOptionsItems,
                                               static_cast<UINT>(std::size(kOptionsItems)) };

const VQ_DLGTEMPLATE g_simEntryDialogTemplate { sizeof(VQ_DLGTEMPLATE),
                                                DS_SETFONT,
                                                0,
                                                u"Velquin",
                                                u"MS Shell Dlg",
                                                8,
                                                0,
                                                0,
                                                156,
                                                177,
                                                kSimEntryItems,
                                                static_cast<UINT>(std::size(kSimEntryItems)) };
