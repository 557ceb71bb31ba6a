// The contact viewer: the contact's name, then each field that has a value, read-only, and an
// Edit button that hands the contact to the editor.
#include "pim/contact_object.h"
#include "pim/form.h"
#include "pim/forms.h"

#include <iterator>

namespace vq::pim {

namespace {

// Shows one contact in a modal form and turns the way it closes into an HRESULT. display_contact
// passes the contact's address to viewer_proc as the init parameter; viewer_proc builds the rows
// once and later ends the form with a code. That code decides whether edit_contact runs, so
// k_edit_result must differ from IDOK and from the failure values 0 and -1.
constexpr INT_PTR k_edit_result = 100;

INT_PTR CALLBACK viewer_proc(HWND form, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* contact = reinterpret_cast<ContactObject*>(lParam);
        const Contact& c = contact->record();
        int row = k_first_row;
        add_row_control(form, u"STATIC", SS_LEFT, k_label_id + 99, row++, true, c[Field::file_as].c_str());
        for (size_t i = 0; i < std::size(k_form_rows); ++i) {
            const std::u16string& value = c[k_form_rows[i].field];
            if (value.empty())
                continue;
            // The label leaves row as it is and the value advances it, so the two share a row and
            // a skipped empty field leaves no gap. Control ids follow the table index i, not the
            // row.
            add_row_control(form, u"STATIC", SS_LEFT, k_label_id + int(i), row, true, k_form_rows[i].label);
            add_row_control(form, u"STATIC", SS_LEFT, k_value_id + int(i), row++, false, value.c_str());
        }
        if (c.birthday) {
            add_row_control(form, u"STATIC", SS_LEFT, k_label_id + 98, row, true, u"Birthday");
            add_row_control(form, u"STATIC", SS_LEFT, k_id_birthday, row++, false, date_text(*c.birthday).c_str());
        }
        add_top_buttons(form, k_id_edit, u"Edit", IDCANCEL, u"Close");
        finish_form(form);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case k_id_edit:
            EndDialog(form, k_edit_result);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // Cancelling also reports IDOK, so display_contact returns S_OK: dismissing the viewer
            // is not a failure.
            EndDialog(form, IDOK);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

} // namespace

HRESULT display_contact(HWND owner, ContactObject& contact)
{
    if (owner && !IsWindow(owner))
        return E_INVALIDARG;
    if (!contact.record().oid)
        return E_FAIL; // nothing saved to show
    INT_PTR r = run_form(owner, u"Contact", viewer_proc, reinterpret_cast<LPARAM>(&contact));
    if (r == -1 || r == 0)
        return E_FAIL;
    if (r == k_edit_result)
        return edit_contact(owner, contact);
    if (owner)
        SetForegroundWindow(owner);
    return S_OK;
}

} // namespace vq::pim
