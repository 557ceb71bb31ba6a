// The default window procedure: what a window does with a message it leaves alone.
#include "wm/internal.h"

#include <platform/gdi.h>

#include <algorithm>

using namespace vq::wm;

// Answers the messages a window procedure passes on, working on the record that find returns; a
// dead window or an unlisted message gives 0. The title lives in that record: WM_SETTEXT replaces
// it before the parts and the desktop window are told, and the WM_GETTEXT pair reads it.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND: {
        // Without a class brush the 0 makes BeginPaint set fErase, so the painter knows the
        // background is not drawn.
        if (!w->cls->background)
            return 0;
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, w->cls->background);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint clears needs_paint; without this empty paint the queue would offer the same
        // window again and again.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        w->title = to_u16(reinterpret_cast<LPCWSTR>(lParam));
        vq::wm::tell_title_changed(hwnd);
        app_window_retitled(*w);
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        int size = static_cast<int>(wParam);
        if (!buffer || size <= 0)
            return 0;
        // One place is kept for the closing zero: a size of 5 copies at most 4 characters.
        int n = static_cast<int>(std::min<size_t>(w->title.size(), size - 1));
        std::copy_n(w->title.data(), n, buffer);
        buffer[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->title.size());
    }
    return 0;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}
