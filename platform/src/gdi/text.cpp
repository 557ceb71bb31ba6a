// Text output: glyph runs blended in the text colour, ExtTextOutW, extents and metrics.
#include "gdi/text.h"

#include "gdi/blend.h"
#include "gdi/dib.h"
#include "gdi/raster.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace vq::gdi {

// Draws and measures UTF-16 text. ExtTextOutW and GetTextExtentPoint32W check their arguments,
// decode the text into a thread-local buffer and hand the code points with the DC's font to
// draw_text_run or text_width. Drawing fills the background first in OPAQUE mode, then blends
// either one ready mask for the run or one mask per glyph; both ways go through blend_mask, which
// cuts the work to the clip.
void decode_utf16(LPCWSTR text, int count, std::u32string& out)
{
    constexpr std::size_t k_kept_codes = 1024;
    if (out.capacity() > k_kept_codes)
        out = std::u32string();
    out.clear();
    if (!text)
        return;
    std::size_t n = 0;
    if (count < 0)
        while (text[n])
            ++n;
    else
        n = static_cast<std::size_t>(count);
    // Pairs only shrink the text, so n units are room enough for the code points.
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A high surrogate in the last
        // unit has no partner to read and falls to the branch below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        out.push_back(c);
    }
}

int text_width(Font& font, const char32_t* codes, std::size_t count)
{
    long long w = 0;
    for (std::size_t i = 0; i < count; ++i)
        w += font.glyph(codes[i]).advance;
    // Capped at half the int range, so a caller can still add a coordinate of ordinary size.
    return static_cast<int>(std::min<long long>(w, INT_MAX / 2));
}

namespace {

// A coverage mask (a glyph's or a run's) with its top-left at device (mx, my).
void blend_mask(const Dc& dc, const std::uint8_t* coverage, const std::uint16_t* ink, int width, int height, int mx,
                int my, const RECT& bound, std::uint32_t color)
{
    const RECT box{mx, my, shift(mx, width), shift(my, height)};
    // Blending reads the destination, so rows still pending must hold their real pixels first.
    write_pending_rows(dc, box);
    // A piece of the box lies on the surface, so its mask coordinates are well inside the range.
    for_each_clip(dc, box, bound, [&](const RECT& part) {
        // Mask rows cut off above the piece: with my = -3 and part.top = 0 it is 3, which skips 3
        // * width coverage bytes and 6 ink entries, two per row.
        const int first = part.top - my;
        blend_coverage_rows(CoverageRows{dc.surface.row(part.top) + part.left, dc.surface.stride,
                                         coverage + static_cast<std::ptrdiff_t>(first) * width, width,
                                         ink + 2 * static_cast<std::ptrdiff_t>(first), part.bottom - part.top,
                                         part.left - mx, part.right - mx},
                            color);
    });
}

// Positions this far from the origin are drawn glyph by glyph, whose arithmetic saturates.
constexpr long long k_mask_range = 1 << 28;

} // namespace

