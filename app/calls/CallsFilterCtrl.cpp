// The calls filter strip: four 120-pixel buttons whose chosen look follows the finger while it
// is down; the parent hears of a new filter only when the press ends on another button.
#include "calls/CallsFilterCtrl.h"

#include "MUtils/BufferedPaint.h"
#include "MUtils/ChildWindow.h"
#include "MUtils/Drawing.h"
#include "common/Messages.h"
#include "config/SkinResources.h"

#include <platform/shell.h>

#include <iterator>

namespace {

constexpr LPCWSTR kClassName = u"CallsFilterCtrl";
using CallsFilterCtrl::kButtonWidth;

struct Button {
    SkinBitmap up;
    SkinBitmap down;
};
// The position in this table is the filter index that gets posted and returned, so the order has
// to match CallFilter: the third entry is index 2, CALLS_OUTGOING.
constexpr Button kButtons[] = {
    { SkinBitmap::CallsFilter_All_Up, SkinBitmap::CallsFilter_All_Down },
    { SkinBitmap::CallsFilter_Missed_Up, SkinBitmap::CallsFilter_Missed_Down },
    { SkinBitmap::CallsFilter_Outgoing_Up, SkinBitmap::CallsFilter_Outgoing_Down },
    { SkinBitmap::CallsFilter_Incoming_Up, SkinBitmap::CallsFilter_Incoming_Down },
};
constexpr int kButtonCount = static_cast<int>(std::size(kButtons));

struct FilterStrip {
    SkinResources* skin = nullptr;
    HWND hwnd = nullptr;
    SHACTIVATEINFO activateInfo {};
    RECT client {};
    RECT buttons[kButtonCount] {};
    int filterIndex = 0; // survives the window: the strip shows the last filter chosen on it
    int filterIndexAtPress = 0;
    bool filterPressed = false;
};
FilterStrip g_strip;

void layout()
{
    GetClientRect(g_strip.hwnd, &g_strip.client);
    // The widths are fixed and not fitted to the window: button 3 spans x 360 to 480, so a strip
    // narrower than 480 pixels cuts the last buttons off.
    for (int i = 0; i < kButtonCount; ++i)
        g_strip.buttons[i] = RECT { kButtonWidth * i, 0, kButtonWidth * (i + 1), g_strip.client.bottom };
}

// The button under the point, or -1.
int button_at(POINT at)
{
    for (int i = 0; i < kButtonCount; ++i) {
        const RECT& r = g_strip.buttons[i];
        // Right and bottom edges are left out, so neighbours do not overlap: x = 119 is button 0
        // and x = 120 is button 1.
        if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom)
            return i;
    }
    return -1;
}

void paint()
{
    BufferedPaint paint(g_strip.hwnd);
    HDC memory = paint.Dc();
    const RECT& client = g_strip.client;
    // White is what remains when there is no skin to draw from.
    FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (g_strip.skin) {
        FillPattern(memory, client, g_strip.skin->Bitmap(SkinBitmap::CallsFilter_Background), PATCOPY);
        for (int i = 0; i < kButtonCount; ++i) {
            SkinBitmap which = i == g_strip.filterIndex ? kButtons[i].down : kButtons[i].up;
            DrawBitmapStretched(memory, g_strip.buttons[i], g_strip.skin->Bitmap(which), SRCCOPY);
        }
    }
}

// The chosen look follows the finger onto any button; off the buttons it stays.
void follow(POINT at)
{
    // With the pointer captured, points outside the window arrive here too, even negative ones;
    // they give -1 and leave the index as it was.
    int index = button_at(at);
    if (index >= 0)
        g_strip.filterIndex = index;
    InvalidateRect(g_strip.hwnd, nullptr, FALSE);
}

void on_release()
{
    // A drag from button 0 over 2 and back to 0 posts nothing, while one that ends on 2 posts
    // index 2 once. The pressed flag keeps out a release whose press did not begin on the strip.
    if (g_strip.filterPressed && g_strip.filterIndex != g_strip.filterIndexAtPress)
        PostMessageW(GetParent(g_strip.hwnd), WM_COMMAND, MAKEWPARAM(ID_CALLS_FILTER, NC_FILTER_CHANGED),
                     g_strip.filterIndex);
    g_strip.filterPressed = false;
    ReleaseCapture();
}

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (msg) {
    case WM_CREATE:
        g_strip.hwnd = hwnd;
        g_strip.activateInfo = SHACTIVATEINFO {};
        g_strip.activateInfo.cbSize = SHACTIVATEINFO_PHONE_SIZE;
        g_strip.filterPressed = false;
        layout();
        return 0;
    case WM_SIZE:
        layout();
        return 0;
    case WM_ACTIVATE:
        SHHandleWMActivate(hwnd, wParam, lParam, &g_strip.activateInfo, FALSE);
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        g_strip.filterPressed = true;
        g_strip.filterIndexAtPress = g_strip.filterIndex;
        follow(at);
        return 0;
    case WM_MOUSEMOVE:
        if (g_strip.filterPressed)
            follow(at);
        return 0;
    case WM_LBUTTONUP:
        on_release();
        return 0;
    case WM_DESTROY:
        g_strip.hwnd = nullptr;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

namespace CallsFilterCtrl {

ATOM Register(SkinResources* skin, AppSettings*, LanguageStrings*)
{
    // The skin is kept as a pointer and read at each paint, so it has to outlive the strip. The
    // other two arguments are not used.
    g_strip.skin = skin;
    return RegisterSimpleClass(kClassName, proc);
}

HWND Create(HWND parent, int show, int x, int y, int width, int height)
{
    HWND hwnd = CreateChildWindow(kClassName, parent, x, y, width, height);
    if (hwnd)
        ShowChildWindow(hwnd, show, x, y, width, height);
    return hwnd;
}

int GetFilterIndex() { return g_strip.filterIndex; }

} // namespace CallsFilterCtrl
