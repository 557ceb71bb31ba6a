// Drawing shared by the status bar and the soft-key bars.
#include "shell/bar_style.h"

namespace vq::shell {

namespace {

// Null until bar_font first runs and again after release_bar_font.
HFONT g_font = nullptr;

} // namespace

HFONT bar_font()
{
    if (!g_font) {
        LOGFONTW lf {};
        lf.lfHeight = 24;
        lf.lfWeight = FW_SEMIBOLD;
        const char16_t face[] = u"DejaVu Sans";
        // Copies 12 units, the 11 letters and the terminator.
        for (size_t i = 0; i < sizeof(face) / sizeof(face[0]); ++i)
            lf.lfFaceName[i] = face[i];
        g_font = CreateFontIndirectW(&lf);
    }
    return g_font;
}

void release_bar_font()
{
    if (g_font)
        DeleteObject(g_font);
    // Cleared so that a later bar_font makes a new font instead of returning the deleted one.
    g_font = nullptr;
}

void fill(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void draw_label(HDC dc, const RECT& r, const char16_t* text, COLORREF colour, UINT align)
{
    // DrawTextW takes a writable rectangle, so it gets a copy.
    RECT box = r;
    HGDIOBJ old = SelectObject(dc, bar_font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextW(dc, text, -1, &box, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    // Puts the previous font back, so the shared one is not left selected when it is deleted.
    SelectObject(dc, old);
}

} // namespace vq::shell
