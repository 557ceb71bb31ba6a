// The window system's records: classes, windows and the handle table that maps HWNDs to them.
// A handle carries a slot and a generation, so a handle kept past DestroyWindow finds nothing.
#pragma once

#include <platform/win.h>

#include <memory>
#include <string>
#include <vector>

namespace vq::wm {

struct WindowClass {
    std::u16string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int wnd_extra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

// Platform windows (status bar, soft-key bars) live in a layer above every program window and
// never take activation or focus.
enum class Layer { Normal, Bar };

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<const WindowClass> cls;
    WNDPROC proc = nullptr;
    std::u16string title;
    DWORD style = 0;
    DWORD ex_style = 0;
    UINT_PTR id = 0;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;      // child windows: the parent
    HWND owner = nullptr;       // top-level windows: the owner, or null
    std::vector<HWND> children; // bottom to top
    RECT rect {};               // in the parent's client coordinates, or on the screen
    Layer layer = Layer::Normal;
    bool needs_paint = false;
    bool needs_erase = false;
    bool destroying = false;
    LONG_PTR user_data = 0;
    std::vector<LONG_PTR> extra; // cbWndExtra, in LONG_PTR slots
    // Status-bar buttons the window asks for: OK (WS_EX_CAPTIONOKBTN) or close (dialogs).
    bool caption_close = false;
    // Sized to the work area by SHInitDialog: a menu bar made for it later shrinks it above the bar.
    bool fits_above_menu_bar = false;

    bool is_child() const { return (style & WS_CHILD) != 0; }
    bool visible_flag() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
};

Window* find(HWND hwnd);
Window* add_window(std::unique_ptr<Window> window); // assigns the handle
void remove_window(HWND hwnd);
// Every live window, in no particular order (for sweeps such as "invalidate all").
std::vector<HWND> all_windows();

// Top-level windows, bottom to top (bars above every normal window).
const std::vector<HWND>& top_levels();
void add_top_level(HWND hwnd);
void remove_top_level(HWND hwnd);
void raise_top_level(HWND hwnd);

std::shared_ptr<const WindowClass> find_class(LPCWSTR name);
void clear_classes();

// Geometry helpers over the records.
RECT screen_rect(const Window& w);
bool effectively_visible(const Window& w); // it and every ancestor have WS_VISIBLE
HWND top_level_of(HWND hwnd);
bool is_descendant(HWND hwnd, HWND ancestor); // true also for hwnd == ancestor

std::u16string to_u16(LPCWSTR text);
bool equal_ignoring_case(const std::u16string& a, const std::u16string& b);

} // namespace vq::wm
