// The popup windows' shared creation, painting and activation.
#include "popups/PopupWindow.h"

#include "MUtils/Drawing.h"
#include "common/App.h"

namespace vq::popups {

// Gives the popups their window, menu bar, backdrop and activation handling. A popup makes its bar
// while it is being created and is then shortened to end above it. Nothing is kept here: the
// caller holds the handles and the activation record.
HWND create_popup_window(LPCWSTR className)
{
    return CreateWindowExW(0, className, u"Velquin", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void fit_above_menu_bar(HWND hwnd, HWND menuBar)
{
    if (!menuBar)
        return;
    RECT window, menu;
    GetWindowRect(hwnd, &window);
    GetWindowRect(menuBar, &menu);
    // Only the height changes: a window starting at 26 with its bar at 588 becomes 562 high.
    MoveWindow(hwnd, window.left, window.top, window.right - window.left, menu.top - window.top, TRUE);
}

HWND create_popup_menu_bar(HWND parent, UINT toolBarId)
{
    SHMENUBARINFO bar {};
    bar.cbSize = SHMENUBARINFO_PHONE_SIZE;
    bar.hwndParent = parent;
    bar.dwFlags = SHCMBF_HIDESIPBUTTON | (toolBarId ? 0 : SHCMBF_EMPTYBAR);
    bar.nToolBarId = toolBarId;
    bar.hInstRes = GetAppInstance();
    return SHCreateMenuBar(&bar) ? bar.hwndMB : nullptr;
}

void paint_popup_background(HDC dc, const RECT& client, HBITMAP background)
{
    // The black remains as the backdrop when there is no bitmap.
    FillSolidRect(dc, client, RGB(0, 0, 0));
    if (background)
        DrawBitmap(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, background,
                   SRCCOPY);
}

void popup_activate(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO& info)
{
    if (becomes_active(LOWORD(wParam)))
        SHSipPreference(hwnd, SIP_FORCEDOWN);
    SHHandleWMActivate(hwnd, wParam, lParam, &info, 0);
}

} // namespace vq::popups
