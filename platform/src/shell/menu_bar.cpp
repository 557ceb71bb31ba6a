// Soft-key menu bars: two soft keys (and the input-panel button unless hidden) along the bottom
// of the screen, shown while their owner is the foreground window. A tap or F1 / F2 posts the
// key's WM_COMMAND to the owner, with the bar's handle in lParam.
#include "shell/bar_style.h"
#include "shell/bars.h"
#include "wm/internal.h"

#include <platform/shell.h>

#include <algorithm>
#include <array>
#include <string>

namespace vq::shell {

namespace {

constexpr char16_t k_class_name[] = u"VqMenuBar";

// A slot the layout did not fill keeps exists false, and is then neither drawn, pressed nor open
// to change by message. read_layout sets no text, so a label stays empty until TB_SETBUTTONINFO
// supplies one.
struct SoftKey {
    int command = 0;
    BYTE state = 0; // TBSTATE_*
    std::u16string text;
    bool exists = false;
};

// The owner is a top-level window, even when the bar was asked for with a child. hwnd is null
// until creation returns, so bar_of cannot match the messages sent during creation and they get
// default handling.
struct MenuBar {
    HWND hwnd = nullptr;
    HWND owner = nullptr;
    std::array<SoftKey, 2> keys;
    bool sip_button = true;
    int pressed = -1; // 0, 1 = a soft key, 2 = the input-panel button
};

std::vector<MenuBar*> g_bars;

MenuBar* bar_of(HWND hwnd)
{
    auto it = std::find_if(g_bars.begin(), g_bars.end(), [&](MenuBar* b) { return b->hwnd == hwnd; });
    return it == g_bars.end() ? nullptr : *it;
}

// An owner laid out right to left has its first soft key on the right.
bool mirrored(const MenuBar& bar) { return GetWindowLongW(bar.owner, GWL_EXSTYLE) & WS_EX_LAYOUTRTL; }

RECT part_rect(const MenuBar& bar, int part)
{
    RECT c;
    GetClientRect(bar.hwnd, &c);
    int mid = (c.left + c.right) / 2;
    int half_sip = bar.sip_button ? k_sip_width / 2 : 0;
    if (part < 2 && mirrored(bar))
        part = 1 - part;
    switch (part) {
    case 0:
        return RECT { c.left, c.top, mid - half_sip, c.bottom };
    case 1:
        return RECT { mid + half_sip, c.top, c.right, c.bottom };
    default:
        return RECT { mid - half_sip, c.top, mid + half_sip, c.bottom };
    }
}

// Hidden and disabled keys are still hit here; act is where they are refused. A point outside the
// parts gives -1, which pressed uses for "nothing".
int part_at(const MenuBar& bar, int x, int y)
{
    for (int part = 0; part < (bar.sip_button ? 3 : 2); ++part)
        if (gdi::rect_contains(part_rect(bar, part), x, y))
            return part;
    return -1;
}

bool key_active(const SoftKey& key)
{
    return key.exists && !(key.state & TBSTATE_HIDDEN) && (key.state & TBSTATE_ENABLED);
}

void draw_keyboard(HDC dc, const RECT& r, COLORREF colour)
{
    int w = 34, h = 22;
    RECT outline { (r.left + r.right - w) / 2, (r.top + r.bottom - h) / 2, 0, 0 };
    outline.right = outline.left + w;
    outline.bottom = outline.top + h;
    fill(dc, outline, colour);
    RECT inner { outline.left + 2, outline.top + 2, outline.right - 2, outline.bottom - 2 };
    fill(dc, inner, k_bar_background);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col) {
            RECT k { inner.left + 2 + col * 6, inner.top + 2 + row * 6, 0, 0 };
            k.right = k.left + 4;
            k.bottom = k.top + 4;
            fill(dc, k, colour);
        }
    RECT space { inner.left + 8, inner.bottom - 5, inner.right - 8, inner.bottom - 2 };
    fill(dc, space, colour);
}

void paint(MenuBar& bar)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar.hwnd, &ps);
    RECT client;
    GetClientRect(bar.hwnd, &client);
    fill(dc, client, k_bar_background);
    for (int i = 0; i < 2; ++i) {
        const SoftKey& key = bar.keys[i];
        if (!key.exists || (key.state & TBSTATE_HIDDEN))
            continue;
        RECT r = part_rect(bar, i);
        if (bar.pressed == i)
            fill(dc, r, k_bar_pressed);
        draw_label(dc, r, key.text.c_str(), key_active(key) ? k_bar_text : k_bar_text_disabled, DT_CENTER);
    }
    if (bar.sip_button) {
        RECT r = part_rect(bar, 2);
        if (bar.pressed == 2)
            fill(dc, r, k_bar_pressed);
        draw_keyboard(dc, r, sip_is_up() ? k_bar_accent : k_bar_text);
    }
    EndPaint(bar.hwnd, &ps);
}

