// Dialogs inside the platform: the state a dialog window keeps, how its template becomes
// windows, and the keyboard navigation between its controls.
#pragma once

#include <platform/win.h>

#include <vector>

namespace vq::controls {

// A modal run of a dialog, kept by DialogBoxParamW on its stack so that EndDialog can reach it
// even while the dialog window is being destroyed.
struct ModalRun {
    bool ended = false;
    INT_PTR result = 0;
};

struct DialogState {
    HFONT font = nullptr; // made from the template, owned by the dialog
    int base_x = 0;       // dialog base units, in pixels
    int base_y = 0;
    ModalRun* modal = nullptr; // while DialogBoxParamW runs it
    bool ended = false;        // EndDialog was called (perhaps before the modal loop began)
    INT_PTR result = 0;
    HWND saved_focus = nullptr; // the control that had the focus when the dialog lost it
    WORD default_id = IDOK;
    // Vertical scrolling when the controls are taller than the dialog.
    int scroll = 0;
    int content_height = 0;
    bool dragging = false;
    bool drag_moved = false;
    int drag_start_y = 0;
    int drag_start_scroll = 0;
};

DialogState* dialog_state(HWND dialog); // null for a window that is not a dialog
// WM_CREATE of a dialog window: takes its procedure and state from the creation record.
void attach_dialog(HWND dialog, const CREATESTRUCTW* cs);

// Creates the dialog and its controls, runs WM_INITDIALOG; null (last error set) when the
// template is malformed or names a class nobody registered. The dialog is left hidden.
HWND create_dialog(HINSTANCE instance, const VQ_DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC proc, LPARAM param);
// Runs the modal loop on the one queue until EndDialog, the dialog's destruction or WM_QUIT
// (posted again); the owner's top-level window is disabled meanwhile. Destroys the dialog and
// returns its result.
INT_PTR run_modal(HWND dialog);

// The dialog's controls that take the focus from the keyboard (WS_TABSTOP, visible, enabled),
// in the order of the template.
std::vector<HWND> tab_stops(HWND dialog);
// Moves the focus to `control` as the keyboard does: an edit has its text selected and the
// dialog scrolls it into view.
void focus_control(HWND dialog, HWND control);

// Scrolling (dialog_scroll.cpp).
void update_scroll_range(HWND dialog);
void scroll_to(HWND dialog, int offset);
void scroll_into_view(HWND dialog, HWND control);
void paint_scroll_bar(HWND dialog, HDC dc, const RECT& client);
bool on_scroll_pointer(HWND dialog, UINT msg, LPARAM lParam); // true when it took the message

} // namespace vq::controls
