// The platform's own look for its controls and dialogs: colours, sizes, the control font, and the
// off-screen paint every control draws through (the whole client area, copied once).
#pragma once

#include <platform/gdi.h>

#include <string>

namespace vq::controls {

constexpr COLORREF k_face = RGB(250, 250, 252); // dialog and control background
constexpr COLORREF k_text = RGB(28, 32, 40);
constexpr COLORREF k_text_dim = RGB(120, 126, 138);
constexpr COLORREF k_border = RGB(176, 182, 194);
constexpr COLORREF k_accent = RGB(0, 110, 220); // focus, ticks, selection
constexpr COLORREF k_accent_text = RGB(255, 255, 255);
constexpr COLORREF k_pressed = RGB(222, 228, 238);
constexpr COLORREF k_field = RGB(255, 255, 255); // inside edits and drop-down fields
constexpr COLORREF k_shade = RGB(236, 239, 244); // alternate rows, scroll bar track

constexpr int k_row_height = 52;    // rows of the drop list: finger-sized
constexpr int k_button_height = 56; // push buttons of the message box

// The font controls use until they are given one with WM_SETFONT.
HFONT default_font();
void release_default_font();

// BeginPaint, then a memory DC the size of the client area; the destructor copies it to the
// window in one BitBlt and ends the paint.
class OffscreenPaint {
public:
    explicit OffscreenPaint(HWND hwnd);
    ~OffscreenPaint();
    OffscreenPaint(const OffscreenPaint&) = delete;
    OffscreenPaint& operator=(const OffscreenPaint&) = delete;

    HDC dc() const { return m_memory; }
    const RECT& client() const { return m_client; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_ps {};
    RECT m_client {};
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old_bitmap = nullptr;
};

void fill(HDC dc, const RECT& r, COLORREF colour);
// A frame `width` pixels wide just inside `r`.
void frame(HDC dc, const RECT& r, COLORREF colour, int width);
// Text in `font`, with DrawTextW's `format`, transparent background.
void text(HDC dc, HFONT font, const RECT& r, const std::u16string& s, COLORREF colour, UINT format);
// A line `width` pixels thick (1-pixel lines stacked downwards).
void thick_line(HDC dc, POINT from, POINT to, COLORREF colour, int width);
// A small downward chevron centred in `r` (the drop-down mark).
void chevron(HDC dc, const RECT& r, COLORREF colour);

} // namespace vq::controls
