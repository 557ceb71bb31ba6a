// The options dialog: fills its controls from the registry on opening and writes them back on OK.
// Skins and languages are those beside the program and those in the user's own data folder.
#include "dialogs/SettingsDlg.h"

#include "MUtils/Actions.h"
#include "MUtils/Text.h"
#include "common/Messages.h"
#include "config/AppSettings.h"
#include "config/InstalledData.h"
#include "dialogs/DialogCommon.h"
#include "resources/Dialogs.h"

#include <platform/mapi.h>
#include <platform/shell.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using vq::dialogs::kOptionListTextMax;

// Runs a modal dialog whose controls mirror the stored settings. On opening, the procedure fills
// the lists, boxes and edit, then records in g_opened what they show. OK compares the controls
// with that record to report a change, and then writes the settings; Cancel ends the dialog
// without writing. The tables below tie control ids to settings and are used for both filling and
// saving. The menu bar, the record and the caller's flag are file-wide, so they serve one dialog
// at a time.
HWND g_menuBar = nullptr;
bool* g_changed = nullptr; // where a confirmed dialog says whether it changed anything

const DialogLabel kLabels[] = {
    { IDC_OPT_LBL_SKIN, lng_optionsdlg_lbl_skin },
    { IDC_OPT_LBL_LANGUAGE, lng_optionsdlg_lbl_language },
    { IDC_OPT_LBL_CONTACTS, lng_optionsdlg_lbl_contacts },
    { IDC_OPT_CHE_CONTACTS_SHOWIMAGES, lng_optionsdlg_che_contacts_showimages },
    { IDC_OPT_CHE_CONTACTS_SINGLELINE, lng_optionsdlg_che_contacts_singleline },
    { IDC_OPT_LBL_FAVORITES, lng_optionsdlg_lbl_favorites },
    { IDC_OPT_CHE_FAVORITES_SHOWIMAGES, lng_optionsdlg_che_favorites_showimages },
    { IDC_OPT_CHE_FAVORITES_SINGLELINE, lng_optionsdlg_che_favorites_singleline },
    { IDC_OPT_LBL_EMAILACCOUNT, lng_optionsdlg_lbl_emailaccount },
    { IDC_OPT_LBL_BROWSERPATH, lng_optionsdlg_lbl_browserpath },
    { IDC_OPT_LBL_NAMEFORMAT, lng_optionsdlg_lbl_nameformat },
};

// The template's rows, top to bottom.
const LabelRow kRows[] = {
    { IDC_OPT_LBL_SKIN, { IDC_OPT_CMB_SKIN, 0 }, false },
    { IDC_OPT_LBL_LANGUAGE, { IDC_OPT_CMB_LANGUAGE, 0 }, false },
    { IDC_OPT_LBL_CONTACTS, { IDC_OPT_CHE_CONTACTS_SHOWIMAGES, IDC_OPT_CHE_CONTACTS_SINGLELINE }, false },
    { IDC_OPT_LBL_FAVORITES, { IDC_OPT_CHE_FAVORITES_SHOWIMAGES, IDC_OPT_CHE_FAVORITES_SINGLELINE }, false },
    { IDC_OPT_LBL_EMAILACCOUNT, { IDC_OPT_CMB_EMAILACCOUNT, 0 }, false },
    { IDC_OPT_LBL_BROWSERPATH, { IDC_OPT_EDT_BROWSERPATH, 0 }, true },
    { IDC_OPT_LBL_NAMEFORMAT, { IDC_OPT_CMB_NAMEFORMAT, 0 }, false },
};

// In the order of their positions, which are the name format's values.
const LangKey kNameFormats[] = {
    lng_optionsdlg_cmb_nameformat_fileas,
    lng_optionsdlg_cmb_nameformat_firstlast,
    lng_optionsdlg_cmb_nameformat_lastfirst,
    lng_optionsdlg_cmb_nameformat_company,
};
// A format's position in the list is the number stored for it, so the table and the setting's
// number of choices must grow together.
static_assert(std::size(kNameFormats) == SETTINGS[SETTING_NAME_FORMAT].choices);

