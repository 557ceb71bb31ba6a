// The controls' look: the default font, the off-screen paint and the small drawing helpers.
#include "controls/look.h"

#include <algorithm>

namespace vq::controls {

namespace {

// Created on first use and shared by every caller of default_font, so callers must not delete it.
HFONT g_font = nullptr;

} // namespace

HFONT default_font()
{
    if (!g_font) {
        LOGFONTW lf {};
        // A negative height asks for a character height of 21 pixels, rather than a cell height
        // that includes the internal leading.
        lf.lfHeight = -21;
        lf.lfWeight = FW_NORMAL;
        const char16_t face[] = u"DejaVu Sans";
        std::copy(std::begin(face), std::end(face), lf.lfFaceName);
        g_font = CreateFontIndirectW(&lf);
    }
    return g_font;
}

// Clearing the handle lets a later default_font create the font afresh. No device context may
// still have it selected.
void release_default_font()
{
    if (g_font)
        DeleteObject(g_font);
    g_font = nullptr;
}

OffscreenPaint::OffscreenPaint(HWND hwnd)
    : m_hwnd(hwnd)
{
    HDC screen = BeginPaint(hwnd, &m_ps);
    GetClientRect(hwnd, &m_client);
    m_memory = CreateCompatibleDC(screen);
    // An empty client area still gets a bitmap of 1 by 1 pixel.
    m_bitmap = CreateCompatibleBitmap(screen, std::max<LONG>(1, m_client.right), std::max<LONG>(1, m_client.bottom));
    m_old_bitmap = SelectObject(m_memory, m_bitmap);
}

// The order matters: copy while the bitmap is still selected, deselect it before deleting it, and
// call EndPaint last, because it gives up the window DC that BitBlt draws to.
OffscreenPaint::~OffscreenPaint()
{
    BitBlt(m_ps.hdc, 0, 0, m_client.right, m_client.bottom, m_memory, 0, 0, SRCCOPY);
    SelectObject(m_memory, m_old_bitmap);
    DeleteObject(m_bitmap);
    DeleteDC(m_memory);
    EndPaint(m_hwnd, &m_ps);
}

void fill(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void frame(HDC dc, const RECT& r, COLORREF colour, int width)
{
    fill(dc, RECT { r.left, r.top, r.right, r.top + width }, colour);
    fill(dc, RECT { r.left, r.bottom - width, r.right, r.bottom }, colour);
    fill(dc, RECT { r.left, r.top, r.left + width, r.bottom }, colour);
    fill(dc, RECT { r.right - width, r.top, r.right, r.bottom }, colour);
}

void text(HDC dc, HFONT font, const RECT& r, const std::u16string& s, COLORREF colour, UINT format)
{
    RECT box = r;
    HGDIOBJ old = SelectObject(dc, font ? font : default_font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    // DT_NOPREFIX is always added, so an ampersand is drawn as itself and not taken as a shortcut
    // mark.
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &box, format | DT_NOPREFIX);
    SelectObject(dc, old);
}

// The copies are offset only in y, so this thickens level and slanting lines; a vertical one would
// only get longer.
void thick_line(HDC dc, POINT from, POINT to, COLORREF colour, int width)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < width; ++i) {
        MoveToEx(dc, from.x, from.y + i, nullptr);
        LineTo(dc, to.x, to.y + i);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void chevron(HDC dc, const RECT& r, COLORREF colour)
{
    // Rows of a filled triangle pointing down, 14 pixels wide.
    int cx = (r.left + r.right) / 2, top = (r.top + r.bottom) / 2 - 4;
    // Each row loses a pixel at both sides: the first is 14 pixels wide, the seventh 2.
    for (int row = 0; row < 7; ++row)
        fill(dc, RECT { cx - 7 + row, top + row, cx + 7 - row, top + row + 1 }, colour);
}

} // namespace vq::controls
