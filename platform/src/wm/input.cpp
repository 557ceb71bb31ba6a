// Input routing: a pointer event goes to the capture window, else to the window under the point
// (the topmost visible top-level window, then its deepest visible child there); keys go to the
// focus window. Pointer moves are delivered only while the pointer is down, as on a touch screen.
// The messages are posted, so they queue behind everything posted before them.
#include "wm/internal.h"

namespace vq::wm {

namespace {

bool g_pointer_down = false;
bool g_back_taken = false; // a part of the platform acted on Esc: its key-up goes nowhere

HWND child_at(HWND hwnd, POINT p)
{
    Window* w = find(hwnd);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = find(*it);
        if (c && c->visible_flag() && c->enabled() && gdi::rect_contains(screen_rect(*c), p.x, p.y))
            return child_at(*it, p);
    }
    return hwnd;
}

HWND window_at(POINT p)
{
    const auto& order = top_levels();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* w = find(*it);
        if (w && effectively_visible(*w) && gdi::rect_contains(screen_rect(*w), p.x, p.y))
            return w->enabled() ? child_at(*it, p) : nullptr; // a disabled window takes no clicks
    }
    return nullptr;
}

void post_pointer(HWND target, UINT message, POINT screen, WPARAM keys)
{
    POINT client = screen;
    ScreenToClient(target, &client);
    PostMessageW(target, message, keys, MAKELPARAM(client.x, client.y));
}

void deliver_pointer(const display::InputEvent& e)
{
    POINT p { e.x, e.y };
    if (e.kind == display::InputKind::PointerMove && !g_pointer_down)
        return;
    if (e.kind == display::InputKind::PointerDown)
        g_pointer_down = true;
    if (e.kind == display::InputKind::PointerUp)
        g_pointer_down = false;

    HWND target = GetCapture();
    if (!target) {
        target = window_at(p);
        if (!target)
            return;
        if (e.kind == display::InputKind::PointerDown) {
            HWND top = top_level_of(target);
            Window* t = find(top);
            if (t && t->layer == Layer::Normal && top != foreground_window()) {
                activate(top, true);
                target = window_at(p); // activation may have changed what lies under the point
                if (!target)
                    return;
            }
        }
    }
    switch (e.kind) {
    case display::InputKind::PointerDown:
        post_pointer(target, WM_LBUTTONDOWN, p, MK_LBUTTON);
        break;
    case display::InputKind::PointerMove:
        post_pointer(target, WM_MOUSEMOVE, p, MK_LBUTTON);
        break;
    default:
        post_pointer(target, WM_LBUTTONUP, p, 0);
        break;
    }
}

HWND key_target()
{
    HWND focus = GetFocus();
    return focus ? focus : foreground_window();
}

} // namespace

void deliver_input(const display::InputEvent& e)
{
    switch (e.kind) {
    case display::InputKind::PointerDown:
    case display::InputKind::PointerMove:
    case display::InputKind::PointerUp:
        deliver_pointer(e);
        return;
    case display::InputKind::KeyDown:
        if (e.vk == VK_F1 || e.vk == VK_F2) {
            tell_soft_key(e.vk == VK_F1 ? 0 : 1);
            return;
        }
        if (e.vk == VK_ESCAPE && (g_back_taken = tell_back_key()))
            return;
        if (HWND target = key_target())
            PostMessageW(target, WM_KEYDOWN, e.vk, 1);
        return;
    case display::InputKind::KeyUp:
        if (e.vk == VK_F1 || e.vk == VK_F2 || (e.vk == VK_ESCAPE && g_back_taken))
            return;
        if (HWND target = key_target())
            PostMessageW(target, WM_KEYUP, e.vk, static_cast<LPARAM>(0xC0000001));
        return;
    case display::InputKind::Char:
        if (HWND target = key_target())
            PostMessageW(target, WM_CHAR, e.ch, 1);
        return;
    case display::InputKind::Close:
        PostQuitMessage(0);
        return;
    }
}

void reset_input() { g_pointer_down = g_back_taken = false; }

} // namespace vq::wm
