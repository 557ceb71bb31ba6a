// Painting: what needs a repaint, the visible region of a window, and the DCs that draw on the
// screen. Windows draw straight onto the screen surface, clipped to what of them is visible:
// siblings clip each other, windows above clip those below, and a parent with WS_CLIPCHILDREN
// leaves its children's pixels alone. A parent without it paints over its children, so
// invalidating it invalidates them too and they paint after it. A repaint is always of the whole
// window.
#include "wm/internal.h"

#include "gdi/window_dc.h"

#include <algorithm>

namespace vq::wm {

namespace {

bool g_screen_dirty = false;

void subtract_visible(gdi::Region& region, const std::vector<HWND>& windows, size_t from)
{
    for (size_t i = from; i < windows.size(); ++i)
        if (Window* w = find(windows[i]); w && effectively_visible(*w))
            region.subtract(screen_rect(*w));
}

size_t index_in(const std::vector<HWND>& list, HWND hwnd)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == hwnd)
            return i;
    return list.size();
}

// Pre-order over the visible windows, bottom of the z-order first: parents before children.
bool find_paint(HWND hwnd, HWND& found)
{
    Window* w = find(hwnd);
    if (!w || !w->visible_flag() || w->destroying)
        return false;
    if (w->needs_paint) {
        found = hwnd;
        return true;
    }
    for (HWND child : w->children)
        if (find_paint(child, found))
            return true;
    return false;
}

gdi::Region visible_region(const Window& w, bool clip_children)
{
    if (!effectively_visible(w))
        return {};
    gdi::Region region(gdi::rect_intersect(screen_rect(w), screen_bounds()));
    const Window* level = &w;
    while (Window* parent = find(level->parent)) {
        region.intersect(screen_rect(*parent));
        subtract_visible(region, parent->children, index_in(parent->children, level->handle) + 1);
        level = parent;
    }
    subtract_visible(region, top_levels(), index_in(top_levels(), level->handle) + 1);
    if (clip_children)
        subtract_visible(region, w.children, 0);
    return region;
}

HDC window_dc(const Window& w)
{
    RECT r = screen_rect(w);
    display::Display* display = current_display();
    if (!display)
        return nullptr;
    return gdi::create_surface_dc(display->screen(), POINT { r.left, r.top },
                                  visible_region(w, (w.style & WS_CLIPCHILDREN) != 0));
}

} // namespace

void invalidate_tree(HWND hwnd, bool erase)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    w->needs_paint = true;
    w->needs_erase = w->needs_erase || erase;
    if (w->style & WS_CLIPCHILDREN)
        return;
    for (HWND child : w->children)
        invalidate_tree(child, erase);
}

void invalidate_appearing_tree(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    w->needs_paint = true;
    w->needs_erase = true;
    for (HWND child : w->children)
        invalidate_appearing_tree(child);
}

void invalidate_screen_area(const RECT& area, HWND except)
{
    for (HWND h : all_windows()) {
        Window* w = find(h);
        if (!w || w->destroying || is_descendant(h, except) || !effectively_visible(*w))
            continue;
        // The whole window repaints, so a parent without WS_CLIPCHILDREN takes its children along.
        if (!gdi::rect_empty(gdi::rect_intersect(screen_rect(*w), area)))
            invalidate_tree(h, true);
    }
    // What no window covers shows the desktop: black.
    display::Display* display = current_display();
    if (!display)
        return;
    gdi::Region bare(gdi::rect_intersect(area, screen_bounds()));
    subtract_visible(bare, top_levels(), 0);
    gdi::Surface& screen = display->screen();
    for (const RECT& r : bare.rects())
        for (int y = r.top; y < r.bottom; ++y)
            std::fill(screen.row(y) + r.left, screen.row(y) + r.right, 0u);
    if (!bare.empty())
        g_screen_dirty = true;
}

void bring_to_top(HWND hwnd)
{
    const auto& order = top_levels();
    size_t before = index_in(order, hwnd);
    raise_top_level(hwnd);
    size_t after = index_in(order, hwnd);
    Window* w = find(hwnd);
    if (!w || !effectively_visible(*w))
        return;
    // The windows it passed now lie below it: what they covered of it shows again.
    RECT r = screen_rect(*w);
    for (size_t i = before; i < after; ++i)
        if (Window* o = find(order[i]);
            o && effectively_visible(*o) && !gdi::rect_empty(gdi::rect_intersect(r, screen_rect(*o)))) {
            invalidate_appearing_tree(hwnd);
            return;
        }
}

std::optional<HWND> next_window_to_paint()
{
    for (HWND h : top_levels()) {
        HWND found = nullptr;
        if (find_paint(h, found))
            return found;
    }
    return std::nullopt;
}

void mark_screen_dirty() { g_screen_dirty = true; }

bool take_screen_dirty()
{
    bool was = g_screen_dirty;
    g_screen_dirty = false;
    return was;
}

} // namespace vq::wm

using namespace vq::wm;

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL erase)
{
    if (!hwnd) {
        for (HWND h : top_levels())
            invalidate_tree(h, erase);
        return TRUE;
    }
    if (!find(hwnd))
        return FALSE;
    invalidate_tree(hwnd, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*)
{
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    w->needs_paint = false;
    w->needs_erase = false;
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    // Paints now, without the queue: the window and then its children, each only if it waits
    // for a paint (children of a parent without WS_CLIPCHILDREN were invalidated with it).
    std::vector<HWND> order { hwnd };
    for (size_t i = 0; i < order.size(); ++i)
        if (Window* x = find(order[i]))
            order.insert(order.end(), x->children.begin(), x->children.end());
    for (HWND h : order)
        if (Window* x = find(h); x && x->needs_paint && !x->destroying && effectively_visible(*x))
            send(h, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    Window* w = find(hwnd);
    if (!w || !ps)
        return nullptr;
    bool erase = w->needs_erase;
    w->needs_paint = false;
    w->needs_erase = false;
    HDC dc = window_dc(*w);
    *ps = PAINTSTRUCT {};
    ps->hdc = dc;
    GetClientRect(hwnd, &ps->rcPaint);
    if (erase && dc)
        ps->fErase = send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps)
{
    if (!ps || !ps->hdc)
        return FALSE;
    vq::gdi::delete_surface_dc(ps->hdc);
    mark_screen_dirty();
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd) {
        vq::display::Display* display = current_display();
        if (!display)
            return nullptr;
        return vq::gdi::create_surface_dc(display->screen(), POINT { 0, 0 }, vq::gdi::Region(screen_bounds()));
    }
    Window* w = find(hwnd);
    return w ? window_dc(*w) : nullptr;
}

int ReleaseDC(HWND, HDC hdc)
{
    if (!hdc || !vq::gdi::delete_surface_dc(hdc))
        return 0;
    mark_screen_dirty();
    return 1;
}
