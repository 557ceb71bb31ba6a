// The about window: a plain window painted from the built-in bitmaps and the fixed about fonts.
#include "dialogs/AboutForm.h"

#include "MUtils/Drawing.h"
#include "common/App.h"
#include "common/Messages.h"
#include "config/AppSettings.h"
#include "config/SkinResources.h"

#include <platform/shell.h>

namespace {

// Creates one top-level window and paints it from state kept in g_about. The window procedure
// fills that state: WM_CREATE stores the menu bar, and WM_SIZE turns the client area into a
// layout, which painting only reads. ShowAboutWindow then uses the stored menu bar to end the
// window where the bar begins. The state exists once, so a second window would take over the
// handles and layout of the first.
constexpr int kMargin = 15;
constexpr int kRowHeight = 30;
constexpr int kLogoSize = 64;
constexpr int kBannerWidth = 380;
constexpr int kBannerHeight = 40;

struct AboutState {
    HWND window = nullptr;
    HWND menuBar = nullptr;
    SHACTIVATEINFO activateInfo {};
    RECT client {};
    vq::dialogs::AboutLayout layout {};
};
AboutState g_about;

// Rows 1 to 3 in the title and line fonts, rows 4 to 6 under the banner in the line font.
const LPCWSTR kRowTexts[6] = {
    u"Velquin",          u"for Pocket PC",        u"Version BETA",
    u"www.quenfold.com", u"support@quenfold.com", u"(c) Quenfold. All rights reserved.",
};

// Draws with whatever font and colour the caller has selected into `dc`. Text wider than the row
// ends in an ellipsis.
void draw_row(HDC dc, int row)
{
    RECT r = g_about.layout.row[row];
    DrawTextW(dc, kRowTexts[row], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const SkinResources* skin = GetSkinResources();
    const AppSettings* settings = GetAppSettings();
    SetBkMode(dc, TRANSPARENT);
    // Stays null without a skin; the texts then use the context's own font in black, and nothing
    // has to be put back at the end.
    HGDIOBJ previous = skin ? SelectObject(dc, skin->aboutTitleFont) : nullptr;
    if (settings)
        DrawBitmapStretched(dc, g_about.layout.logo, settings->logoBitmap, SRCCOPY);
    SetTextColor(dc, skin ? skin->aboutTitleColor : 0);
    draw_row(dc, 0);
    // Set once for the five remaining rows, including those below the banner.
    if (skin) {
        SelectObject(dc, skin->aboutLineFont);
        SetTextColor(dc, skin->aboutLineColor);
    }
    draw_row(dc, 1);
    draw_row(dc, 2);
    if (settings)
        DrawBitmapStretched(dc, g_about.layout.banner, settings->bannerBitmap, SRCCOPY);
    for (int row = 3; row < 6; ++row)
        draw_row(dc, row);
    if (previous)
        SelectObject(dc, previous);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK about_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        // WM_CREATE runs inside CreateWindowExW, so the menu bar is already known when that call
        // returns to ShowAboutWindow.
        g_about.window = hwnd;
        g_about.activateInfo = {};
        g_about.activateInfo.cbSize = sizeof g_about.activateInfo;
        SHMENUBARINFO bar {};
        bar.cbSize = sizeof bar;
        bar.hwndParent = hwnd;
        bar.dwFlags = SHCMBF_EMPTYBAR | SHCMBF_HIDESIPBUTTON;
        bar.hInstRes = GetModuleHandleW(nullptr);
        g_about.menuBar = SHCreateMenuBar(&bar) ? bar.hwndMB : nullptr;
        return 0;
    }
    case WM_SIZE:
        GetClientRect(hwnd, &g_about.client);
        g_about.layout = vq::dialogs::about_layout(g_about.client);
        return 0;
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            SHSipPreference(hwnd, SIP_FORCEDOWN);
        SHHandleWMActivate(hwnd, wParam, lParam, &g_about.activateInfo, 0);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // OK only hides the window; it and its menu bar live on until the window is destroyed.
            ShowWindow(hwnd, SW_HIDE);
            return 0;
        }
        break;
    case WM_DESTROY:
        if (g_about.menuBar)
            DestroyWindow(g_about.menuBar);
        g_about.menuBar = nullptr;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

namespace vq::dialogs {

// For a client 480 wide and 588 high, the logo spans x 208 to 272 and y 15 to 79, rows 0 to 2
// start at 79, 109 and 139, the banner spans x 50 to 430 and y 184 to 224, and rows 3 and 4 start
// at 224 and 254. At a width of 240 the banner's left edge is -70, so 70 pixels are clipped on
// each side.
AboutLayout about_layout(const RECT& client)
{
    const LONG width = client.right - client.left;
    AboutLayout l {};
    const LONG logoLeft = (width - kLogoSize) / 2;
    l.logo = { logoLeft, kMargin, logoLeft + kLogoSize, kMargin + kLogoSize };
    LONG top = l.logo.bottom;
    for (int i = 0; i < 3; ++i, top += kRowHeight)
        l.row[i] = { 0, top, width, top + kRowHeight };
    const LONG bannerLeft = (width - kBannerWidth) / 2;
    top += kMargin;
    l.banner = { bannerLeft, top, bannerLeft + kBannerWidth, top + kBannerHeight };
    top = l.banner.bottom;
    for (int i = 3; i < 5; ++i, top += kRowHeight)
        l.row[i] = { 0, top, width, top + kRowHeight };
    // Hangs from the client's bottom edge instead of following `top`, and is 45 pixels high, the
    // bottom margin included.
    l.row[5] = { 0, client.bottom - kRowHeight - kMargin, width, client.bottom };
    return l;
}

} // namespace vq::dialogs

// The window is top-level like the main window, so the owner is not its parent.
HWND ShowAboutWindow(HWND /*owner*/, int showCommand)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc {};
    // Centred items and the bottom row move with the size, so a resize must repaint everything.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = about_proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = ABOUT_FORM_CLASS;
    RegisterClassW(&wc); // fails harmlessly when the class exists

    HWND hwnd = CreateWindowExW(WS_EX_CAPTIONOKBTN, ABOUT_FORM_CLASS, u"Velquin", WS_VISIBLE, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return nullptr;
    // Both rectangles are in screen coordinates, so the difference of their tops is the new
    // height: a window at 52 and a bar at 588 give 536.
    if (g_about.menuBar) {
        RECT window, bar;
        GetWindowRect(hwnd, &window);
        GetWindowRect(g_about.menuBar, &bar);
        MoveWindow(hwnd, window.left, window.top, window.right - window.left, bar.top - window.top, FALSE);
    }
    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
    return hwnd;
}
