// The shared making of the contact forms.
#include "pim/form.h"

#include "pim/vcard.h"

#include <platform/shell.h>

#include <cstdio>

namespace vq::pim {

// clang-format off
const FormRow k_form_rows[17] = {
    { u"First name", Field::first_name, false }, { u"Last name", Field::last_name, false },
    { u"Company", Field::company, false },       { u"Mobile", Field::mobile, true },
    { u"Work", Field::business, true },          { u"Home", Field::home, true },
    { u"Work 2", Field::business2, true },       { u"Home 2", Field::home2, true },
    { u"E-mail", Field::email1, false },         { u"E-mail 2", Field::email2, false },
    { u"E-mail 3", Field::email3, false },       { u"IM", Field::im1, false },
    { u"IM 2", Field::im2, false },              { u"IM 3", Field::im3, false },
    { u"Web page", Field::web_page, false },     { u"Categories", Field::categories, false },
    { u"Notes", Field::body, false },
};
// clang-format on

INT_PTR run_form(HWND owner, LPCWSTR title, DLGPROC proc, LPARAM param)
{
    // The controls are made by the procedure in pixels; the template only makes the window.
    VQ_DLGTEMPLATE t {
        sizeof(VQ_DLGTEMPLATE), DWORD(WS_POPUP | WS_VISIBLE), 0, title, u"MS Shell Dlg", 9, 0, 0, 160, 160, nullptr, 0
    };
    // Modal: returns the value given to EndDialog, or 0 or -1 when the dialog could not be run.
    // The template need only live through this call.
    return DialogBoxIndirectParamW(nullptr, &t, owner, proc, param);
}

HWND add_row_control(HWND form, LPCWSTR cls, DWORD style, int id, int row, bool label_column, LPCWSTR text)
{
    // On a screen 480 wide, labels start at 8 and are 140 wide; values start at 156 and are 308
    // wide. Row 1 begins at y 56, its control at 60 with a height of 40, which leaves 8 between
    // neighbouring controls.
    int width = GetSystemMetrics(SM_CXSCREEN);
    int x = label_column ? k_margin : k_margin * 2 + k_label_width;
    int w = label_column ? k_label_width : width - x - k_margin * 2;
    int y = k_margin + row * k_row_height;
    HWND control = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y + 4, w, k_row_height - 8, form,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // A control made with CreateWindowExW does not take over the dialog's font by itself.
    SendMessageW(control, WM_SETFONT, SendMessageW(form, WM_GETFONT, 0, 0), FALSE);
    return control;
}

void add_top_buttons(HWND form, int left_id, LPCWSTR left, int right_id, LPCWSTR right)
{
    // Two equal buttons with three margins around them: at 480 wide each is 228, the left at 8 and
    // the right at 244. They fill row 0, which is why the other rows count from k_first_row.
    int half = (GetSystemMetrics(SM_CXSCREEN) - 3 * k_margin) / 2;
    const struct {
        int id;
        LPCWSTR text;
        int x;
    } buttons[] = { { left_id, left, k_margin }, { right_id, right, 2 * k_margin + half } };
    for (const auto& b : buttons) {
        HWND h = CreateWindowExW(0, u"BUTTON", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, b.x,
                                 k_margin + 4, half, k_row_height - 8, form,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), nullptr, nullptr);
        SendMessageW(h, WM_SETFONT, SendMessageW(form, WM_GETFONT, 0, 0), FALSE);
    }
}

void finish_form(HWND form)
{
    SHINITDLGINFO info { SHIDIM_FLAGS, form, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_CANCELBUTTON };
    SHInitDialog(&info);
}

std::u16string window_text(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    // The length leaves out the terminator, so the buffer has one more place for it. The text is
    // then cut to what was really copied, as the reported length may be larger; a failed call
    // gives the empty text.
    std::u16string text(static_cast<size_t>(std::max(n, 0)) + 1, u'\0');
    int got = GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

std::u16string date_text(double date)
{
    int y, m, d;
    vcard::civil_of(date, y, m, d);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
    return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

// Sets `date` only on success, so a caller's value survives a refused text.
bool parse_date_text(const std::u16string& text, std::optional<double>& date)
{
    if (text.empty()) {
        date.reset();
        return true;
    }
    // The length is tested first, so that the indexes below exist.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    int parts[3] = {};
    for (int i = 0, part = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        // Builds each number digit by digit, the dashes moving on to the next: "2024-02-29" gives
        // 2024, 2 and 29.
        parts[part] = parts[part] * 10 + (text[i] - u'0');
    }
    // The month must be checked before it indexes k_days. Years below 100 are refused.
    if (parts[0] < 100 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1)
        return false;
    // February has 29 here, and the leap test takes the day away in other years: 2024-02-29 and
    // 2000-02-29 pass, 2023-02-29 and 1900-02-29 fail.
    static constexpr int k_days[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    bool leap = (parts[0] % 4 == 0 && parts[0] % 100 != 0) || parts[0] % 400 == 0;
    if (parts[2] > k_days[parts[1] - 1] || (parts[1] == 2 && parts[2] == 29 && !leap))
        return false;
    date = vcard::date_of(parts[0], parts[1], parts[2]);
    return true;
}

} // namespace vq::pim
