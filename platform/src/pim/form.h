// What the editor and the viewer share: the rows they show, in order, and the making of a
// full-screen form whose controls are laid out in finger-sized rows that scroll when long.
#pragma once

#include "pim/fields.h"

#include <platform/win.h>

#include <string>

namespace vq::pim {

struct FormRow {
    const char16_t* label;
    Field field;
    bool number; // digits, "+", "*", "#" and blanks only
};

// Every text field of a contact but the file-as name, which follows the names.
extern const FormRow k_form_rows[17];

constexpr int k_row_height = 48; // a finger's width and a margin
constexpr int k_label_width = 140;
constexpr int k_margin = 8;
constexpr int k_first_row = 1; // below the buttons

// Control identifiers: labels and values of row i, then the form's own controls.
constexpr int k_label_id = 3000;
constexpr int k_value_id = 2000;
enum : int {
    k_id_birthday = 2100,
    k_id_add_category = 2101,
    k_id_picture = 2102,
    k_id_edit = 2103,
};

// Runs a full-screen modal form over `owner`; `proc` makes the controls on WM_INITDIALOG.
INT_PTR run_form(HWND owner, LPCWSTR title, DLGPROC proc, LPARAM param);
// A control in row `row` of the form (label column or value column), with the dialog's font.
HWND add_row_control(HWND form, LPCWSTR cls, DWORD style, int id, int row, bool label_column, LPCWSTR text);
// The two push buttons of the form's top row (OK and Cancel, Edit and Close), where a thumb
// finds them however long the form.
void add_top_buttons(HWND form, int left_id, LPCWSTR left, int right_id, LPCWSTR right);
// Makes the form full screen once its controls are made (which sets its scroll range), with the status bar's close
// button (and Back) as Cancel.
void finish_form(HWND form);

std::u16string window_text(HWND hwnd);

// "YYYY-MM-DD"; the empty text is no date, anything else that is not a date fails.
std::u16string date_text(double date);
bool parse_date_text(const std::u16string& text, std::optional<double>& date);

} // namespace vq::pim
