// Text runs shared by ExtTextOutW and DrawTextW: UTF-16 decoding, measuring and drawing glyphs.
#pragma once

#include "gdi/font.h"

#include <string>

namespace vq::gdi {

// Code points of the UTF-16 text (count < 0: up to the terminator) into `out`; a lone surrogate
// becomes U+FFFD. Callers keep `out` from call to call, so its storage serves the next text; the
// storage a long text grew is let go of first.
void decode_utf16(LPCWSTR text, int count, std::u32string& out);

// Advance width of the run in pixels.
int text_width(Font& font, const char32_t* codes, std::size_t count);

// Draws the run with its cell's top-left at logical (x, y) in the DC's text colour, its background
// in the DC's background colour when the mode is OPAQUE; `bound` (logical, may be null) limits it.
void draw_text_run(Dc& dc, Font& font, int x, int y, const char32_t* codes, std::size_t count,
                   const RECT* bound, const INT* advances = nullptr);

} // namespace vq::gdi
