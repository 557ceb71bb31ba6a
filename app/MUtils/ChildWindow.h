// The window class every window of the program shares, and the two-step creation of the main
// form's child controls.
#pragma once

#include <platform/gdi.h>
#include <platform/win.h>

// A class that redraws on any size change, with a white background and no icon or cursor.
ATOM RegisterSimpleClass(LPCWSTR className, WNDPROC proc);
// A visible, clip-children child of `parent` at the rectangle; NULL when it cannot be made.
HWND CreateChildWindow(LPCWSTR className, HWND parent, int x, int y, int width, int height);
// Places the child hidden at the rectangle, then shows it with `show` and paints it at once.
void ShowChildWindow(HWND hwnd, int show, int x, int y, int width, int height);
