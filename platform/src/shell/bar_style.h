// The look the platform's bars share: colours and the one font they are written in.
#pragma once

#include <platform/gdi.h>

namespace vq::shell {

constexpr COLORREF k_bar_background = RGB(28, 32, 40);
constexpr COLORREF k_bar_pressed = RGB(58, 66, 82);
constexpr COLORREF k_bar_text = RGB(236, 239, 244);
constexpr COLORREF k_bar_text_disabled = RGB(120, 126, 138);
constexpr COLORREF k_bar_accent = RGB(96, 170, 255);

// The bars' font, made on first use and kept for the life of the platform.
HFONT bar_font();
void release_bar_font();

// Fills `r` with a solid colour on `dc`.
void fill(HDC dc, const RECT& r, COLORREF colour);
// One line of text centred (or at the left / right, by DT_* flag) in `r`.
void draw_label(HDC dc, const RECT& r, const char16_t* text, COLORREF colour, UINT align);

} // namespace vq::shell