void draw_text_run(Dc& dc, Font& font, int x, int y, const char32_t* codes, std::size_t count, const RECT* bound,
                   const INT* advances)
{
    const RECT everything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    const RECT limit = bound ? to_device(dc, bound->left, bound->top, bound->right, bound->bottom) : everything;
    const int dx = shift(x, dc.origin.x), dy = shift(y, dc.origin.y);
    if (dc.bk_mode == OPAQUE) {
        // Summed in 64 bits; caller advances may be negative, and a total below zero gives an
        // empty cell.
        long long width = 0;
        for (std::size_t i = 0; i < count; ++i)
            width += advances ? advances[i] : font.glyph(codes[i]).advance;
        const RECT cell{dx, dy, shift(dx, static_cast<LONG>(std::clamp<long long>(width, 0, INT_MAX))),
                        shift(dy, font.height)};
        solid_fill(dc, rect_intersect(cell, limit), to_pixel(dc.bk_color));
    }
    const std::uint32_t color = to_pixel(dc.text_color);
    const int baseline = shift(dy, font.ascent);
    // A run drawn before is blended as one mask when that touches the same pixels: its own
    // advances, every glyph's pen left of the limit (the loop below stops at the first that is
    // not) and positions well inside the integer range.
    if (!advances && std::llabs(dx) < k_mask_range && std::llabs(baseline) < k_mask_range)
        if (const RunMask* m = font.run_mask(codes, count); m && dx + m->last_pen < limit.right) {
            const int mx = dx + m->left, my = baseline + m->top;
            blend_mask(dc, m->coverage.data(), m->ink.data(), m->width, m->height, mx, my, limit, color);
            // Single pixels blended once more over the mask, so they come after it. They bypass
            // for_each_clip and need their own test against limit and clip.
            for (const RunMask::Layer& l : m->layers) {
                const int x = mx + l.x, y = my + l.y;
                if (rect_contains(limit, x, y) && dc.clip.contains(x, y)) {
                    std::uint32_t& p = dc.surface.row(y)[x];
                    p = blend_pixel(p, color, l.coverage);
                }
            }
            return;
        }
    // Kept in 64 bits so that a long run cannot wrap; it is clamped only when a glyph is placed.
    long long pen = dx;
    for (std::size_t i = 0; i < count && pen < limit.right; ++i) {
        const Glyph& g = font.glyph(codes[i]);
        // Skips blank glyphs and those wholly left of the limit: pen 90, left 1, width 9 ends at
        // 100, so a limit starting at 100 drops it. The pen still advances.
        if (g.width > 0 && pen + g.left + g.width > limit.left)
            blend_mask(dc, g.coverage.data(), g.ink.data(), g.width, g.height,
                       shift(static_cast<LONG>(std::clamp<long long>(pen, INT_MIN, INT_MAX)), g.left),
                       shift(baseline, -g.top), limit, color);
        pen += advances ? advances[i] : g.advance;
    }
}

} // namespace vq::gdi

using namespace vq::gdi;

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx)
{
    Dc* dc = get_dc(handle);
    // decode_utf16 takes an int and reads a negative count as "up to the terminator", so larger
    // counts are refused. Null text is fine with count 0.
    if (!dc || (!text && count > 0) || count > INT_MAX)
        return FALSE;
    PixelScope scope(dc, true, &k_fills_rows_itself);
    // Done before the checks on count and font, so a call without text can simply fill a
    // rectangle.
    if ((options & ETO_OPAQUE) && rect)
        solid_fill(*dc, to_device(*dc, rect->left, rect->top, rect->right, rect->bottom), to_pixel(dc->bk_color));
    if (count == 0)
        return TRUE;
    if (!dc->font)
        return FALSE;
    thread_local std::u32string codes;
    decode_utf16(text, static_cast<int>(count), codes);
    // Advances are given per UTF-16 unit: a surrogate pair's two are summed.
    std::vector<INT> advances;
    if (dx) {
        for (UINT i = 0; i < count; ++i) {
            // Must pair units exactly as decode_utf16 does, since draw_text_run reads one advance
            // per code point. For A and a surrogate pair, dx {5, 3, 4} becomes {5, 7}.
            const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
            if (low && !advances.empty())
                advances.back() += dx[i];
            else
                advances.push_back(dx[i]);
        }
    }
    const RECT* bound = (options & ETO_CLIPPED) ? rect : nullptr;
    draw_text_run(*dc, *dc->font, x, y, codes.data(), codes.size(), bound, dx ? advances.data() : nullptr);
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int count, SIZE* size)
{
    Dc* dc = get_dc(handle);
    // Unlike decode_utf16, this accepts no negative count. An empty text succeeds with width 0 and
    // the font's full height.
    if (!dc || !dc->font || !size || count < 0 || (!text && count > 0))
        return FALSE;
    thread_local std::u32string codes;
    decode_utf16(text, count, codes);
    size->cx = text_width(*dc->font, codes.data(), codes.size());
    size->cy = dc->font->height;
    return TRUE;
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics)
{
    Dc* dc = get_dc(handle);
    if (!dc || !dc->font || !metrics)
        return FALSE;
    Font& font = *dc->font;
    *metrics = TEXTMETRICW{};
    metrics->tmHeight = font.height;
    metrics->tmAscent = font.ascent;
    metrics->tmDescent = font.descent;
    // Both widths come from one sample glyph each, x and W, not from a scan of the font.
    metrics->tmAveCharWidth = font.glyph(U'x').advance;
    metrics->tmMaxCharWidth = font.glyph(U'W').advance;
    metrics->tmWeight = font.logfont.lfWeight;
    return TRUE;
}
