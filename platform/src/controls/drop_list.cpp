// The drop list a drop-down list opens: a popup over the dialog with finger-sized rows, that
// holds the pointer while it is open. A tap on a row chooses it, a drag scrolls, a tap outside
// closes it with the choice unchanged.
#include "controls/combo.h"
#include "controls/controls.h"
#include "controls/look.h"

#include "shell/bars.h"
#include "wm/internal.h"

#include <algorithm>
#include <cstdlib>

namespace vq::controls {

namespace {

constexpr int k_max_rows = 6;
constexpr int k_drag_slop = 10; // pixels a press may wander and still be a tap
constexpr int k_border = 2;

// One press, from button down to button up. It keeps the scroll offset at the press, so each move
// is worked out from there and rounding or clamping never adds up.
struct Drag {
    bool down = false;
    bool moved = false;
    int start_y = 0;
    int start_scroll = 0;
};

// The list's state lives with its combo box; the drop list keeps only its drag.
struct ListWindow : ControlBase {
    // Not owned. WM_CREATE sets it from the creation parameter, and painting and pointer handling
    // dereference it unchecked.
    ComboState* combo = nullptr;
    Drag drag;
};

int rows_height(const ComboState& s) { return static_cast<int>(s.items.size()) * k_row_height; }

int visible_height(const ComboState& s)
{
    RECT r;
    GetClientRect(s.list, &r);
    return r.bottom - 2 * k_border;
}

void clamp_scroll(ComboState& s)
{
    s.scroll = std::clamp(s.scroll, 0, std::max(0, rows_height(s) - visible_height(s)));
}

// Below the field when there is room, else above it, else as much of the screen as it can
// have between the status bar and the soft-key bar.
RECT placement(const ComboState& s)
{
    RECT field;
    GetWindowRect(s.hwnd, &field);
    RECT area = wm::work_area();
    area.bottom -= shell::k_bar_height;
    int rows = std::clamp(static_cast<int>(s.items.size()), 1, k_max_rows);
    int height = std::min<int>(rows * k_row_height + 2 * k_border, area.bottom - area.top);
    int width = std::max<int>(field.right - field.left, 240);
    int left = std::clamp<int>(field.left, area.left, std::max<int>(area.left, area.right - width));
    int top = field.bottom;
    if (top + height > area.bottom)
        top = field.top - height >= area.top ? field.top - height : area.bottom - height;
    return RECT { left, top, left + width, top + height };
}

int row_at(const ComboState& s, int y)
{
    int row = (y - k_border + s.scroll) / k_row_height;
    return y >= k_border && row >= 0 && row < static_cast<int>(s.items.size()) ? row : -1;
}

void paint(HWND hwnd, const ComboState& s)
{
    OffscreenPaint p(hwnd);
    HDC dc = p.dc();
    const RECT& c = p.client();
    fill(dc, c, k_field);
    for (int i = s.scroll / k_row_height; i < static_cast<int>(s.items.size()); ++i) {
        int top = k_border + i * k_row_height - s.scroll;
        if (top >= c.bottom)
            break;
        RECT row { c.left + k_border, top, c.right - k_border, top + k_row_height };
        bool hot = i == s.hot;
        fill(dc, row, hot ? k_accent : i % 2 ? k_shade : k_field);
        RECT words { row.left + 16, row.top, row.right - 16, row.bottom };
        text(dc, s.font, words, s.items[i].text, hot ? k_accent_text : k_text,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    int total = rows_height(s), shown = c.bottom - 2 * k_border;
    if (total > shown && total > 0) {
        // A thin thumb on the right: where the visible rows are in the whole list.
        int thumb = std::max(24, shown * shown / total);
        int top = k_border + (shown - thumb) * s.scroll / std::max(1, total - shown);
        fill(dc, RECT { c.right - k_border - 6, top, c.right - k_border - 2, top + thumb }, k_text_dim);
    }
    frame(dc, c, k_accent, k_border);
}

void on_pointer(HWND hwnd, ListWindow& w, UINT msg, LPARAM lParam)
{
    ComboState& s = *w.combo;
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
        w.drag = Drag { true, false, y, s.scroll };
        return;
    case WM_MOUSEMOVE:
        if (!w.drag.down)
            return;
        if (std::abs(y - w.drag.start_y) > k_drag_slop)
            w.drag.moved = true;
        if (w.drag.moved) {
            s.scroll = w.drag.start_scroll - (y - w.drag.start_y);
            clamp_scroll(s);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return;
    case WM_LBUTTONUP: {
        bool tap = w.drag.down && !w.drag.moved;
        w.drag = Drag {};
        if (!tap)
            return;
        RECT c;
        GetClientRect(hwnd, &c);
        bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        close_drop_list(s, inside ? row_at(s, y) : -1);
        return;
    }
    }
}

LRESULT on_message(ListWindow& w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        w.combo = static_cast<ComboState*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        return 0;
    case WM_PAINT:
        paint(w.hwnd, *w.combo);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        on_pointer(w.hwnd, w, msg, lParam);
        return 0;
    }
    return DefWindowProcW(w.hwnd, msg, wParam, lParam);
}

} // namespace

void open_drop_list(ComboState& s)
{
    if (s.list || s.items.empty())
        return;
    notify_parent(s.hwnd, CBN_DROPDOWN);
    RECT r = placement(s);
    HWND owner = wm::top_level_of(s.hwnd);
    s.list = CreateWindowExW(0, k_drop_list_class, nullptr, WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             owner, nullptr, GetModuleHandleW(nullptr), &s);
    if (!s.list)
        return;
    SetWindowPos(s.list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetCapture(s.list);
    s.hot = s.current;
    s.scroll = 0;
    show_in_drop_list(s, std::max(0, s.current));
    InvalidateRect(s.hwnd, nullptr, FALSE);
}

void close_drop_list(ComboState& s, int chosen)
{
    HWND list = s.list;
    if (!list)
        return;
    // Cleared before the capture is released and the window destroyed, so a nested call made while
    // those run finds no open list and returns.
    s.list = nullptr;
    if (GetCapture() == list)
        ReleaseCapture();
    DestroyWindow(list);
    InvalidateRect(s.hwnd, nullptr, FALSE);
    notify_parent(s.hwnd, CBN_CLOSEUP);
    // Choosing the current row again sends no CBN_SELCHANGE. When the choice does change,
    // s.current is updated first, so the parent reads the new value while handling the
    // notification.
    if (chosen >= 0 && chosen < static_cast<int>(s.items.size()) && chosen != s.current) {
        s.current = chosen;
        notify_parent(s.hwnd, CBN_SELCHANGE);
    }
}

void show_in_drop_list(ComboState& s, int index)
{
    if (!s.list)
        return;
    s.hot = index;
    if (index >= 0) {
        int top = index * k_row_height, shown = visible_height(s);
        if (top < s.scroll)
            s.scroll = top;
        else if (top + k_row_height > s.scroll + shown)
            s.scroll = top + k_row_height - shown;
    }
    clamp_scroll(s);
    InvalidateRect(s.list, nullptr, FALSE);
}

LRESULT CALLBACK drop_list_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return control_proc<ListWindow>(hwnd, msg, wParam, lParam, on_message);
}

} // namespace vq::controls
