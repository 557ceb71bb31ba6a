// What the control classes share: their registration, the parent notification, the per-window
// state accessor and the locale comparison the lists sort and search with.
#pragma once

#include "wm/parts.h"

#include <platform/win.h>

#include <string>

namespace vq::controls {

// Registers STATIC, BUTTON, EDIT, COMBOBOX, the drop list and the dialog class; the platform
// does when it starts (controls_part), and again is harmless.
void register_classes();

// The controls as a part of the platform: their classes when it starts, their default font
// released when it stops (wm/parts.h).
extern const wm::Part controls_part;

// WM_COMMAND (control id, code) with the control's handle, sent to its parent.
void notify_parent(HWND control, WORD code);

// What every control's state begins with.
struct ControlBase {
    HWND hwnd = nullptr;
    HFONT font = nullptr; // from WM_SETFONT; null = the default font
};

// Each control keeps its state object in the first window-extra slot.
template <class State>
State* state_of(HWND hwnd)
{
    return reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, 0));
}

// The messages every control answers alike (WM_ERASEBKGND, WM_GETFONT, WM_ENABLE); WM_SETFONT
// is stored here and handed on. True when the message is answered.
bool common_message(ControlBase& control, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// A control's window procedure around its handler: the state is made at WM_CREATE (before the
// handler sees it) and freed after the handler has seen WM_DESTROY.
template <class State>
LRESULT control_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                     LRESULT (*handler)(State&, UINT, WPARAM, LPARAM))
{
    State* s = state_of<State>(hwnd);
    if (msg == WM_CREATE && !s) {
        s = new State;
        s->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
    }
    if (!s)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_DESTROY) {
        handler(*s, msg, wParam, lParam);
        SetWindowLongPtrW(hwnd, 0, 0);
        delete s;
        return 0;
    }
    LRESULT result = 0;
    if (common_message(*s, msg, wParam, lParam, result))
        return result;
    return handler(*s, msg, wParam, lParam);
}

// The window text of a control.
std::u16string window_text(HWND hwnd);

// Locale-aware comparison, letter case ignored: negative, zero or positive.
int compare_ignoring_case(const std::u16string& a, const std::u16string& b);
// True when `text` begins with `prefix`, letter case ignored, in the user's locale.
bool starts_with_ignoring_case(const std::u16string& text, const std::u16string& prefix);

// The answer to a message that asks for a text into the caller's buffer of `size` characters
// (WM_GETTEXT, CB_GETLBTEXT): `s` copied, cut to fit with the terminator; the characters copied.
int reply_text(const std::u16string& s, LPWSTR buffer, int size);

// The text a WM_SETTEXT / CB_ADDSTRING lParam points at (empty for null).
std::u16string text_of(LPARAM lParam);

// Window procedures of the classes, each in its own file.
LRESULT CALLBACK static_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK button_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK edit_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK combo_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK drop_list_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK dialog_proc(HWND, UINT, WPARAM, LPARAM);

constexpr char16_t k_drop_list_class[] = u"VqDropList";
constexpr char16_t k_dialog_class[] = u"#32770";

} // namespace vq::controls
