// Vertical scrolling of a dialog whose controls are taller than it is: a drag on the dialog
// (or on a label) moves the controls, the focus brings its control into view, and a thin bar at
// the right edge shows where the view is.
#include "controls/controls.h"
#include "controls/dialog.h"
#include "controls/look.h"

#include "wm/internal.h"

#include <algorithm>
#include <cstdlib>

namespace vq::controls {

namespace {

constexpr int k_margin = 8; // space kept below the lowest control
// Pixels the pointer must pass, up or down, before a press counts as a drag; a move of exactly 10
// does not.
constexpr int k_drag_slop = 10;
constexpr int k_bar_width = 6;

int client_height(HWND dialog)
{
    RECT c;
    GetClientRect(dialog, &c);
    return c.bottom;
}

// The largest offset allowed: content of 500 in a client height of 400 gives 100, and content that
// fits gives 0.
int max_scroll(HWND dialog, const DialogState& d) { return std::max(0, d.content_height - client_height(dialog)); }

} // namespace

void update_scroll_range(HWND dialog)
{
    DialogState* d = dialog_state(dialog);
    wm::Window* w = wm::find(dialog);
    if (!d || !w)
        return;
    int bottom = 0;
    // Child rectangles are already shifted by the current scroll, so it is added back: a bottom
    // edge at 300 with a scroll of 50 counts as 350.
    for (HWND child : w->children)
        if (wm::Window* c = wm::find(child); c && c->visible_flag())
            bottom = std::max<int>(bottom, c->rect.bottom + d->scroll);
    d->content_height = bottom > 0 ? bottom + k_margin : 0;
    // Clamps the old offset to the new range, which moves the controls back down when the range
    // has shrunk.
    scroll_to(dialog, d->scroll);
}

void scroll_to(HWND dialog, int offset)
{
    DialogState* d = dialog_state(dialog);
    wm::Window* w = wm::find(dialog);
    if (!d || !w)
        return;
    offset = std::clamp(offset, 0, max_scroll(dialog, *d));
    int delta = offset - d->scroll;
    if (delta == 0)
        return;
    d->scroll = offset;
    // Walks a copy, so the loop stays valid should a move change the child list. Going from offset
    // 20 to 50 takes a control's top from 100 to 70.
    for (HWND child : std::vector<HWND>(w->children))
        if (wm::Window* c = wm::find(child))
            SetWindowPos(child, nullptr, c->rect.left, c->rect.top - delta, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // The moves above ask for no redraw, so the dialog and its children are invalidated once all
    // are in place.
    InvalidateRect(dialog, nullptr, FALSE);
    for (HWND child : w->children)
        InvalidateRect(child, nullptr, FALSE);
}

void scroll_into_view(HWND dialog, HWND control)
{
    DialogState* d = dialog_state(dialog);
    wm::Window* c = wm::find(control);
    if (!d || !c || c->parent != dialog)
        return;
    int height = client_height(dialog);
    // With a top of -20 and a scroll of 50 the new offset is 22, which puts the control 8 pixels
    // below the upper edge.
    if (c->rect.top < 0)
        scroll_to(dialog, d->scroll + c->rect.top - k_margin);
    else if (c->rect.bottom > height)
        scroll_to(dialog, d->scroll + c->rect.bottom - height + k_margin);
}

void paint_scroll_bar(HWND dialog, HDC dc, const RECT& client)
{
    DialogState* d = dialog_state(dialog);
    // Past this point the content is taller than the client area, so neither division below has a
    // zero divisor.
    if (!d || max_scroll(dialog, *d) == 0)
        return;
    int shown = client.bottom, total = d->content_height;
    RECT track { client.right - k_bar_width - 2, 0, client.right - 2, shown };
    fill(dc, track, k_shade);
    // For 400 shown of 800 the thumb is 200 long, and a scroll of 200 out of 400 puts its top at
    // 100.
    int thumb = std::max(32, shown * shown / total);
    int top = (shown - thumb) * d->scroll / max_scroll(dialog, *d);
    fill(dc, RECT { track.left, top, track.right, top + thumb }, k_text_dim);
}

bool on_scroll_pointer(HWND dialog, UINT msg, LPARAM lParam)
{
    DialogState* d = dialog_state(dialog);
    if (!d)
        return false;
    int y = GET_Y_LPARAM(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
        d->dragging = true;
        d->drag_moved = false;
        d->drag_start_y = y;
        d->drag_start_scroll = d->scroll;
        SetCapture(dialog);
        return true;
    case WM_MOUSEMOVE:
        if (!d->dragging)
            return false;
        if (std::abs(y - d->drag_start_y) > k_drag_slop)
            d->drag_moved = true;
        // Measured from the press, not the previous move, so clamping at either end adds up no
        // error: pressed at 200 with scroll 50, a pointer at 170 gives 80.
        if (d->drag_moved)
            scroll_to(dialog, d->drag_start_scroll - (y - d->drag_start_y));
        return true;
    case WM_LBUTTONUP:
        if (!d->dragging)
            return false;
        d->dragging = false;
        // A capture that has since passed to another window is left alone.
        if (GetCapture() == dialog)
            ReleaseCapture();
        return true;
    }
    return false;
}

} // namespace vq::controls
