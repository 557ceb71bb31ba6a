// The status bar across the top of the screen: the foreground window's title, the clock, and an
// "ok" button for windows with WS_EX_CAPTIONOKBTN or a close button for dialogs.
#include "shell/bar_style.h"
#include "shell/bars.h"
#include "wm/internal.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace vq::shell {

namespace {

constexpr char16_t k_class_name[] = u"VqStatusBar";
constexpr UINT_PTR k_clock_timer = 1;
constexpr UINT k_clock_period_ms = 15000;

// Null before the bar is created and after it is destroyed; the repaint helpers test it because
// they can be called at such times.
HWND g_status_bar = nullptr;
// True from a press on a shown button until the release; it also selects the pressed colour.
bool g_button_pressed = false;

enum class Button { None, Ok, Close };

// The ok style wins when a window has both marks. A handle that find does not know has no button.
Button button_of(HWND hwnd)
{
    wm::Window* w = wm::find(hwnd);
    if (!w)
        return Button::None;
    if (w->ex_style & WS_EX_CAPTIONOKBTN)
        return Button::Ok;
    return w->caption_close ? Button::Close : Button::None;
}

RECT button_rect(HWND bar)
{
    RECT r;
    GetClientRect(bar, &r);
    r.left = r.right - k_bar_height - 16;
    return r;
}

// The remainders hold each number to two digits, so the text is exactly the five characters copied
// below: 9:05 gives "09:05".
std::u16string clock_text()
{
    std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", local.tm_hour % 24, local.tm_min % 60);
    return std::u16string(buffer, buffer + 5);
}

void paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    fill(dc, client, k_bar_background);

    HWND fg = wm::foreground_window();
    Button button = button_of(fg);
    RECT right = client;
    if (button != Button::None) {
        RECT b = button_rect(hwnd);
        RECT pill { b.left + 8, b.top + 10, b.right - 8, b.bottom - 10 };
        fill(dc, pill, g_button_pressed ? k_bar_pressed : k_bar_accent);
        draw_label(dc, pill, button == Button::Ok ? u"ok" : u"\u2715", k_bar_text, DT_CENTER);
        right.right = b.left;
    }
    RECT clock { right.right - 84, client.top, right.right - 12, client.bottom };
    draw_label(dc, clock, clock_text().c_str(), k_bar_text, DT_RIGHT);

    wm::Window* w = wm::find(fg);
    RECT title { client.left + 14, client.top, clock.left - 8, client.bottom };
    if (w)
        draw_label(dc, title, w->title.c_str(), k_bar_text, DT_LEFT);
    EndPaint(hwnd, &ps);
}

void click(HWND hwnd, UINT msg, LPARAM lParam)
{
    RECT b = button_rect(hwnd);
    bool inside = gdi::rect_contains(b, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    HWND fg = wm::foreground_window();
    Button button = button_of(fg);
    if (msg == WM_LBUTTONDOWN) {
        // Only a press on a shown button starts a click and takes the capture; without that, the
        // release branch below does nothing.
        g_button_pressed = inside && button != Button::None;
        if (g_button_pressed)
            SetCapture(hwnd);
    } else if (g_button_pressed) {
        g_button_pressed = false;
        ReleaseCapture();
        // A release outside the button cancels. The button is looked up again here, so the command
        // matches the foreground window at the moment of release.
        if (inside && button != Button::None)
            PostMessageW(fg, WM_COMMAND, button == Button::Ok ? IDOK : IDCANCEL, 0);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT CALLBACK status_bar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        click(hwnd, msg, lParam);
        return 0;
    case WM_DESTROY:
        g_status_bar = nullptr;
        release_bar_font();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

HWND make_bar_window(LPCWSTR className, const RECT& r, HWND owner, bool visible)
{
    HWND hwnd = CreateWindowExW(0, className, nullptr, WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The layer is set before the window is first shown, so it never appears as an ordinary
    // window. SW_SHOWNA leaves activation where it was, which matters because both kinds of bar
    // follow the foreground window. On failure the handle returned is null and the callers check
    // it.
    if (wm::Window* w = wm::find(hwnd)) {
        w->layer = wm::Layer::Bar;
        wm::raise_top_level(hwnd);
        if (visible)
            ShowWindow(hwnd, SW_SHOWNA);
    }
    return hwnd;
}

void repaint_status_bar()
{
    if (g_status_bar)
        InvalidateRect(g_status_bar, nullptr, FALSE);
}

namespace {

void create_status_bar()
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = status_bar_proc;
    wc.lpszClassName = k_class_name;
    wc.hInstance = GetModuleHandleW(nullptr);
    RegisterClassW(&wc);
    RECT screen = wm::screen_bounds();
    g_status_bar = make_bar_window(k_class_name, RECT { 0, 0, screen.right, k_bar_height }, nullptr, true);
    if (g_status_bar)
        SetTimer(g_status_bar, k_clock_timer, k_clock_period_ms, nullptr);
}

// The pressed flag is cleared too, so a later start does not begin with a button held down.
void forget_status_bar()
{
    g_status_bar = nullptr;
    g_button_pressed = false;
}

// The bar shows the foreground window's title and button.
void foreground_changed(HWND, HWND) { repaint_status_bar(); }

void title_changed(HWND hwnd)
{
    // Titles of background windows are not on display, so their changes cost no repaint.
    if (g_status_bar && hwnd == wm::foreground_window())
        InvalidateRect(g_status_bar, nullptr, FALSE);
}

// Posts the same command a tap on the button would, without the pressed state. The result is true
// only if a command was posted; false means the key was not used here.
bool press_back()
{
    HWND fg = wm::foreground_window();
    // A popup that holds the pointer (an open drop list) takes Esc as a key before the window.
    if (wm::Window* c = wm::find(GetCapture()); c && !c->is_child() && c->handle != fg)
        return false;
    switch (button_of(fg)) {
    case Button::Ok:
        return PostMessageW(fg, WM_COMMAND, IDOK, 0);
    case Button::Close:
        return PostMessageW(fg, WM_COMMAND, IDCANCEL, 0);
    case Button::None:
        return false;
    }
    return false;
}

} // namespace

const wm::Part status_bar_part {
    .start = create_status_bar,
    .stop = forget_status_bar,
    .top_rows = k_bar_height,
    .foreground_changed = foreground_changed,
    .title_changed = title_changed,
    .back_key = press_back,
};

} // namespace vq::shell