// Part -1 falls through without effect, and the test for it must come before keys is indexed. The
// command is posted, not sent, so the owner handles it after the bar's own handler has finished
// and may destroy the bar there.
void act(MenuBar& bar, int part)
{
    if (part == 2) {
        set_sip(!sip_is_up());
        return;
    }
    if (part >= 0 && key_active(bar.keys[part]))
        PostMessageW(bar.owner, WM_COMMAND, static_cast<WPARAM>(bar.keys[part].command),
                     reinterpret_cast<LPARAM>(bar.hwnd));
}

LRESULT set_button_info(MenuBar& bar, WPARAM which, const TBBUTTONINFOW* info)
{
    if (!info || info->cbSize < TBBUTTONINFO_PHONE_SIZE)
        return FALSE;
    SoftKey* key = nullptr;
    if (info->dwMask & TBIF_BYINDEX) {
        if (which < 2)
            key = &bar.keys[which];
    } else {
        for (SoftKey& k : bar.keys)
            if (k.exists && k.command == static_cast<int>(which))
                key = &k;
    }
    if (!key || !key->exists)
        return FALSE;
    if (info->dwMask & TBIF_TEXT)
        key->text = info->pszText ? std::u16string(info->pszText) : std::u16string();
    if (info->dwMask & TBIF_STATE)
        key->state = info->fsState;
    if (info->dwMask & TBIF_COMMAND)
        key->command = info->idCommand;
    InvalidateRect(bar.hwnd, nullptr, FALSE);
    return TRUE;
}

LRESULT get_button_info(MenuBar& bar, WPARAM which, TBBUTTONINFOW* info)
{
    if (!info || info->cbSize < TBBUTTONINFO_PHONE_SIZE || !(info->dwMask & TBIF_BYINDEX) || which >= 2 ||
        !bar.keys[which].exists)
        return -1;
    const SoftKey& key = bar.keys[which];
    info->idCommand = key.command;
    info->fsState = key.state;
    if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0) {
        size_t n = std::min<size_t>(key.text.size(), info->cchText - 1);
        std::copy_n(key.text.data(), n, info->pszText);
        info->pszText[n] = 0;
    }
    return static_cast<LRESULT>(which);
}

LRESULT CALLBACK menu_bar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MenuBar* bar = bar_of(hwnd);
    if (!bar)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT:
        paint(*bar);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        bar->pressed = part_at(*bar, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Capture brings the release here even when the pointer has left the bar, so the pressed
        // look is cleared.
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        int part = part_at(*bar, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        int pressed = bar->pressed;
        bar->pressed = -1;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        // Sliding to another part before release cancels the tap.
        if (part == pressed)
            act(*bar, part);
        return 0;
    }
    case TB_SETBUTTONINFO:
        return set_button_info(*bar, wParam, reinterpret_cast<const TBBUTTONINFOW*>(lParam));
    case TB_GETBUTTONINFO:
        return get_button_info(*bar, wParam, reinterpret_cast<TBBUTTONINFOW*>(lParam));
    case WM_DESTROY:
        // Unlisted before it is freed, so no walk over g_bars can meet a dead record.
        std::erase(g_bars, bar);
        delete bar;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The soft-key layout resource: menu id, button count, then seven words per button (image,
// command, state, style, string id, 0, sub-menu). Only the first two buttons are soft keys.
bool read_layout(HINSTANCE instance, UINT id, MenuBar& bar)
{
    HRSRC res = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (!res)
        return false;
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, res)));
    DWORD size = SizeofResource(instance, res);
    // Words are built from bytes, low byte first, so the data needs no alignment: 0x34, 0x12 reads
    // as 0x1234.
    auto word = [&](size_t i) { return static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
    if (!bytes || size < 4)
        return false;
    size_t count = word(1);
    // Buttons beyond the second are ignored but must still be present: three need 4 + 3 * 14 = 46
    // bytes. A short resource fails before a key is touched.
    if (size < 4 + count * 14)
        return false;
    for (size_t i = 0; i < count && i < 2; ++i) {
        SoftKey& key = bar.keys[i];
        key.exists = true;
        // For the second button (i = 1) the command is word 10 and the state word 11.
        key.command = word(2 + i * 7 + 1);
        key.state = static_cast<BYTE>(word(2 + i * 7 + 2));
    }
    return true;
}

} // namespace

