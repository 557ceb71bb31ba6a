// The handle table and the top-level z-order.
#include "wm/window.h"

#include "gdi/region.h"

#include <algorithm>

namespace vq::wm {

namespace {

struct Slot {
    std::unique_ptr<Window> window;
    unsigned generation = 0;
};

constexpr unsigned k_last_generation = 0xFFF;

std::vector<Slot> g_slots(1); // slot 0 is never used, so no handle is 0
std::vector<HWND> g_top_levels;

// Handle layout: slot << 12 | generation (12 bits), shifted left by 2. Bit 0 is free for the
// "bring owned windows forward" flag of SetForegroundWindow, bit 1 marks remote proxies.
HWND encode(size_t slot, unsigned generation)
{
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(((slot << 12) | (generation & k_last_generation)) << 2));
}

} // namespace

Window* find(HWND hwnd)
{
    auto value = reinterpret_cast<UINT_PTR>(hwnd);
    if (value == 0 || (value & 3) != 0)
        return nullptr;
    value >>= 2;
    size_t slot = value >> 12;
    unsigned generation = value & k_last_generation;
    if (slot == 0 || slot >= g_slots.size())
        return nullptr;
    Slot& s = g_slots[slot];
    if (!s.window || s.generation != generation)
        return nullptr;
    return s.window.get();
}

Window* add_window(std::unique_ptr<Window> window)
{
    // A slot whose generations are used up is retired, so no handle ever names a later window.
    size_t slot = 1;
    while (slot < g_slots.size() && (g_slots[slot].window || g_slots[slot].generation >= k_last_generation))
        ++slot;
    if (slot == g_slots.size())
        g_slots.emplace_back();
    Slot& s = g_slots[slot];
    ++s.generation;
    window->handle = encode(slot, s.generation);
    s.window = std::move(window);
    return s.window.get();
}

void remove_window(HWND hwnd)
{
    if (!find(hwnd))
        return;
    size_t slot = (reinterpret_cast<UINT_PTR>(hwnd) >> 2) >> 12;
    g_slots[slot].window.reset();
}

std::vector<HWND> all_windows()
{
    std::vector<HWND> handles;
    for (const Slot& s : g_slots)
        if (s.window)
            handles.push_back(s.window->handle);
    return handles;
}

const std::vector<HWND>& top_levels() { return g_top_levels; }

void add_top_level(HWND hwnd)
{
    g_top_levels.push_back(hwnd);
    raise_top_level(hwnd);
}

void remove_top_level(HWND hwnd) { std::erase(g_top_levels, hwnd); }

void raise_top_level(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    std::erase(g_top_levels, hwnd);
    // Normal windows go just below the first bar; bars go to the very top.
    auto pos = g_top_levels.end();
    if (w->layer == Layer::Normal)
        pos = std::find_if(g_top_levels.begin(), g_top_levels.end(), [](HWND h) {
            Window* t = find(h);
            return t && t->layer == Layer::Bar;
        });
    g_top_levels.insert(pos, hwnd);
}

RECT screen_rect(const Window& w)
{
    RECT r = w.rect;
    for (Window* p = find(w.parent); p; p = find(p->parent))
        r = gdi::rect_offset(r, p->rect.left, p->rect.top);
    return r;
}

bool effectively_visible(const Window& w)
{
    for (const Window* p = &w; p; p = find(p->parent))
        if (!p->visible_flag())
            return false;
    return true;
}

HWND top_level_of(HWND hwnd)
{
    Window* w = find(hwnd);
    while (w && w->parent)
        w = find(w->parent);
    return w ? w->handle : nullptr;
}

bool is_descendant(HWND hwnd, HWND ancestor)
{
    for (Window* w = find(hwnd); w; w = find(w->parent))
        if (w->handle == ancestor)
            return true;
    return false;
}

std::u16string to_u16(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

bool equal_ignoring_case(const std::u16string& a, const std::u16string& b)
{
    auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

} // namespace vq::wm
