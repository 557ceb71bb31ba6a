// The foreground window, keyboard focus and pointer capture.
#include "wm/internal.h"
#include "wm/remote.h"

#include <algorithm>

namespace vq::wm {

namespace {

// Keeps three handles, for the foreground window, the focus and the capture, and sends the
// messages that go with their changes. Handlers run inside send() and may activate, hide or
// destroy windows, so the state is changed before a message goes out, and handles are looked up
// again with find() afterwards. Activation gives the window the focus unless the focus is already
// inside it. When windows hide or go away, after_visibility_change picks a successor, while
// forget_window drops handles without messages to the window.
HWND g_foreground = nullptr;
HWND g_focus = nullptr;
HWND g_capture = nullptr;

bool can_activate(const Window& w) { return w.layer == Layer::Normal && !w.destroying && effectively_visible(w); }

void change_focus(HWND to)
{
    HWND from = g_focus;
    if (from == to)
        return;
    // Set before either message, so a handler that asks GetFocus() sees the new window.
    g_focus = to;
    if (find(from))
        send(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed `to`; then this message
    // would be untrue.
    if (find(to) && g_focus == to)
        send(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
}

// The topmost window that can take activation other than `leaving`, its owner first (the owner
// of `leaving`, or `owner` for a window already gone).
HWND next_candidate(HWND leaving, HWND owner = nullptr)
{
    // For a window that still exists its own owner counts, whatever was passed in.
    if (Window* l = find(leaving))
        owner = l->owner;
    const auto& order = top_levels();
    if (Window* o = find(owner); o && can_activate(*o))
        return owner;
    // Walked from the back, as top_levels() runs from the bottom window to the topmost.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (Window* w = find(*it); w && *it != leaving && can_activate(*w))
            return *it;
    return nullptr;
}

} // namespace

HWND foreground_window() { return g_foreground; }

void activate(HWND hwnd, bool by_click)
{
    Window* w = find(hwnd);
    if (!w || !can_activate(*w))
        return;
    // Done even for the window that is already in the foreground, which may lie beneath others.
    bring_to_top(hwnd);
    HWND old = g_foreground;
    if (old == hwnd)
        return;
    g_foreground = hwnd;
    if (find(old))
        send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    if (g_foreground != hwnd)
        return; // the old window's handler moved activation elsewhere
    send(hwnd, WM_ACTIVATE, MAKEWPARAM(by_click ? WA_CLICKACTIVE : WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    // A WM_ACTIVATE handler often sets the focus to a child itself; that choice is kept.
    if (g_foreground == hwnd && find(hwnd) && !is_descendant(g_focus, hwnd))
        change_focus(hwnd);
    tell_foreground_changed(old, g_foreground);
}

void after_visibility_change(HWND hwnd, HWND owner)
{
    if (g_foreground && (g_foreground == hwnd || !find(g_foreground) || !can_activate(*find(g_foreground)))) {
        HWND next = next_candidate(g_foreground);
        HWND old = g_foreground;
        // Cleared before the messages, so activate(next) finds no old window and does not send
        // WA_INACTIVE a second time.
        g_foreground = nullptr;
        if (find(old) && !find(old)->destroying)
            send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(next));
        if (next)
            activate(next, false);
        else
            tell_foreground_changed(old, nullptr);
    } else if (!g_foreground) {
        // `owner` matters here: a destroyed window can no longer be asked for it, and
        // forget_window may already have cleared the foreground.
        if (HWND next = next_candidate(nullptr, owner))
            activate(next, false);
    }
    // Comes last, so that the focus falls back to the newly chosen foreground window, or to none.
    if (g_focus && (!find(g_focus) || !effectively_visible(*find(g_focus))))
        change_focus(g_foreground);
}

void focus_leaves(HWND hwnd)
{
    Window* w = find(hwnd);
    // Moves the focus up to the parent when it is on this child or anywhere below it; top-level
    // windows are left to after_visibility_change.
    if (w && w->is_child() && g_focus && is_descendant(g_focus, hwnd))
        change_focus(w->parent);
}

void forget_window(HWND hwnd)
{
    if (g_capture && is_descendant(g_capture, hwnd))
        g_capture = nullptr;
    if (g_focus && is_descendant(g_focus, hwnd))
        g_focus = nullptr;
    // Only for a window being destroyed that can still be found.
    if (g_foreground == hwnd && find(hwnd) && find(hwnd)->destroying)
        g_foreground = nullptr, tell_foreground_changed(hwnd, nullptr);
}

void reset_activation() { g_foreground = g_focus = g_capture = nullptr; }

} // namespace vq::wm

using namespace vq::wm;

BOOL SetForegroundWindow(HWND hwnd)
{
    UINT_PTR value = reinterpret_cast<UINT_PTR>(hwnd);
    // The flag travels in the handle's own bits and must be masked off before the handle is looked
    // up.
    HWND target = reinterpret_cast<HWND>(value & ~FOREGROUND_WITH_OWNED);
    bool with_owned = (value & FOREGROUND_WITH_OWNED) != 0;
    if (remote::is_proxy(target))
        return remote::set_foreground(target, value & FOREGROUND_WITH_OWNED);
    Window* w = find(target);
    if (!w || w->is_child())
        return FALSE;
    // Windows this one owns come forward above it, in their order; the topmost of them is active.
    HWND to_activate = target;
    bring_to_top(target);
    if (with_owned) {
        // Collected first, because bring_to_top changes the order being walked.
        std::vector<HWND> owned;
        for (HWND h : top_levels())
            if (Window* o = find(h); o && o->owner == target && o->layer == Layer::Normal)
                owned.push_back(h);
        // Raised from bottom to top, which keeps their order among themselves; the last visible
        // one ends topmost and becomes active.
        for (HWND h : owned) {
            bring_to_top(h);
            if (Window* o = find(h); o && effectively_visible(*o))
                to_activate = h;
        }
    }
    invalidate_appearing_tree(target);
    activate(to_activate, false);
    // Asked again, since a handler may have destroyed the window during activation.
    return find(target) ? TRUE : FALSE;
}

HWND GetForegroundWindow() { return foreground_window(); }

HWND GetActiveWindow() { return foreground_window(); }

HWND SetFocus(HWND hwnd)
{
    HWND old = g_focus;
    if (hwnd) {
        Window* w = find(hwnd);
        if (!w || w->destroying || !w->enabled())
            return nullptr;
        HWND top = top_level_of(hwnd);
        // Activation comes first, as it may put the focus on the top-level window; change_focus
        // below then moves it to the one asked for. `old` was read before both.
        if (top != g_foreground)
            activate(top, false);
    }
    change_focus(hwnd);
    return old;
}

HWND GetFocus() { return g_focus; }

HWND SetCapture(HWND hwnd)
{
    HWND old = g_capture;
    if (find(hwnd))
        g_capture = hwnd;
    return old;
}

BOOL ReleaseCapture()
{
    HWND old = g_capture;
    // Cleared before the message, so GetCapture() in the handler returns null and a capture the
    // handler takes is not undone.
    g_capture = nullptr;
    if (find(old))
        send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return g_capture; }
