// Text lines shared by ExtTextOutW and DrawTextW: UTF-16 decoding, measuring and drawing laid-out
// lines.
#pragma once

#include "gdi/font.h"

#include <string>
#include <string_view>

namespace vq::gdi {

// Code points of the UTF-16 text (count < 0: up to the terminator) into `out`; a lone surrogate
// becomes U+FFFD. Callers keep `out` from call to call, so its storage serves the next text; the
// storage a long text grew is let go of first.
void decode_utf16(LPCWSTR text, int count, std::u32string& out);

// Width of the laid-out line in pixels.
int text_width(Font& font, std::u32string_view text);

// Draws the line with its cell's top-left at logical (x, y) in the DC's text colour (colour glyphs
// in their own), its background in the DC's background colour when the mode is OPAQUE; `bound`
// (logical, may be null) limits it.
void draw_layout(Dc& dc, Font& font, const TextLayout& layout, int x, int y, const RECT* bound);

} // namespace vq::gdi
