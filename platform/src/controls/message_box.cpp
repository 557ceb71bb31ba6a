// MessageBoxW: the platform's own message box, a modal dialog over its owner with an icon, the
// caption, the text and finger-sized buttons. Enter presses the default button, Left / Right
// move between the buttons; Esc (and the status bar's close button) answers Cancel where there
// is one and OK in a box that has only OK, and does nothing in a Yes / No box, as documented.
#include "controls/controls.h"
#include "controls/dialog.h"
#include "controls/look.h"

#include "shell/bars.h"
#include "wm/internal.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vq::controls {

namespace {

constexpr int k_width = 440;
constexpr int k_pad = 20;
constexpr int k_icon_size = 56;
constexpr COLORREF k_error_red = RGB(208, 48, 48);
constexpr COLORREF k_warning_amber = RGB(240, 176, 32);
constexpr COLORREF k_info_blue = RGB(0, 110, 220);

// One supported box type. MessageBoxW refuses types that have no entry, and the order of the
// buttons also decides which one MB_DEFBUTTON2 and its like mean.
struct ButtonRow {
    UINT type; // MB_OK, MB_OKCANCEL, ...
    std::vector<std::pair<int, const char16_t*>> buttons;
};

// The buttons of each box type, left to right.
const ButtonRow k_button_rows[] = {
    { MB_OK, { { IDOK, u"OK" } } },
    { MB_OKCANCEL, { { IDOK, u"OK" }, { IDCANCEL, u"Cancel" } } },
    { MB_YESNOCANCEL, { { IDYES, u"Yes" }, { IDNO, u"No" }, { IDCANCEL, u"Cancel" } } },
    { MB_YESNO, { { IDYES, u"Yes" }, { IDNO, u"No" } } },
};

// Lives on MessageBoxW's stack while the modal loop runs; the dialog keeps only a pointer to it.
// row must be set before the dialog is created, as lay_out uses it.
struct Box {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    const ButtonRow* row = nullptr;
    HFONT caption_font = nullptr;
    HFONT glyph_font = nullptr;
    // Filled by lay_out and read by paint. Without an icon its rectangle stays all zero, so it
    // adds nothing to the box's height.
    RECT icon {}, caption_rect {}, text_rect {};
};

// The caller owns the font and must delete it.
HFONT make_font(int height, int weight)
{
    LOGFONTW lf {};
    lf.lfHeight = -height;
    lf.lfWeight = weight;
    const char16_t face[] = u"DejaVu Sans";
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

bool has_button(const Box& b, int id)
{
    return std::any_of(b.row->buttons.begin(), b.row->buttons.end(), [&](const auto& p) { return p.first == id; });
}

void circle(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old_brush = SelectObject(dc, brush), old_pen = SelectObject(dc, pen);
    // Corner ellipses as large as the rectangle itself turn it into an ellipse, a circle when it
    // is square.
    RoundRect(dc, r.left, r.top, r.right, r.bottom, r.right - r.left, r.bottom - r.top);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void glyph(HDC dc, const Box& b, const RECT& r, const char16_t* s, COLORREF colour)
{
    text(dc, b.glyph_font, r, s, colour, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void icon_error(HDC dc, const Box& b, const RECT& r)
{
    circle(dc, r, k_error_red);
    int inset = 17;
    thick_line(dc, POINT { r.left + inset, r.top + inset - 2 }, POINT { r.right - inset, r.bottom - inset - 2 },
               k_accent_text, 5);
    thick_line(dc, POINT { r.right - inset, r.top + inset - 2 }, POINT { r.left + inset, r.bottom - inset - 2 },
               k_accent_text, 5);
}

void icon_question(HDC dc, const Box& b, const RECT& r)
{
    circle(dc, r, k_info_blue);
    glyph(dc, b, r, u"?", k_accent_text);
}

void icon_warning(HDC dc, const Box& b, const RECT& r)
{
    // A triangle pointing up, row by row.
    int height = r.bottom - r.top, cx = (r.left + r.right) / 2;
    for (int row = 0; row < height; ++row) {
        int half = (row * (r.right - r.left) / 2) / height;
        fill(dc, RECT { cx - half, r.top + row, cx + half + 1, r.top + row + 1 }, k_warning_amber);
    }
    RECT lower { r.left, r.top + 10, r.right, r.bottom };
    glyph(dc, b, lower, u"!", k_text);
}

void icon_information(HDC dc, const Box& b, const RECT& r)
{
    circle(dc, r, k_info_blue);
    glyph(dc, b, r, u"i", k_accent_text);
}

using IconPaint = void (*)(HDC, const Box&, const RECT&);

// Icons by MB_ICONMASK >> 4: none, error, question, warning, information.
constexpr IconPaint k_icons[] = { nullptr, icon_error, icon_question, icon_warning, icon_information };

IconPaint icon_of(UINT type)
{
    UINT i = (type & MB_ICONMASK) >> 4;
    return i < std::size(k_icons) ? k_icons[i] : nullptr;
}

// Measures without drawing. The wrapping flags must match those paint uses, including the
// DT_NOPREFIX that text() adds, or the lines would break differently from the height reserved
// here.
int text_height(HFONT font, const std::u16string& s, int width)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : default_font());
    RECT r { 0, 0, width, 0 };
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
    return r.bottom - r.top;
}

void lay_out(HWND dialog, Box& b)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    int left = k_pad;
    if (icon_of(b.type)) {
        b.icon = RECT { k_pad, k_pad, k_pad + k_icon_size, k_pad + k_icon_size };
        left += k_icon_size + k_pad;
    }
    int width = k_width - left - k_pad;
    int caption_h = b.caption.empty() ? 0 : text_height(b.caption_font, b.caption, width);
    b.caption_rect = RECT { left, k_pad, left + width, k_pad + caption_h };
    int text_top = k_pad + caption_h + (caption_h ? 8 : 0);
    b.text_rect = RECT { left, text_top, left + width, text_top + text_height(font, b.text, width) };
    // Centred in the work area; a text taller than that is cut above the buttons.
    RECT area = wm::work_area();
    int body = std::max<int>(b.text_rect.bottom, b.icon.bottom);
    int height = std::min<int>(body + k_pad + k_button_height + k_pad, area.bottom - area.top - 2 * k_pad);
    b.text_rect.bottom = std::min<LONG>(b.text_rect.bottom, height - k_pad - k_button_height - k_pad / 2);
    SetWindowPos(dialog, nullptr, (area.left + area.right - k_width) / 2, (area.top + area.bottom - height) / 2,
                 k_width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    int n = static_cast<int>(b.row->buttons.size());
    int slot = (k_width - k_pad) / n;
    UINT default_index = std::min<UINT>((b.type & MB_DEFMASK) >> 8, n - 1);
    for (int i = 0; i < n; ++i) {
        auto [id, label] = b.row->buttons[i];
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                      (i == static_cast<int>(default_index) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button = CreateWindowExW(0, u"BUTTON", label, style, k_pad / 2 + i * slot,
                                      height - k_pad - k_button_height, slot, k_button_height, dialog,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (i == static_cast<int>(default_index)) {
            SendMessageW(dialog, DM_SETDEFID, id, 0);
            SetFocus(button);
        }
    }
}

void paint(HWND dialog, const Box& b)
{
    OffscreenPaint p(dialog);
    HDC dc = p.dc();
    fill(dc, p.client(), k_face);
    frame(dc, p.client(), k_accent, 2);
    if (IconPaint icon = icon_of(b.type))
        icon(dc, b, b.icon);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    text(dc, b.caption_font, b.caption_rect, b.caption, k_text, DT_LEFT | DT_WORDBREAK);
    text(dc, font, b.text_rect, b.text, k_text, DT_LEFT | DT_WORDBREAK);
}

// The answer a command gives, or 0 when the box stays open.
int answer_for(const Box& b, int id)
{
    if (id == IDCANCEL && !has_button(b, IDCANCEL))
        return (b.type & MB_TYPEMASK) == MB_OK ? IDOK : 0;
    // Ids for which the box has no button give 0, so a stray command cannot end it.
    return has_button(b, id) ? id : 0;
}

INT_PTR CALLBACK box_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer; messages that come earlier must not use it,
    // hence the tests below.
    Box* b = reinterpret_cast<Box*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        b = reinterpret_cast<Box*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        lay_out(dialog, *b);
        // The close button is requested only where Cancel has an answer, so a Yes / No box does
        // not ask for one.
        if (answer_for(*b, IDCANCEL))
            vq::shell::set_caption_close(dialog);
        return FALSE; // the default button has the focus already
    case WM_PAINT:
        if (b)
            paint(dialog, *b);
        return TRUE;
    case WM_COMMAND:
        if (int answer = b ? answer_for(*b, LOWORD(wParam)) : 0)
            EndDialog(dialog, answer);
        return TRUE;
    }
    return FALSE;
}

} // namespace

} // namespace vq::controls

using namespace vq::controls;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const ButtonRow* row = nullptr;
    for (const ButtonRow& r : k_button_rows)
        if (r.type == (type & MB_TYPEMASK))
            row = &r;
    if (!row) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    register_classes();
    Box box;
    box.text = text ? text : u"";
    box.caption = caption ? caption : u"Error";
    box.type = type;
    box.row = row;
    box.caption_font = make_font(24, FW_BOLD);
    box.glyph_font = make_font(38, FW_BOLD);
    static const VQ_DLGTEMPLATE k_empty {
        sizeof(VQ_DLGTEMPLATE), DS_CENTER, 0, nullptr, u"DejaVu Sans", 8, 0, 0, 140, 60, nullptr, 0
    };
    INT_PTR result = -1;
    if (HWND dialog = create_dialog(nullptr, &k_empty, owner, box_proc, reinterpret_cast<LPARAM>(&box))) {
        SetWindowTextW(dialog, box.caption.c_str());
        result = run_modal(dialog);
    }
    DeleteObject(box.caption_font);
    DeleteObject(box.glyph_font);
    return result > 0 ? static_cast<int>(result) : 0;
}
