// The letter panel: its grid geometry, the press-slide-release highlight and its paint.
#include "contacts/ContactSearchCtrl.h"

#include "MUtils/BufferedPaint.h"
#include "MUtils/ChildWindow.h"
#include "MUtils/Drawing.h"
#include "common/Messages.h"
#include "config/SkinResources.h"
#include "touchlist/KineticScroll.h"

#include <platform/shell.h>

using vq::touchlist::repaint;

namespace {

// Window messages drive one shared state: creation and sizing measure the alphabet and the cells,
// mouse messages move the highlight through one hit test, and painting draws from the result.
// Lifting the finger on a letter posts the letter's index, not its character, to the parent as a
// WM_COMMAND. Register has to run before Create, because it registers the window class and stores
// the skin and language that WM_CREATE and painting read. The state describes a single window, so
// a newly created panel takes it over from an earlier one.
constexpr LPCWSTR kClassName = u"ContactSearchCtrl";

// The skin and language are borrowed and may be null: without a skin the panel paints black
// letters on white, without a language it has no letters.
struct SearchState {
    SkinResources* skin = nullptr;
    LanguageStrings* language = nullptr;
    HWND hwnd = nullptr;
    SHACTIVATEINFO activateInfo {};
    RECT client {};
    int cellWidth = 0;
    int cellHeight = 0;
    int letters = 0; // the alphabet's length, measured at creation
    // Index into the alphabet; -1 means none, since 0 is the first letter.
    int highlighted = -1;
    bool pressed = false;
};

SearchState g_state;

LPCWSTR alphabet() { return g_state.language ? g_state.language->Get(lng_contactsearch_alphabet) : nullptr; }

int cell_at(LPARAM lParam)
{
    return ContactSearch::CellAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), g_state.cellWidth, g_state.cellHeight,
                                 g_state.letters);
}

void on_size()
{
    GetClientRect(g_state.hwnd, &g_state.client);
    // The division drops the remainder, so a strip at the right or bottom may belong to no cell: a
    // width of 245 gives cells of 40, and x = 242 falls in column 6, which CellAt rejects.
    g_state.cellWidth = (g_state.client.right - g_state.client.left) / ContactSearch::kColumns;
    g_state.cellHeight = (g_state.client.bottom - g_state.client.top) / ContactSearch::kRows;
}

void paint_cells(HDC dc)
{
    const SkinResources* skin = g_state.skin;
    LPCWSTR letters = alphabet();
    SetBkMode(dc, TRANSPARENT);
    // Letters beyond the 30 cells are not drawn, and CellAt cannot return them either.
    for (int k = 0; k < g_state.letters && k < ContactSearch::kColumns * ContactSearch::kRows; ++k) {
        int column = k % ContactSearch::kColumns, row = k / ContactSearch::kColumns;
        RECT cell { column * g_state.cellWidth, row * g_state.cellHeight, (column + 1) * g_state.cellWidth,
                    (row + 1) * g_state.cellHeight };
        bool lit = k == g_state.highlighted;
        if (lit && skin)
            FillSolidRect(dc, cell, skin->skin_contactsearch_cell_selected_color);
        COLORREF color = skin
                           ? (lit ? skin->skin_contactsearch_selected_font_color : skin->skin_contactsearch_font_color)
                           : 0;
        COLORREF oldColor = SetTextColor(dc, color);
        HGDIOBJ oldFont = skin && skin->skin_contactsearch_font ? SelectObject(dc, skin->skin_contactsearch_font)
                                                                : nullptr;
        DrawTextW(dc, letters + k, 1, &cell, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
        SetTextColor(dc, oldColor);
        if (oldFont)
            SelectObject(dc, oldFont);
    }
}

void on_paint()
{
    BufferedPaint paint(g_state.hwnd);
    FillSolidRect(paint.Dc(), g_state.client, RGB(255, 255, 255));
    if (g_state.skin)
        FillPattern(paint.Dc(), g_state.client, g_state.skin->Bitmap(SkinBitmap::ContactSearch_Background), PATCOPY);
    paint_cells(paint.Dc());
}

void on_release(LPARAM lParam)
{
    if (g_state.pressed) {
        g_state.highlighted = -1;
        repaint(g_state.hwnd);
        int k = cell_at(lParam);
        // Lifting outside the letters chooses nothing, so sliding off cancels. The message is
        // posted, not sent, so this handler releases the capture before the parent acts on the
        // choice.
        if (k != -1)
            PostMessageW(GetParent(g_state.hwnd), WM_COMMAND, MAKEWPARAM(ID_CONTACT_SEARCH, NC_LETTER_CHOSEN), k);
    }
    g_state.pressed = false;
    ReleaseCapture();
}

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        g_state.hwnd = hwnd;
        g_state.activateInfo = SHACTIVATEINFO {};
        g_state.activateInfo.cbSize = SHACTIVATEINFO_PHONE_SIZE;
        g_state.highlighted = -1;
        g_state.pressed = false;
        g_state.letters = 0;
        // A null alphabet leaves the count at 0, which makes every hit test return -1.
        for (LPCWSTR a = alphabet(); a && a[g_state.letters];)
            ++g_state.letters;
        on_size();
        return 0;
    }
    // Messages that precede WM_CREATE, such as WM_NCCREATE, arrive before the handle is stored and
    // get default handling here.
    if (hwnd != g_state.hwnd)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SIZE:
        on_size();
        return 0;
    case WM_ACTIVATE:
        SHHandleWMActivate(hwnd, wParam, lParam, &g_state.activateInfo, FALSE);
        return 0;
    case WM_PAINT:
        on_paint();
        return 0;
    // No erasing is needed, as on_paint fills the whole client area.
    case WM_ERASEBKGND:
        return 0;
    case WM_LBUTTONDOWN:
        // Capture keeps moves and the release coming here after the finger leaves the panel.
        SetCapture(hwnd);
        g_state.pressed = true;
        g_state.highlighted = cell_at(lParam);
        repaint(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if (g_state.pressed) {
            g_state.highlighted = cell_at(lParam);
            repaint(hwnd);
        }
        return 0;
    case WM_LBUTTONUP:
        on_release(lParam);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

namespace ContactSearch {

int CellAt(int x, int y, int cellWidth, int cellHeight, int letters)
{
    // Negative coordinates (a captured finger left of or above the panel) are outside: the
    // integer division alone would put them in the first column or row.
    if (x < 0 || y < 0 || cellWidth <= 0 || cellHeight <= 0)
        return -1;
    int column = x / cellWidth, row = y / cellHeight;
    if (column >= kColumns || row >= kRows)
        return -1;
    // With 40 x 30 cells, the point (95, 130) is column 2, row 4, so k = 26: past the end of a
    // 26-letter alphabet, hence -1.
    int k = column + kColumns * row;
    return k < letters ? k : -1;
}

ATOM Register(SkinResources* skin, LanguageStrings* language)
{
    g_state.skin = skin;
    g_state.language = language;
    return RegisterSimpleClass(kClassName, proc);
}

HWND Create(HWND parent, int show, int x, int y, int width, int height)
{
    HWND hwnd = CreateWindowExW(0, kClassName, u"", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!hwnd)
        return nullptr;
    // The window is created visible, so this is what applies a `show` such as SW_HIDE.
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    return hwnd;
}

} // namespace ContactSearch
