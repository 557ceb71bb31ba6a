// The contact editor: every field in a row of its own, the numbers kept to what a dial pad
// types, categories chosen from the folder's list or typed, the birthday as YYYY-MM-DD, and the
// picture chosen from the image files under My Documents. OK saves (the store then posts its
// change message); Cancel leaves the contact as it was.
#include "pim/contact_object.h"
#include "pim/form.h"
#include "pim/forms.h"

#include "fs/device.h"

#include <platform/locale.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vq::pim {

namespace {

// The count comes from the form table, so a row added there moves everything after it. With 17
// fields from row 1, the category list lands on row 18, the birthday on 19 and the picture on 20.
// The count must stay at 100 or less, or the edits' identifiers from 2000 up would run into
// k_id_birthday at 2100.
constexpr int k_rows = static_cast<int>(std::size(k_form_rows));
// Rows after the fields.
constexpr int k_row_add_category = k_first_row + k_rows;
constexpr int k_row_birthday = k_row_add_category + 1;
constexpr int k_row_picture = k_row_add_category + 2;

constexpr const char16_t* k_keep_picture = u"(keep the picture)";
constexpr const char16_t* k_no_picture = u"(no picture)";
constexpr const char16_t* k_add_category = u"(add a category)";

// One editor's working state, held on the stack of edit_contact for as long as the modal form runs
// and reached by the procedure through DWLP_USER. The contact is borrowed, not owned.
struct EditorState {
    ContactObject* contact;
    // save() compares against these and not against the record, because an edit may not give back
    // what was put in: a number stored as "555-0100" is mended to "5550100" while the form is
    // being made.
    std::u16string shown[k_rows]; // what each edit held at the start, as it reads back
    std::u16string shown_birthday;
    std::vector<std::filesystem::path> pictures; // entry i + 1 of the picture list (entry 0: keep or none)
    bool has_picture = false;
    bool filtering = false; // while a number edit's text is being mended
};

// Null until WM_INITDIALOG has stored the pointer, so callers have to test it.
EditorState* state_of(HWND form) { return reinterpret_cast<EditorState*>(GetWindowLongPtrW(form, DWLP_USER)); }

bool dial_pad_char(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'*' || c == u'#' || c == u' '; }

// Image files under the device's My Documents, in name order.
std::vector<std::filesystem::path> picture_files()
{
    // The paths are kept relative to My Documents, and read_picture puts the root back in front. A
    // missing folder gives an empty list, and an error during the walk ends it with the files
    // found so far.
    std::vector<std::filesystem::path> files;
    std::filesystem::path root = std::filesystem::path(vq::fs::device_root()) / "My Documents";
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec)) {
        std::string ext = it->path().extension().string();
        // Lower case lets ".JPG" match ".jpg". The unsigned char parameter matters because
        // std::tolower is undefined for negative values.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (it->is_regular_file(ec) && (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp"))
            files.push_back(it->path().lexically_relative(root));
    }
    std::sort(files.begin(), files.end());
    return files;
}