// Accepts a child window as well, since it compares top-level windows. If an owner has several
// bars, the one created first is returned.
HWND menu_bar_of(HWND owner)
{
    HWND top = wm::top_level_of(owner);
    for (MenuBar* b : g_bars)
        if (b->owner == top)
            return b->hwnd;
    return nullptr;
}

void repaint_menu_bars()
{
    for (MenuBar* b : g_bars)
        InvalidateRect(b->hwnd, nullptr, FALSE);
}

namespace {

// The key under the label shown on that side (index 0: the left key).
void press_soft_key(int index)
{
    MenuBar* bar = bar_of(menu_bar_of(wm::foreground_window()));
    if (bar && IsWindowVisible(bar->hwnd))
        act(*bar, mirrored(*bar) && index < 2 ? 1 - index : index);
}

// Only the foreground window's bar shows.
void foreground_changed(HWND, HWND now)
{
    // Walks a copy, because ShowWindow sends messages whose handlers could change g_bars. A null
    // `now` hides all the bars.
    for (MenuBar* b : std::vector<MenuBar*>(g_bars))
        ShowWindow(b->hwnd, b->owner == now && now ? SW_SHOWNA : SW_HIDE);
}

void forget_menu_bars()
{
    // Emptied first, so the repaint that set_sip may trigger finds no bar windows to touch.
    g_bars.clear();
    set_sip(false);
}

} // namespace

const wm::Part menu_bar_part {
    .stop = forget_menu_bars,
    .foreground_changed = foreground_changed,
    .soft_key = press_soft_key,
};

} // namespace vq::shell

using namespace vq::shell;

BOOL SHCreateMenuBar(SHMENUBARINFO* info)
{
    if (!info || info->cbSize < SHMENUBARINFO_PHONE_SIZE)
        return FALSE;
    HWND owner = vq::wm::top_level_of(info->hwndParent);
    if (!owner)
        return FALSE;
    auto bar = std::make_unique<MenuBar>();
    bar->owner = owner;
    bar->sip_button = !(info->dwFlags & SHCMBF_HIDESIPBUTTON);
    if (!(info->dwFlags & SHCMBF_EMPTYBAR) && !read_layout(info->hInstRes, info->nToolBarId, *bar))
        return FALSE;

    if (!vq::wm::find_class(k_class_name)) {
        WNDCLASSW wc {};
        wc.lpfnWndProc = menu_bar_proc;
        wc.lpszClassName = k_class_name;
        wc.hInstance = GetModuleHandleW(nullptr);
        RegisterClassW(&wc);
    }
    RECT screen = vq::wm::screen_bounds();
    RECT r { 0, screen.bottom - k_bar_height, screen.right, screen.bottom };
    MenuBar* raw = bar.release();
    g_bars.push_back(raw);
    bool visible = !(info->dwFlags & SHCMBF_HIDDEN) && owner == vq::wm::foreground_window();
    raw->hwnd = make_bar_window(k_class_name, r, owner, false);
    if (!raw->hwnd) {
        std::erase(g_bars, raw);
        delete raw;
        return FALSE;
    }
    if (visible)
        ShowWindow(raw->hwnd, SW_SHOWNA);
    info->hwndMB = raw->hwnd;
    if (vq::wm::Window* w = vq::wm::find(owner); w && w->fits_above_menu_bar && w->rect.bottom > r.top)
        SetWindowPos(owner, nullptr, 0, 0, w->rect.right - w->rect.left, r.top - w->rect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}
