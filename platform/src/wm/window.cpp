// Windows: creation and destruction, visibility, geometry, text and window data.
#include "wm/internal.h"
#include "wm/remote.h"

#include "gdi/region.h"

#include <algorithm>

namespace vq::wm {

namespace {

// Turns the caller's position and size into a rect. CW_USEDEFAULT in x replaces y as well, and in
// width replaces height as well, whatever the caller gave for them. A top-level window then starts
// at the work area's corner and reaches to its far edges: with a work area of (0, 20) to (480,
// 640), x = 100, y = 50 and a default width give 380 by 590. A child gets zeros instead. The style
// must be in the record already, since is_child() reads it.
RECT default_rect(const Window& w, int x, int y, int width, int height)
{
    if (!w.is_child()) {
        RECT area = work_area();
        if (x == CW_USEDEFAULT) {
            x = area.left;
            y = area.top;
        }
        if (width == CW_USEDEFAULT) {
            width = area.right - x;
            height = area.bottom - y;
        }
    } else {
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
    }
    // Negative sizes become 0, so the rect is never inverted.
    return RECT { x, y, x + std::max(0, width), y + std::max(0, height) };
}

// Children first, then the window: everything a window owns is gone before its own WM_DESTROY,
// so a window may free what its children used.
void destroy_tree(HWND hwnd)
{
    Window* w = find(hwnd);
    // A WM_DESTROY handler may call DestroyWindow on the same window again; the flag ends that
    // nested call here, so the message is sent once.
    if (!w || w->destroying)
        return;
    w->destroying = true;
    // A copy, because each destroyed child erases itself from w->children while the loop runs.
    std::vector<HWND> children = w->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        destroy_tree(*it);
    // Owned windows are top-level, so they are not among the children. The list is copied because
    // each destruction changes it, and a handle that has died meanwhile is skipped by find().
    for (HWND owned : std::vector<HWND>(top_levels()))
        if (Window* o = find(owned); o && o->owner == hwnd)
            destroy_tree(owned);
    send(hwnd, WM_DESTROY, 0, 0);
    if (!(w = find(hwnd)))
        return;
    // The record goes last: during these calls the handle still resolves, and the parent link is
    // still needed to choose the list to leave.
    remove_timers_of(hwnd);
    forget_window(hwnd);
    app_window_destroyed(hwnd);
    if (Window* p = find(w->parent))
        std::erase(p->children, hwnd);
    else
        remove_top_level(hwnd);
    remove_window(hwnd);
}

// Compares the effective visibility before and after the flag changes. Showing a child inside a
// hidden parent only sets its flag: no WM_SHOWWINDOW is sent and nothing is invalidated until an
// ancestor's change makes a difference.
void set_visible(Window& w, bool visible)
{
    bool was = effectively_visible(w);
    if (visible)
        w.style |= WS_VISIBLE;
    else
        w.style &= ~WS_VISIBLE;
    bool now = effectively_visible(w);
    if (was == now)
        return;
    HWND hwnd = w.handle; // the handler may destroy the window: only the handle is used after it
    // Measured before the message, since the record may be gone when the handler returns.
    RECT area = screen_rect(w);
    send(hwnd, WM_SHOWWINDOW, now ? TRUE : FALSE, 0);
    // A window that appears has painted none of itself yet, its children included.
    if (now) {
        invalidate_appearing_tree(hwnd);
        return;
    }
    // What lay under the window has to be painted again, and a hidden window cannot keep the
    // focus.
    invalidate_screen_area(area, hwnd);
    focus_leaves(hwnd);
}

// The client area is the whole rect, so its width and height go out unreduced. The handler may
// destroy the window: callers must look the record up again before using it.
void send_size(const Window& w)
{
    send(w.handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w.rect.right - w.rect.left, w.rect.bottom - w.rect.top));
}

} // namespace

