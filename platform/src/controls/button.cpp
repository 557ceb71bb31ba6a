// BUTTON: push buttons and auto check boxes. A tap (press and release inside) or Space clicks;
// a click toggles an auto check box and tells the parent BN_CLICKED.
#include "controls/controls.h"
#include "controls/look.h"

#include "gdi/region.h"

#include <algorithm>

namespace vq::controls {

namespace {

// Draws buttons and check boxes and turns mouse and key input into clicks. Messages reach
// on_message with the window's ButtonState. Presses and releases change `pushed` through
// set_pushed, and a completed press ends in click, which toggles an auto check box and notifies
// the parent. Painting reads the state only, so a handler that changes it also invalidates the
// window. Mouse presses depend on the capture taken at button down: moves and releases without it
// are no part of a press.
struct ButtonState : ControlBase {
    UINT check = BST_UNCHECKED;
    bool pushed = false; // pressed and not yet released
    bool focused = false;
};

constexpr int k_box_size = 26; // at most: a check box row of 10 dialog units is about 28 pixels

// Read from the window style at each call, so a style changed later takes effect without any copy
// to update.
UINT type_of(HWND hwnd) { return static_cast<UINT>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

void paint_push(HWND hwnd, const ButtonState& s, HDC dc, const RECT& c)
{
    bool is_default = type_of(hwnd) == BS_DEFPUSHBUTTON;
    fill(dc, c, k_face);
    RECT body { c.left + 4, c.top + 4, c.right - 4, c.bottom - 4 };
    // Pressed wins over default: a default button held down loses its accent face, and the focus
    // bar and ink below switch colours with it.
    COLORREF face = s.pushed ? k_pressed : is_default ? k_accent : k_shade;
    HBRUSH brush = CreateSolidBrush(face);
    HPEN pen = CreatePen(PS_SOLID, 1, s.focused ? k_accent : k_border);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    RoundRect(dc, body.left, body.top, body.right, body.bottom, 16, 16);
    // The old objects go back into the DC before the deletes, since a pen or brush must not be
    // deleted while selected.
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(pen);
    DeleteObject(brush);
    // The focus mark is a bar 3 pixels high near the lower edge. On the accent face it takes the
    // text colour, as an accent bar would not show there.
    if (s.focused)
        frame(dc, RECT { body.left + 3, body.bottom - 6, body.right - 3, body.bottom - 3 },
              is_default && !s.pushed ? k_accent_text : k_accent, 3);
    COLORREF ink = !IsWindowEnabled(hwnd) ? k_text_dim : is_default && !s.pushed ? k_accent_text : k_text;
    text(dc, s.font, body, window_text(hwnd), ink, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void paint_check(HWND hwnd, const ButtonState& s, HDC dc, const RECT& c)
{
    fill(dc, c, s.pushed ? k_pressed : k_face);
    // The box leaves 2 pixels of the row's height free and stays within 8 to 26: a row of 28 gives
    // 26, one of 20 gives 18, one of 5 gives 8.
    int size = std::max<int>(8, std::min<int>(k_box_size, c.bottom - c.top - 2));
    int top = (c.top + c.bottom - size) / 2;
    RECT box { c.left + 2, top, c.left + 2 + size, top + size };
    bool ticked = s.check == BST_CHECKED;
    fill(dc, box, ticked ? k_accent : k_field);
    frame(dc, box, ticked || s.focused ? k_accent : k_border, s.focused ? 3 : 2);
    if (ticked) {
        // The tick, in proportion to the box.
        POINT a { box.left + size / 5, box.top + size / 2 }, b { box.left + size * 2 / 5, box.top + size * 3 / 4 - 2 },
            e { box.left + size * 4 / 5, box.top + size / 4 };
        // With a box of 26 at (2, 1) the strokes run from (7, 14) down to (12, 18) and up to (22,
        // 7).
        thick_line(dc, a, b, k_accent_text, 3);
        thick_line(dc, b, e, k_accent_text, 3);
    }
    RECT words { box.right + 10, c.top, c.right, c.bottom };
    text(dc, s.font, words, window_text(hwnd), IsWindowEnabled(hwnd) ? k_text : k_text_dim,
         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

using PaintFunction = void (*)(HWND, const ButtonState&, HDC, const RECT&);

// Paint functions by button type (BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_CHECKBOX, BS_AUTOCHECKBOX).
constexpr PaintFunction k_paint[] = { paint_push, paint_push, paint_check, paint_check };

void paint(HWND hwnd, const ButtonState& s)
{
    OffscreenPaint p(hwnd);
    UINT type = type_of(hwnd);
    // The type value is the table index; a type past the table's end is drawn as a push button.
    k_paint[type < std::size(k_paint) ? type : 0](hwnd, s, p.dc(), p.client());
}

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The toggle comes before the notification, so a parent that asks for the check in its BN_CLICKED
// handler reads the new value. A plain BS_CHECKBOX is left for the parent to change.
void click(HWND hwnd, ButtonState& s)
{
    if (type_of(hwnd) == BS_AUTOCHECKBOX) {
        s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        redraw(hwnd);
    }
    notify_parent(hwnd, BN_CLICKED);
}

bool inside(HWND hwnd, LPARAM lParam)
{
    RECT c;
    GetClientRect(hwnd, &c);
    return gdi::rect_contains(c, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

// Repaints on a real change only, so the stream of mouse moves during a press costs no redraws.
void set_pushed(HWND hwnd, ButtonState& s, bool pushed)
{
    if (s.pushed != pushed) {
        s.pushed = pushed;
        redraw(hwnd);
    }
}

void on_button_up(HWND hwnd, ButtonState& s, LPARAM lParam)
{
    // Read before the state is cleared and the capture released, as both would lose the answer. A
    // button pushed by Space or BM_SETSTATE, without the capture, is not clicked by a mouse
    // release.
    bool was_pushed = s.pushed && GetCapture() == hwnd;
    set_pushed(hwnd, s, false);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (was_pushed && inside(hwnd, lParam))
        click(hwnd, s);
}

void on_focus(HWND hwnd, ButtonState& s, bool focused)
{
    s.focused = focused;
    // Losing the focus cancels a press, so a Space released afterwards does not click.
    if (!focused)
        set_pushed(hwnd, s, false);
    redraw(hwnd);
    if (GetWindowLongW(hwnd, GWL_STYLE) & BS_NOTIFY)
        notify_parent(hwnd, focused ? BN_SETFOCUS : BN_KILLFOCUS);
}

LRESULT dialog_code(HWND hwnd)
{
    switch (type_of(hwnd)) {
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    }
    return DLGC_BUTTON;
}

LRESULT on_message(ButtonState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = s.hwnd;
    switch (msg) {
    case WM_PAINT:
        paint(hwnd, s);
        return 0;
    case WM_SETTEXT:
        DefWindowProcW(hwnd, msg, wParam, lParam);
        redraw(hwnd);
        return TRUE;
    case WM_GETDLGCODE:
        return dialog_code(hwnd);
    case WM_SETFOCUS:
        on_focus(hwnd, s, true);
        return 0;
    case WM_KILLFOCUS:
        on_focus(hwnd, s, false);
        return 0;
    case WM_LBUTTONDOWN:
        // With the capture, moves and the release arrive even when the pointer has left the
        // button.
        SetCapture(hwnd);
        SetFocus(hwnd);
        set_pushed(hwnd, s, true);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging out lifts the button and dragging back presses it again.
        if (GetCapture() == hwnd)
            set_pushed(hwnd, s, inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP:
        on_button_up(hwnd, s, lParam);
        return 0;
    // Another window taking the capture cancels the press. After on_button_up's own release this
    // changes nothing, as `pushed` is already false.
    case WM_CAPTURECHANGED:
        set_pushed(hwnd, s, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE)
            set_pushed(hwnd, s, true);
        return 0;
    case WM_KEYUP:
        // A Space whose press was cancelled, or began in another window, finds `pushed` false and
        // does not click.
        if (wParam == VK_SPACE && s.pushed) {
            set_pushed(hwnd, s, false);
            click(hwnd, s);
        }
        return 0;
    case BM_CLICK:
        click(hwnd, s);
        return 0;
    case BM_GETCHECK:
        return s.check;
    case BM_SETCHECK:
        if (type_of(hwnd) == BS_CHECKBOX || type_of(hwnd) == BS_AUTOCHECKBOX) {
            // Any value but BST_CHECKED, BST_INDETERMINATE included, clears the check. The parent
            // is not notified.
            s.check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
            redraw(hwnd);
        }
        return 0;
    case BM_GETSTATE:
        // The check value and the flags share one word: checked, pushed and focused give 1 + 4 + 8
        // = 13.
        return s.check | (s.pushed ? BST_PUSHED : 0) | (s.focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        set_pushed(hwnd, s, wParam != 0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return control_proc<ButtonState>(hwnd, msg, wParam, lParam, on_message);
}

} // namespace vq::controls
