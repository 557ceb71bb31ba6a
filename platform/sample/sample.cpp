// vqsample: a window with soft keys, a child that changes colour when tapped, a timer animation
// and a text edit that raises the input panel. It prints one line per event on stdout so that a
// test can follow it.
#include "resources.h"

#include <platform/gdi.h>
#include <platform/shell.h>
#include <platform/win.h>

#include <cstdio>
#include <iterator>

namespace {

constexpr LPCWSTR main_class = u"VqSampleMain";
constexpr LPCWSTR child_class = u"VqSampleChild";
constexpr UINT_PTR animation_timer = 1;
// With block_step this gives a nominal speed of 25 ticks a second times 8 pixels, or 200 pixels a
// second.
constexpr UINT animation_period_ms = 40;

// Client coordinates of the child and of the track the animated block runs along.
constexpr RECT child_rect = { 40, 40, 240, 160 };
constexpr RECT track_rect = { 40, 200, 440, 224 };
constexpr RECT edit_rect = { 40, 260, 440, 308 };
constexpr int block_width = 40;
constexpr int block_step = 8;

constexpr COLORREF background = RGB(0xF0, 0xF0, 0xF0);
constexpr COLORREF track_colour = RGB(0xC8, 0xC8, 0xC8);
constexpr COLORREF block_colour = RGB(0x20, 0x20, 0x20);
constexpr COLORREF child_colours[] = { RGB(0x20, 0x60, 0xC0), RGB(0xE0, 0x80, 0x20), RGB(0x30, 0xA0, 0x50) };

// State shared by both window procedures, so it serves one main window. The initial running = true
// has to agree with the SetTimer call in WM_CREATE and with the "Pause" label set in
// create_menu_bar.
struct SampleState {
    // Stays null when the bar could not be created; set_soft_key then does nothing.
    HWND menu_bar = nullptr;
    // Offset of the block from the left edge of the track, from 0 to 360.
    int block_x = 0;
    bool running = true;
    int child_colour = 0;
    bool child_pressed = false;
};
SampleState state;

// The flush matters when stdout is a pipe: the line would otherwise sit in the buffer and a test
// waiting for it would stall.
void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The brush is deleted on each call because the animation repaints about 25 times a second, and
// undeleted brushes would pile up.
void fill(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The index is the button's position in the layout, 0 for left and 1 for right, not its command
// id; TBIF_BYINDEX selects that reading.
void set_soft_key(int index, LPCWSTR text)
{
    if (!state.menu_bar)
        return;
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT | TBIF_STATE;
    info.fsState = TBSTATE_ENABLED;
    // The field is not const because the same structure also serves for reading text back; setting
    // does not write through it.
    info.pszText = const_cast<LPWSTR>(text);
    SendMessageW(state.menu_bar, TB_SETBUTTONINFO, index, reinterpret_cast<LPARAM>(&info));
}

void paint_main(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // Painted back to front: background, track, then block, each covering part of the one before.
    fill(dc, client, background);
    fill(dc, track_rect, track_colour);
    RECT block = { track_rect.left + state.block_x, track_rect.top, track_rect.left + state.block_x + block_width,
                   track_rect.bottom };
    fill(dc, block, block_colour);
    EndPaint(hwnd, &ps);
}

void paint_child(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    fill(dc, client, child_colours[state.child_colour]);
    // Keeps DrawTextW from filling a box in the background colour behind the letters.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
    DrawTextW(dc, u"Tap me", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(hwnd, &ps);
}

// Leaves block_x alone, so a resumed animation goes on from where it stopped. The label names what
// the next press will do.
void toggle_animation(HWND hwnd)
{
    state.running = !state.running;
    if (state.running)
        SetTimer(hwnd, animation_timer, animation_period_ms, nullptr);
    else
        KillTimer(hwnd, animation_timer);
    set_soft_key(0, state.running ? u"Pause" : u"Run");
}

void advance_animation(HWND hwnd)
{
    // The last position that keeps the block inside the track: 400 - 40 = 360. Taking the
    // remainder by room + 1 lets 360 itself occur, with the block flush right; the next step gives
    // 368 % 361 = 7.
    int room = (track_rect.right - track_rect.left) - block_width;
    state.block_x = (state.block_x + block_step) % (room + 1);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Makes the soft-key bar and shrinks the window to end above it.
void create_menu_bar(HWND hwnd, HINSTANCE instance)
{
    SHMENUBARINFO info = {};
    info.cbSize = sizeof info;
    info.hwndParent = hwnd;
    info.nToolBarId = sample::menu_bar_resource;
    info.hInstRes = instance;
    if (!SHCreateMenuBar(&info)) {
        say("no menu bar");
        return;
    }
    // Must be stored before the set_soft_key calls, which read it.
    state.menu_bar = info.hwndMB;
    set_soft_key(0, u"Pause");
    set_soft_key(1, u"Exit");
    RECT window, bar;
    GetWindowRect(hwnd, &window);
    GetWindowRect(state.menu_bar, &bar);
    // Both rectangles are in screen coordinates, as MoveWindow expects for a top-level window, so
    // the new height is simply the distance from the window's top to the bar's top.
    MoveWindow(hwnd, window.left, window.top, window.right - window.left, bar.top - window.top, FALSE);
}

// The edit's notifications: the input panel follows its focus, each change prints its text.
void on_edit(HWND hwnd, HWND edit, WORD code)
{
    if (code == EN_SETFOCUS) {
        SHSipPreference(hwnd, SIP_UP);
        say("edit focus");
    } else if (code == EN_KILLFOCUS) {
        SHSipPreference(hwnd, SIP_DOWN);
    } else if (code == EN_CHANGE) {
        // Holds up to 63 characters and the terminator; longer text is printed cut off. Code units
        // outside ASCII print as '?', so a surrogate pair gives two.
        WCHAR text[64] = {};
        int n = GetWindowTextW(edit, text, 64);
        std::printf("edit \"");
        for (int i = 0; i < n; ++i)
            std::printf("%c", text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
        std::printf("\"\n");
        std::fflush(stdout);
    }
}

void on_command(HWND hwnd, int id)
{
    std::printf("command %d\n", id);
    std::fflush(stdout);
    if (id == sample::left_soft_key)
        toggle_animation(hwnd);
    else if (id == sample::right_soft_key)
        DestroyWindow(hwnd);
}

LRESULT CALLBACK main_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        create_menu_bar(hwnd, cs->hInstance);
        CreateWindowExW(0, child_class, u"", WS_CHILD | WS_VISIBLE, child_rect.left, child_rect.top,
                        child_rect.right - child_rect.left, child_rect.bottom - child_rect.top, hwnd, nullptr,
                        cs->hInstance, nullptr);
        CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, edit_rect.left,
                        edit_rect.top, edit_rect.right - edit_rect.left, edit_rect.bottom - edit_rect.top, hwnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(sample::edit_id)), cs->hInstance, nullptr);
        SetTimer(hwnd, animation_timer, animation_period_ms, nullptr);
        return 0;
    }
    case WM_PAINT:
        paint_main(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole client area
    case WM_TIMER:
        if (wParam == animation_timer)
            advance_animation(hwnd);
        return 0;
    // The low word is the control or command id. For the edit, the high word is the notification
    // code and lParam the control's handle.
    case WM_COMMAND:
        if (LOWORD(wParam) == sample::edit_id)
            on_edit(hwnd, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        else
            on_command(hwnd, LOWORD(wParam));
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd, animation_timer);
        say("exit");
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK child_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        paint_child(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        state.child_pressed = true;
        // Capture brings the button-up here even if the pointer has left the child. Its
        // coordinates can then be negative, hence the signed GET_X_LPARAM and GET_Y_LPARAM below.
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP: {
        if (!state.child_pressed)
            return 0;
        state.child_pressed = false;
        ReleaseCapture();
        RECT client;
        GetClientRect(hwnd, &client);
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        if (x < client.left || y < client.top || x >= client.right || y >= client.bottom)
            return 0; // slid off the child: no tap
        // Cycles 0, 1, 2, 0; paint_child uses the value as an index without a check.
        state.child_colour = (state.child_colour + 1) % static_cast<int>(std::size(child_colours));
        say("child tapped");
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool register_class(HINSTANCE instance, LPCWSTR name, WNDPROC proc)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    return RegisterClassW(&wc) != 0;
}

int WinMainSample(HINSTANCE instance, HINSTANCE, LPWSTR, int showCommand)
{
    // Both classes are needed before the main window exists, since its WM_CREATE handler makes the
    // child during CreateWindowExW.
    if (!register_class(instance, main_class, main_proc) || !register_class(instance, child_class, child_proc)) {
        std::fprintf(stderr, "vqsample: cannot register the window classes\n");
        return 1;
    }
    // WS_CLIPCHILDREN keeps paint_main, which fills the whole client area on each tick, from
    // drawing over the child and the edit.
    HWND main = CreateWindowExW(0, main_class, u"Sample", WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!main) {
        std::fprintf(stderr, "vqsample: cannot create the main window\n");
        return 1;
    }
    ShowWindow(main, showCommand);
    say("ready");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The exit code given to PostQuitMessage, here 0.
    return static_cast<int>(msg.wParam);
}

} // namespace

int main(int argc, char** argv)
{
    // create_menu_bar looks the layout up by its id, so the table has to be in place before the
    // window is created.
    sample::register_resources();
    return PlatformMain(argc, argv, WinMainSample);
}
