// The value formats of a skin file: fonts ("size,face,bold,italic"), colours and line styles
// (decimal integers).
#pragma once

#include <platform/gdi.h>

namespace vq::config {

constexpr int SKIN_FONT_TEXT_MAX = 63; // a font value is cut to this many characters first

struct FontValue {
    int size = 0;
    WCHAR face[LF_FACESIZE] = {}; // cut to 31 characters
    bool bold = false;
    bool italic = false;
};

// Leading blanks, an optional sign, then decimal digits up to the first other character; no digits
// give 0. Overflow wraps modulo 2^32, so "4294967295" reads as -1 (all 32 bits set).
int parse_decimal(LPCWSTR text);
// Up to four comma-separated fields; runs of commas count as one separator, leading commas are
// skipped; bold and italic are the word "true" in any letter case.
FontValue parse_font(LPCWSTR text);
// The decimal value with the high 8 bits cleared.
COLORREF parse_colour(LPCWSTR text);
// The font the skin makes of a FontValue: weight 600 bold / 500 regular, character set 238, raster
// output precision, ClearType quality.
HFONT create_skin_font(const FontValue& font_value);

} // namespace vq::config