// The pairs of check boxes: the first value of a pair decides whether the pair is read.
struct CheckPair {
    WORD imagesId, singleLineId;
    SettingId images, singleLine;
};
const CheckPair kCheckPairs[] = {
    { IDC_OPT_CHE_CONTACTS_SHOWIMAGES, IDC_OPT_CHE_CONTACTS_SINGLELINE, SETTING_CONTACTS_IMAGES,
      SETTING_CONTACTS_SINGLE_LINE },
    { IDC_OPT_CHE_FAVORITES_SHOWIMAGES, IDC_OPT_CHE_FAVORITES_SINGLELINE, SETTING_FAVORITES_IMAGES,
      SETTING_FAVORITES_SINGLE_LINE },
};

// The sorted lists whose selected text is a setting.
struct TextList {
    WORD id;
    SettingId setting;
};
// A list's index here is also its index in ShownValues::lists.
const TextList kTextLists[] = {
    { IDC_OPT_CMB_SKIN, SETTING_SKIN },
    { IDC_OPT_CMB_LANGUAGE, SETTING_LANGUAGE },
    { IDC_OPT_CMB_EMAILACCOUNT, SETTING_EMAIL_ACCOUNT },
};

void add_entry(HWND dialog, WORD id, LPCWSTR text)
{
    SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// Selects the first entry that begins with the stored value, ignoring case; nothing when the list
// is empty. A value that cannot be read, or an empty one (a prefix of every entry), stands for
// what the program uses without a value, when there is one.
void select_stored(HWND dialog, WORD id, SettingId setting)
{
    // Covers a failed query (CB_ERR is negative) as well as an empty list.
    if (SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0) <= 0)
        return;
    WCHAR stored[SETTINGS_TEXT_MAX + 1];
    const bool read = ReadSettingText(setting, stored, SETTINGS_TEXT_MAX + 1);
    LPCWSTR wanted = read && stored[0] ? stored : SETTINGS[setting].unsetMeans;
    if (!wanted)
        return;
    // Starting at -1 searches the list from its top. In a sorted list "Blue" comes before "Blue
    // Night", so a stored "Blue" finds its own entry first.
    LRESULT found = SendDlgItemMessageW(dialog, id, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(wanted));
    // A stored value without an entry, such as a skin no longer installed, leaves the list
    // unselected, and save() then leaves that setting alone.
    if (found != CB_ERR)
        SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

void add_entries(HWND dialog, WORD id, const std::set<std::u16string>& names)
{
    for (const std::u16string& name : names)
        add_entry(dialog, id, name.c_str());
}

void fill_skins(HWND dialog)
{
    add_entries(dialog, IDC_OPT_CMB_SKIN, InstalledSkins());
    select_stored(dialog, IDC_OPT_CMB_SKIN, SETTING_SKIN);
}

void fill_languages(HWND dialog)
{
    // Names that become equal once cut merge into one entry here.
    std::set<std::u16string> names;
    for (const std::u16string& name : InstalledLanguages()) {
        // Cut as the list's text is, file name and all.
        const std::u16string file = name + u".vql";
        // The limit of 99 covers the ending too: names up to 95 characters come through whole,
        // while one of 97 makes a file name of 101, is cut to 99 and loses 4 more, leaving 95. The
        // size check keeps the unsigned subtraction from wrapping.
        const std::u16string_view shown = CutText(file, kOptionListTextMax);
        names.insert(std::u16string(CutText(shown, shown.size() >= 4 ? shown.size() - 4 : 0)));
    }
    add_entries(dialog, IDC_OPT_CMB_LANGUAGE, names);
    select_stored(dialog, IDC_OPT_CMB_LANGUAGE, SETTING_LANGUAGE);
}

void fill_checks(HWND dialog)
{
    for (const CheckPair& pair : kCheckPairs) {
        DWORD value = 0;
        // When the first value cannot be read, both boxes keep the state the template gave them;
        // when only the second is unreadable, just that box does.
        if (!ReadSettingNumber(pair.images, &value))
            continue;
        CheckDlgButton(dialog, pair.imagesId, value ? BST_CHECKED : BST_UNCHECKED);
        if (ReadSettingNumber(pair.singleLine, &value))
            CheckDlgButton(dialog, pair.singleLineId, value ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Adds the display name of every message store but "SMS", in table order; nothing when the
// messaging system fails.
void add_message_stores(HWND dialog)
{
    IMAPISession* session = nullptr;
    // Without a session the account list still has the entry that fill_accounts adds beforehand.
    if (FAILED(MAPILogonEx(0, nullptr, nullptr, 0, &session)) || !session)
        return;
    IMAPITable* table = nullptr;
    // Display names are the single column asked for, so a row's first property is the name. A
    // store without one returns a different tag there, which the check in the loop skips.
    SizedSPropTagArray(1, columns) = { 1, { PR_DISPLAY_NAME } };
    if (SUCCEEDED(session->GetMsgStoresTable(0, &table)) && table &&
        SUCCEEDED(table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0))) {
        LPSRowSet rows = nullptr;
        for (;;) {
            // Freeing at the top of the loop also covers rows left by `continue`. The last result,
            // which may be an empty set, is freed after the loop.
            FreeProws(rows); // the previous row before each fetch
            rows = nullptr;
            // Each call fetches one row and moves the table's cursor on; an empty set marks the
            // end.
            if (FAILED(table->QueryRows(1, 0, &rows)) || !rows || rows->cRows == 0)
                break;
            const SRow& row = rows->aRow[0];
            if (row.cValues == 0 || row.lpProps[0].ulPropTag != PR_DISPLAY_NAME || !row.lpProps[0].Value.lpszW)
                continue;
            if (std::u16string_view(row.lpProps[0].Value.lpszW) != u"SMS")
                add_entry(dialog, IDC_OPT_CMB_EMAILACCOUNT, row.lpProps[0].Value.lpszW);
        }
        FreeProws(rows);
    }
    // Reached whether or not the table could be opened, so the table may be null here but the
    // session is not.
    session->Logoff(0, 0, 0);
    if (table)
        table->Release();
    session->Release();
}

void fill_accounts(HWND dialog)
{
    // Added before the stores, so the list has an entry even when messaging fails. Selection comes
    // last because it can only find entries already in the list.
    add_entry(dialog, IDC_OPT_CMB_EMAILACCOUNT, ANY_EMAIL_ACCOUNT);
    add_message_stores(dialog);
    select_stored(dialog, IDC_OPT_CMB_EMAILACCOUNT, SETTING_EMAIL_ACCOUNT);
}

void fill_browser_and_format(HWND dialog)
{
    WCHAR path[SETTINGS_TEXT_MAX + 1];
    if (ReadSettingText(SETTING_BROWSER_PATH, path, SETTINGS_TEXT_MAX + 1))
        SetDlgItemTextW(dialog, IDC_OPT_EDT_BROWSERPATH, path);
    // The stored number is used directly as a list position, so init() must have added the formats
    // before this runs.
    SendDlgItemMessageW(dialog, IDC_OPT_CMB_NAMEFORMAT, CB_SETCURSEL, SettingNumber(SETTING_NAME_FORMAT), 0);
}

void init(HWND dialog)
{
    g_menuBar = InitSoftKeyDialog(dialog);
    // The labels need their language texts before StackRowsWhenCut, which measures those texts to
    // decide whether the rows must be stacked.
    SetDialogLabels(dialog, kLabels, static_cast<int>(std::size(kLabels)));
    StackRowsWhenCut(dialog, kRows, static_cast<int>(std::size(kRows)));
    for (LangKey key : kNameFormats)
        add_entry(dialog, IDC_OPT_CMB_NAMEFORMAT, DialogText(key));

    // Focus is placed by hand, which is why the dialog procedure answers WM_INITDIALOG with FALSE.
    SetFocus(GetDlgItem(dialog, IDC_OPT_CMB_SKIN));
    fill_skins(dialog);
    fill_languages(dialog);
    fill_checks(dialog);
    fill_accounts(dialog);
    fill_browser_and_format(dialog);
}

// The selected entry's text, cut to the list limit; nothing without a selection.
std::optional<std::u16string> selected_text(HWND dialog, WORD id)
{
    LRESULT index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return std::nullopt;
    LRESULT length = SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR)
        return std::nullopt;
    // CB_GETLBTEXTLEN does not count the terminating zero, hence one more character.
    std::vector<WCHAR> text(static_cast<std::size_t>(length) + 1, 0);
    SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return std::u16string(CutText(text.data(), kOptionListTextMax));
}

// What the dialog shows: a confirmation that shows what it showed when it opened changes nothing.
struct ShownValues {
    std::optional<std::u16string> lists[std::size(kTextLists)];
    UINT checks[2 * std::size(kCheckPairs)];
    std::u16string browser;
    LRESULT format;
    bool operator==(const ShownValues&) const = default;
};
// Taken from the filled controls, not from the registry, so a stored value that no entry matches
// does not count as a change by itself.
ShownValues g_opened;

ShownValues shown_in(HWND dialog)
{
    ShownValues v {};
    for (std::size_t i = 0; i < std::size(kTextLists); ++i)
        v.lists[i] = selected_text(dialog, kTextLists[i].id);
    // Pair i fills slots 2i and 2i + 1: the second pair's images box goes to slot 2 and its
    // single-line box to slot 3.
    for (std::size_t i = 0; i < std::size(kCheckPairs); ++i) {
        v.checks[2 * i] = IsDlgButtonChecked(dialog, kCheckPairs[i].imagesId);
        v.checks[2 * i + 1] = IsDlgButtonChecked(dialog, kCheckPairs[i].singleLineId);
    }
    WCHAR path[SETTINGS_TEXT_MAX + 1] = {};
    GetDlgItemTextW(dialog, IDC_OPT_EDT_BROWSERPATH, path, SETTINGS_TEXT_MAX + 1);
    v.browser = path;
    v.format = SendDlgItemMessageW(dialog, IDC_OPT_CMB_NAMEFORMAT, CB_GETCURSEL, 0, 0);
    return v;
}

// Writes the values even when nothing changed, so a default merely shown as selected becomes a
// stored value after OK. The change flag tells only whether the controls differ from their state
// on opening.
void save(HWND dialog)
{
    if (g_changed)
        *g_changed = !(shown_in(dialog) == g_opened);
    // A list without a selection is skipped, which keeps its stored value.
    for (const TextList& list : kTextLists)
        if (auto text = selected_text(dialog, list.id))
            WriteSetting(list.setting, text->c_str());
    for (const CheckPair& pair : kCheckPairs) {
        // Stores 1 for a checked box and 0 for any other state.
        WriteSetting(pair.images, DWORD(IsDlgButtonChecked(dialog, pair.imagesId) == BST_CHECKED));
        WriteSetting(pair.singleLine, DWORD(IsDlgButtonChecked(dialog, pair.singleLineId) == BST_CHECKED));
    }
    WCHAR path[SETTINGS_TEXT_MAX + 1] = {};
    GetDlgItemTextW(dialog, IDC_OPT_EDT_BROWSERPATH, path, SETTINGS_TEXT_MAX + 1);
    WriteSetting(SETTING_BROWSER_PATH, path);
    LRESULT format = SendDlgItemMessageW(dialog, IDC_OPT_CMB_NAMEFORMAT, CB_GETCURSEL, 0, 0);
    // CB_ERR means no format is selected; written as a DWORD it would become a huge number rather
    // than a position.
    if (format != CB_ERR)
        WriteSetting(SETTING_NAME_FORMAT, static_cast<DWORD>(format));
}

INT_PTR CALLBACK options_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        init(dialog);
        // Must follow init(): taken earlier, the record would hold unfilled controls and an
        // untouched dialog would report a change.
        g_opened = shown_in(dialog);
        return FALSE; // the focus is already on the skin list
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDM_SOFTKEY_LEFT:
            save(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
        case IDM_SOFTKEY_RIGHT:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_OPT_EDT_BROWSERPATH:
            // The input panel is up only while the path edit has the focus, as the lists and boxes
            // need no typing.
            if (HIWORD(wParam) == EN_SETFOCUS)
                SHSipPreference(dialog, SIP_UP);
            else if (HIWORD(wParam) == EN_KILLFOCUS)
                SHSipPreference(dialog, SIP_DOWN);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // Runs however the dialog was closed, so the menu bar is removed on OK and Cancel alike.
        if (g_menuBar)
            DestroyWindow(g_menuBar);
        g_menuBar = nullptr;
        return FALSE;
    }
    return FALSE;
}

} // namespace

// A null owner returns before *changed is touched. Otherwise the flag starts as false and only
// save() can set it, so a cancelled dialog reports no change.
INT_PTR ShowOptionsDialog(HWND owner, bool* changed)
{
    if (!owner)
        return 0;
    g_changed = changed;
    if (changed)
        *changed = false;
    INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_OPTIONS), owner, options_proc, 0);
    // The pointer belongs to the caller and may not outlive this call, so it is dropped once the
    // modal loop ends.
    g_changed = nullptr;
    // DialogBoxParamW gives -1 when the dialog cannot be made; the caller sees that as 0, the same
    // as a cancel.
    return result == IDOK ? IDOK : 0;
}
