// Registering the program's window classes and creating the main form's child controls.
#include "MUtils/ChildWindow.h"

// Sets up windows in the order the platform needs: a class is registered first, then children are
// created from its name, then each is placed and shown.
ATOM RegisterSimpleClass(LPCWSTR className, WNDPROC proc)
{
    WNDCLASSW wc {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = className;
    return RegisterClassW(&wc);
}

HWND CreateChildWindow(LPCWSTR className, HWND parent, int x, int y, int width, int height)
{
    return CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height, parent,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

void ShowChildWindow(HWND hwnd, int show, int x, int y, int width, int height)
{
    // With a null insert-after handle and no SWP_NOZORDER, the child also moves to the top of its
    // siblings.
    SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_HIDEWINDOW);
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
}