void add_string(HWND form, int id, const std::u16string& text)
{
    SendDlgItemMessageW(form, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Builds the controls from the record and notes what they show. The state must already be in
// DWLP_USER, since filling a number edit sends EN_CHANGE and so runs mend_number before this
// returns.
void make_controls(HWND form, EditorState& s)
{
    Contact& c = s.contact->record();
    for (int i = 0; i < k_rows; ++i) {
        int row = k_first_row + i;
        add_row_control(form, u"STATIC", SS_LEFT, k_label_id + i, row, true, k_form_rows[i].label);
        HWND edit = add_row_control(form, u"EDIT", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, k_value_id + i, row, false,
                                    nullptr);
        // A limit of zero lifts the edit control's default cap on typed text.
        SendMessageW(edit, EM_LIMITTEXT, 0, 0); // the store keeps texts whole
        SetWindowTextW(edit, c[k_form_rows[i].field].c_str());
        // Read back only after any mending, so that a number mended here still counts as untouched
        // in save().
        s.shown[i] = window_text(edit);
    }
    add_row_control(form, u"STATIC", SS_LEFT, k_label_id + k_row_add_category, k_row_add_category, true,
                    u"Add category");
    add_row_control(form, u"COMBOBOX", CBS_DROPDOWNLIST | WS_TABSTOP, k_id_add_category, k_row_add_category, false,
                    nullptr);
    add_string(form, k_id_add_category, k_add_category);
    // When the categories cannot be read, the list holds just its prompt and names can still be
    // typed into the Categories edit.
    if (auto names = folder_categories(*s.contact->session().db); names.ok())
        for (const auto& n : names.value())
            add_string(form, k_id_add_category, n);
    SendDlgItemMessageW(form, k_id_add_category, CB_SETCURSEL, 0, 0);

    add_row_control(form, u"STATIC", SS_LEFT, k_label_id + k_row_birthday, k_row_birthday, true, u"Birthday");
    HWND birthday = add_row_control(form, u"EDIT", WS_BORDER | WS_TABSTOP, k_id_birthday, k_row_birthday, false,
                                    c.birthday ? date_text(*c.birthday).c_str() : u"");
    s.shown_birthday = window_text(birthday);

    add_row_control(form, u"STATIC", SS_LEFT, k_label_id + k_row_picture, k_row_picture, true, u"Picture");
    add_row_control(form, u"COMBOBOX", CBS_DROPDOWNLIST | WS_TABSTOP, k_id_picture, k_row_picture, false, nullptr);
    // This only decides the wording of entry 0, which leaves the picture alone either way. A
    // pending picture settles it without a read of the store, and a contact with oid 0 has no
    // stored one to look for.
    s.has_picture = s.contact->pending_picture().has_value();
    if (!s.has_picture && c.oid)
        if (auto stored = load_picture(*s.contact->session().db, c.oid); stored.ok())
            s.has_picture = stored.value().has_value();
    add_string(form, k_id_picture, s.has_picture ? k_keep_picture : k_no_picture);
    s.pictures = picture_files();
    // The list is made without CBS_SORT, so entries stay in the order added and entry i + 1
    // matches pictures[i]. The backslashes are for display; the path used for opening is left
    // unchanged.
    for (const auto& p : s.pictures) {
        std::u16string shown = p.u16string(); // as a device path
        std::replace(shown.begin(), shown.end(), u'/', u'\\');
        add_string(form, k_id_picture, shown);
    }
    SendDlgItemMessageW(form, k_id_picture, CB_SETCURSEL, 0, 0);

    add_top_buttons(form, IDOK, u"OK", IDCANCEL, u"Cancel");
}

// Keeps a number edit to what a dial pad types.
void mend_number(HWND form, EditorState& s, int row)
{
    HWND edit = GetDlgItem(form, k_value_id + row);
    std::u16string text = window_text(edit);
    std::u16string kept;
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept), dial_pad_char);
    // Leaving valid text alone also leaves the caret where the user is typing.
    if (kept == text)
        return;
    // SetWindowTextW sends EN_CHANGE back into editor_proc before it returns; the flag keeps that
    // one from starting another mend.
    s.filtering = true;
    SetWindowTextW(edit, kept.c_str());
    // Setting the text loses the caret's place, so it is put at the end for typing to go on.
    SendMessageW(edit, EM_SETSEL, kept.size(), kept.size());
    s.filtering = false;
}

void add_chosen_category(HWND form)
{
    HWND list = GetDlgItem(form, k_id_add_category);
    LRESULT i = SendMessageW(list, CB_GETCURSEL, 0, 0);
    // Entry 0 is the prompt and CB_ERR is negative; neither names a category.
    if (i <= 0)
        return;
    std::u16string name = window_text(list);
    int row = static_cast<int>(std::find_if(std::begin(k_form_rows), std::end(k_form_rows),
                                            [](const FormRow& r) { return r.field == Field::categories; }) -
                               std::begin(k_form_rows));
    HWND edit = GetDlgItem(form, k_value_id + row);
    auto names = split_categories(window_text(edit));
    // A name already in the edit is not added twice. Choosing "Friends" with "Work, Home" typed
    // gives "Work, Home, Friends"; choosing "Home" leaves the same names.
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    std::u16string joined;
    for (const auto& n : names)
        joined += (joined.empty() ? u"" : u", ") + n;
    SetWindowTextW(edit, joined.c_str());
    // Back to the prompt, so that the same category can be chosen again later. CB_SETCURSEL sends
    // no CBN_SELCHANGE, so this does not come back here.
    SendMessageW(list, CB_SETCURSEL, 0, 0);
}