// Walks the z-order from the bottom, so of two matching windows the lower one is returned. A null
// class or name matches anything; the class is compared without ASCII case, the title exactly.
// Bars and windows being destroyed are passed over.
HWND find_local_top_level(LPCWSTR className, LPCWSTR windowName)
{
    for (HWND h : top_levels()) {
        Window* w = find(h);
        if (!w || w->layer != Layer::Normal || w->destroying)
            continue;
        if (className && !equal_ignoring_case(w->cls->name, className))
            continue;
        // Reads the stored title instead of sending WM_GETTEXT, so no handler runs and the list
        // cannot change under the loop.
        if (windowName && w->title != windowName)
            continue;
        return h;
    }
    return nullptr;
}

} // namespace vq::wm

using namespace vq::wm;
using vq::gdi::rect_empty;

namespace {
// Read when a top-level window is created; windows that exist already keep the layout they have.
DWORD g_default_layout = 0;
} // namespace

BOOL SetProcessDefaultLayout(DWORD layout)
{
    // Any bit besides LAYOUT_RTL refuses the whole value and leaves the stored one as it was.
    if (layout & ~static_cast<DWORD>(LAYOUT_RTL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    g_default_layout = layout;
    return TRUE;
}

BOOL GetProcessDefaultLayout(DWORD* layout)
{
    if (!layout)
        return FALSE;
    *layout = g_default_layout;
    return TRUE;
}

// Builds the record, links it into the tree and then sends WM_CREATE, WM_SIZE and WM_MOVE, showing
// the window last. Each step can run program code that destroys the window, so the handle is
// looked up again in between and null is returned once it is dead.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    auto cls = find_class(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    Window* parent_window = find(parent);
    // Only a child needs a live parent. A top-level window with an unknown parent is created
    // without an owner.
    if ((style & WS_CHILD) && !parent_window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto record = std::make_unique<Window>();
    record->cls = cls;
    record->proc = cls->proc;
    record->title = to_u16(windowName);
    record->style = style & ~WS_VISIBLE; // shown below, after creation
    // The process default reaches top-level windows only; a child is right-to-left just when its
    // caller asks for it.
    record->ex_style = exStyle | (!(style & WS_CHILD) && (g_default_layout & LAYOUT_RTL) ? WS_EX_LAYOUTRTL : 0);
    record->instance = instance;
    // Rounded up to whole slots, all zero: with 8-byte slots, 12 extra bytes give (12 + 7) / 8 = 2
    // slots.
    record->extra.assign((cls->wnd_extra + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
    if (style & WS_CHILD) {
        record->parent = parent;
        record->id = reinterpret_cast<UINT_PTR>(menu);
    } else {
        // Ownership is kept between top-level windows: a dialog opened with a button as its parent
        // is owned by the window that holds the button.
        record->owner = parent_window ? top_level_of(parent) : nullptr;
    }
    record->rect = default_rect(*record, x, y, width, height);
    Window* w = add_window(std::move(record));
    HWND hwnd = w->handle;
    // No handler has run since the lookup, so parent_window is still valid. The new window goes on
    // top of its siblings.
    if (parent_window && (style & WS_CHILD))
        parent_window->children.push_back(hwnd);
    else
        add_top_level(hwnd);
    // Before WM_CREATE: a window that opens a message box while it is made is named already.
    app_window_created(*w);

    // Carries the resolved position and size, never CW_USEDEFAULT, but the styles as the caller
    // passed them: WS_VISIBLE may be set here while the record is still hidden.
    CREATESTRUCTW cs { param,
                       instance,
                       menu,
                       parent,
                       static_cast<int>(w->rect.bottom - w->rect.top),
                       static_cast<int>(w->rect.right - w->rect.left),
                       static_cast<int>(w->rect.top),
                       static_cast<int>(w->rect.left),
                       static_cast<LONG>(style),
                       windowName,
                       className,
                       exStyle };
    // A handler that returns -1 refuses the creation; the window then goes the usual way,
    // WM_DESTROY included.
    if (send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!(w = find(hwnd)))
        return nullptr;
    send_size(*w);
    if (!(w = find(hwnd))) // each handler may destroy the window
        return nullptr;
    send(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
    // Shown only after the first WM_SIZE and WM_MOVE, so the handlers can lay out the contents
    // before the window appears.
    if ((style & WS_VISIBLE) && find(hwnd))
        ShowWindow(hwnd, SW_SHOW);
    return find(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // All that is needed afterwards is read now, because the record does not survive
    // destroy_tree().
    RECT area = screen_rect(*w);
    bool was_visible = effectively_visible(*w);
    bool top = !w->is_child();
    HWND owner = foreground_window() == hwnd ? w->owner : nullptr; // it takes the activation back
    // Done while the window still exists. A handler run by this may already have destroyed it,
    // which counts as success.
    focus_leaves(hwnd);
    if (!(w = find(hwnd)))
        return TRUE;
    destroy_tree(hwnd);
    if (was_visible)
        invalidate_screen_area(area, nullptr);
    if (top)
        after_visibility_change(hwnd, owner);
    return TRUE;
}

// A proxy stands for a window of another process and is not in the local table, so it is asked
// about separately. A local window counts as gone from the moment its destruction begins, although
// it still receives WM_DESTROY.
BOOL IsWindow(HWND hwnd)
{
    if (remote::is_proxy(hwnd))
        return remote::is_alive(hwnd) ? TRUE : FALSE;
    Window* w = find(hwnd);
    return w && !w->destroying ? TRUE : FALSE;
}

// Returns the window's own flag as it was before, not whether it could be seen: a child shown
// inside a hidden parent gives TRUE.
BOOL ShowWindow(HWND hwnd, int cmdShow)
{
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    BOOL was = w->visible_flag() ? TRUE : FALSE;
    bool show = cmdShow != SW_HIDE;
    set_visible(*w, show);
    if (!(w = find(hwnd)))
        return was;
    if (!w->is_child() && w->layer == Layer::Normal) { // bars never take part in activation
        // Every command but SW_HIDE shows the window; these two show it without activating it.
        if (show && cmdShow != SW_SHOWNA && cmdShow != SW_SHOWNOACTIVATE)
            activate(hwnd, false);
        else
            after_visibility_change(hwnd);
    }
    return was;
}

// Stores the new rect first, then reports it, repaints and finally shows or hides. Messages go out
// only for what really changed, so setting the same rect again sends none. Of the insertAfter
// values only HWND_TOP has an effect, and only on top-level windows.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    RECT before = screen_rect(*w);
    bool was_visible = effectively_visible(*w);
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        // The far edges shift by the distance moved before left and top are overwritten, which
        // keeps the size: 10..110 moved to x = 30 becomes 30..130.
        r.right += x - r.left;
        r.bottom += y - r.top;
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, cx);
        r.bottom = r.top + std::max(0, cy);
    }
    bool moved = r.left != w->rect.left || r.top != w->rect.top;
    bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                 (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    // Stored before any message, so a handler that asks for the client rect gets the new size.
    w->rect = r;
    if (!(flags & SWP_NOZORDER) && !w->is_child() && insertAfter == HWND_TOP)
        bring_to_top(hwnd);
    if (sized)
        send_size(*w);
    // The position is read again because the WM_SIZE handler may have moved the window.
    if ((w = find(hwnd)) && moved)
        send(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
    if (!(w = find(hwnd)))
        return TRUE;
    // The old area is repainted if the window was visible there, the new one if it is visible now;
    // the handlers above may have changed that.
    if ((moved || sized) && !(flags & SWP_NOREDRAW)) {
        if (was_visible)
            invalidate_screen_area(before, hwnd);
        if (effectively_visible(*w))
            invalidate_appearing_tree(hwnd);
    }
    // If both flags are given, hiding wins.
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    else if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    return TRUE;
}

// SWP_NOZORDER is needed because the null insertAfter equals HWND_TOP and would otherwise raise
// the window.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    Window* w = find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = RECT { 0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top };
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    Window* w = find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = screen_rect(*w);
    return TRUE;
}

// Adds the window's screen origin. For a child at (5, 5) in a top-level window at (0, 20), the
// point (1, 1) becomes (6, 26); ScreenToClient takes the same origin off again.
BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    Window* w = find(hwnd);
    if (!w || !point)
        return FALSE;
    RECT r = screen_rect(*w);
    point->x += r.left;
    point->y += r.top;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    Window* w = find(hwnd);
    if (!w || !point)
        return FALSE;
    RECT r = screen_rect(*w);
    point->x -= r.left;
    point->y -= r.top;
    return TRUE;
}

// An owner is reported for WS_POPUP windows only; GetWindow with GW_OWNER gives it for the others
// too.
HWND GetParent(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return nullptr;
    if (w->is_child())
        return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetWindow(HWND hwnd, UINT cmd)
{
    Window* w = find(hwnd);
    if (!w)
        return nullptr;
    // Children are stored bottom to top, so the last one is the topmost.
    if (cmd == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.back();
    if (cmd == GW_OWNER)
        return w->owner;
    // Siblings, top of the z-order first as the platform lists them.
    std::vector<HWND> siblings;
    if (Window* p = find(w->parent))
        siblings.assign(p->children.rbegin(), p->children.rend());
    else
        siblings.assign(top_levels().rbegin(), top_levels().rend());
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        // The reversed list makes "next" the window below: with a, b, c stored bottom to top, the
        // one after c is b, and a has none.
        return (it + 1) < siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it != siblings.begin() ? *(it - 1) : nullptr;
    }
    return nullptr;
}

BOOL IsWindowVisible(HWND hwnd)
{
    Window* w = find(hwnd);
    return w && effectively_visible(*w) ? TRUE : FALSE;
}

// Looks at the window's own flag only; a disabled parent does not count.
BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = find(hwnd);
    return w && w->enabled() ? TRUE : FALSE;
}

// Returns whether the window was disabled before, so FALSE does not mean failure alone. WM_ENABLE
// is sent only when the state changes.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    BOOL was_disabled = w->enabled() ? FALSE : TRUE;
    if (bool(enable) == w->enabled())
        return was_disabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (!enable)
        forget_window(hwnd);
    send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

// This process's windows come first; other processes are asked only when none here matches.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    if (HWND local = find_local_top_level(className, windowName))
        return local;
    return remote::find_window(className, windowName);
}

// Text is set and read through messages, so a window procedure can keep or supply it in its own
// way.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    if (!find(hwnd))
        return FALSE;
    return send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size)
{
    if (!find(hwnd) || !buffer || size <= 0)
        return 0;
    return static_cast<int>(send(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd)
{
    if (!find(hwnd))
        return 0;
    return static_cast<int>(send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// The GWL_ indices name fields of the record; an index from 0 up is a byte offset into the extra
// data and must fall on a slot. With 8-byte slots, 8 reads slot 1 and 4 is refused.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    Window* w = find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_ID:
        return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
        // Passed through LONG, so a style with its top bit set comes back negative, as
        // GetWindowLongW gives it.
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    case GWL_USERDATA:
        return w->user_data;
    }
    if (index >= 0 && index % sizeof(LONG_PTR) == 0 && size_t(index) / sizeof(LONG_PTR) < w->extra.size())
        return w->extra[index / sizeof(LONG_PTR)];
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// Returns the previous value. As 0 may be a real old value, it does not by itself tell that the
// call failed.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = find(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWL_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWL_ID:
        w->id = static_cast<UINT_PTR>(value);
        return old;
    case GWL_STYLE:
        // Visibility changes go through ShowWindow; the flag itself is kept.
        w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        return old;
    case GWL_EXSTYLE:
        w->ex_style = static_cast<DWORD>(value);
        return old;
    case GWL_USERDATA:
        w->user_data = value;
        return old;
    }
    if (index >= 0 && index % sizeof(LONG_PTR) == 0 && size_t(index) / sizeof(LONG_PTR) < w->extra.size()) {
        w->extra[index / sizeof(LONG_PTR)] = value;
        return old;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }

LONG SetWindowLongW(HWND hwnd, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

// Only a child's menu argument was stored as an id, so a top-level window gives 0.
int GetDlgCtrlID(HWND hwnd)
{
    Window* w = find(hwnd);
    return w && w->is_child() ? static_cast<int>(w->id) : 0;
}

// An index not handled here gives 0 without setting an error.
int GetSystemMetrics(int index)
{
    RECT s = screen_bounds();
    switch (index) {
    case SM_CXSCREEN:
        return s.right - s.left;
    case SM_CYSCREEN:
        return s.bottom - s.top;
    }
    return 0;
}