std::optional<std::vector<std::uint8_t>> read_picture(const std::filesystem::path& relative)
{
    std::ifstream f(std::filesystem::path(vq::fs::device_root()) / "My Documents" / relative, std::ios::binary);
    if (!f)
        return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Takes the form's values into the contact and saves it; false (with a message shown) when a
// value is wrong or the store refuses, the form then staying open with everything typed.
bool save(HWND form, EditorState& s)
{
    // Edits go into a copy, so a bad birthday or an unreadable picture returns before the contact
    // has been touched.
    Contact changed = s.contact->record();
    for (int i = 0; i < k_rows; ++i) {
        std::u16string text = window_text(GetDlgItem(form, k_value_id + i));
        if (text != s.shown[i]) // untouched fields keep their stored text exactly
            changed[k_form_rows[i].field] = text;
    }
    std::u16string birthday = window_text(GetDlgItem(form, k_id_birthday));
    // An untouched birthday is not parsed and keeps its stored value; an emptied one parses as no
    // date and clears it.
    if (birthday != s.shown_birthday && !parse_date_text(birthday, changed.birthday)) {
        MessageBoxW(form, u"The birthday is not a date of the form YYYY-MM-DD.", u"Contact", MB_OK | MB_ICONWARNING);
        return false;
    }
    LRESULT picture = SendDlgItemMessageW(form, k_id_picture, CB_GETCURSEL, 0, 0);
    std::optional<std::vector<std::uint8_t>> bytes;
    // Entry 0 and CB_ERR leave bytes empty, and the picture then stays as it is. Entry 3 reads
    // pictures[2].
    if (picture > 0 && size_t(picture) <= s.pictures.size()) {
        bytes = read_picture(s.pictures[size_t(picture) - 1]);
        if (!bytes) {
            MessageBoxW(form, u"The picture cannot be read.", u"Contact", MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    // Save() works on the contact object itself, so the new values must go in first. The old
    // record and pending picture are copied beforehand to undo that if it fails.
    Contact before = s.contact->record();
    std::optional<std::vector<std::uint8_t>> pending_before; // put back if the save fails, or none
    if (const auto& pending = s.contact->pending_picture())
        pending_before.emplace(*pending);
    s.contact->record() = changed;
    if (bytes)
        s.contact->set_pending_picture(std::move(*bytes));
    if (FAILED(s.contact->Save())) {
        s.contact->record() = std::move(before);
        s.contact->set_pending_picture(std::move(pending_before));
        MessageBoxW(form, u"The contact could not be saved. Try again in a moment.", u"Contact", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

INT_PTR CALLBACK editor_proc(HWND form, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* s = reinterpret_cast<EditorState*>(lParam);
        // Must come before make_controls, whose edits already send WM_COMMAND.
        SetWindowLongPtrW(form, DWLP_USER, lParam);
        make_controls(form, *s);
        finish_form(form);
        // The first name, selected, so that typing replaces it.
        HWND first = GetDlgItem(form, k_value_id);
        SetFocus(first);
        SendMessageW(first, EM_SETSEL, 0, -1);
        // FALSE because the focus was set here; TRUE would let the dialog manager move it to its
        // own choice.
        return FALSE;
    }
    case WM_COMMAND: {
        EditorState* s = state_of(form);
        if (!s)
            return FALSE;
        int id = LOWORD(wParam);
        if (id == IDOK) {
            // A failed save does not end the dialog, so the user can correct the value and press
            // OK again.
            if (save(form, *s))
                EndDialog(form, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(form, IDCANCEL);
            return TRUE;
        }
        if (id == k_id_add_category && HIWORD(wParam) == CBN_SELCHANGE) {
            add_chosen_category(form);
            return TRUE;
        }
        // Value identifiers start at 2000, so 2003 is row 3, Mobile. Other controls fall outside
        // the range: the birthday's 2100 gives 100, and the buttons give negative numbers.
        int row = id - k_value_id;
        if (row >= 0 && row < k_rows && k_form_rows[row].number && HIWORD(wParam) == EN_CHANGE && !s->filtering) {
            mend_number(form, *s, row);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

} // namespace

HRESULT edit_contact(HWND owner, ContactObject& contact)
{
    if (owner && !IsWindow(owner))
        return E_INVALIDARG;
    // Safe to keep on the stack, since run_form returns only after the dialog has ended.
    EditorState state { &contact, {}, {}, {}, false, false };
    INT_PTR r = run_form(owner, contact.record().oid ? u"Edit Contact" : u"New Contact", editor_proc,
                         reinterpret_cast<LPARAM>(&state));
    // The procedure ends the dialog with IDOK or IDCANCEL, neither of them 0 or -1, so these two
    // mean that the dialog could not be run. OK and Cancel both give S_OK.
    if (r == -1 || r == 0)
        return E_FAIL;
    if (owner)
        SetForegroundWindow(owner);
    return S_OK;
}

} // namespace vq::pim
