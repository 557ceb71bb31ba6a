// Text output: laid-out lines blended in the text colour (colour glyphs as they are), ExtTextOutW,
// extents and metrics.
#include "gdi/text.h"

#include "gdi/blend.h"
#include "gdi/dib.h"
#include "gdi/raster.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace vq::gdi {

// Text passes through three stages: UTF-16 is decoded to code points, the font lays these out as
// placed glyphs, and draw_layout blends the glyphs onto the DC's surface. ExtTextOutW runs all
// three, with place_by_advances moving the glyphs in between when the caller supplies advances,
// while GetTextExtentPoint32W stops after measuring. Drawing takes one of two paths: a whole-line
// mask from the font, or glyph by glyph through blend_glyph. Both end in the same blending
// helpers, which cut their work to the clip and the caller's bound.
void decode_utf16(LPCWSTR text, int count, std::u32string& out)
{
    constexpr std::size_t k_kept_codes = 1024;
    // clear() keeps the capacity, so a buffer that grew past the limit is replaced by a fresh
    // string to release its memory.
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
    // Enough for the worst case, since a code point takes at least one unit.
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        // A pair needs a second unit inside the text, so a high surrogate at the very end counts
        // as lone. Example: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        out.push_back(c);
    }
}

// Capped at half the int range, so the sum of two widths still fits in an int.
int text_width(Font& font, std::u32string_view text) { return std::min(font.layout(text)->width, INT_MAX / 2); }

namespace {

// A coverage mask (a glyph's or a line's) with its top-left at device (mx, my).
void blend_mask(const Dc& dc, const std::uint8_t* coverage, const std::uint16_t* ink, int width, int height, int mx,
                int my, const RECT& bound, std::uint32_t color)
{
    const RECT box { mx, my, shift(mx, width), shift(my, height) };
    // Blending reads the pixels already under the mask, so this has to come before the surface is
    // touched.
    write_pending_rows(dc, box);
    // A piece of the box lies on the surface, so its mask coordinates are well inside the range.
    for_each_clip(dc, box, bound, [&](const RECT& part) {
        // Mask row of the part's first line. With my = 10 and part.top = 12 it is 2, which skips
        // two rows of coverage and four ink entries, as ink holds two per row.
        const int first = part.top - my;
        blend_coverage_rows(CoverageRows { dc.surface.row(part.top) + part.left, dc.surface.stride,
                                           coverage + static_cast<std::ptrdiff_t>(first) * width, width,
                                           ink + 2 * static_cast<std::ptrdiff_t>(first), part.bottom - part.top,
                                           part.left - mx, part.right - mx },
                            color);
    });
}

// A colour glyph with its top-left at device (gx, gy), blended by its own alpha.
void blend_colour(const Dc& dc, const Glyph& g, int gx, int gy, const RECT& bound)
{
    const RECT box { gx, gy, shift(gx, g.width), shift(gy, g.height) };
    write_pending_rows(dc, box);
    for_each_clip(dc, box, bound, [&](const RECT& part) {
        for (int y = part.top; y < part.bottom; ++y) {
            std::uint32_t* row = dc.surface.row(y);
            const std::uint32_t* source = g.colour.data() + static_cast<std::ptrdiff_t>(y - gy) * g.width;
            // Fully transparent source pixels are skipped; for the others the top byte is the
            // blend weight and the low 24 bits are the colour.
            for (int x = part.left; x < part.right; ++x)
                if (const std::uint32_t s = source[x - gx]; s >> 24)
                    row[x] = blend_pixel(row[x], s & 0xFFFFFF, s >> 24);
        }
    });
}

void blend_glyph(const Dc& dc, const Glyph& g, int gx, int gy, const RECT& bound, std::uint32_t color)
{
    if (!g.colour.empty())
        blend_colour(dc, g, gx, gy, bound);
    else
        blend_mask(dc, g.coverage.data(), g.ink.data(), g.width, g.height, gx, gy, bound, color);
}

// Positions this far from the origin are drawn glyph by glyph, whose arithmetic saturates.
constexpr long long k_mask_range = 1 << 28;

LONG to_long(long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

} // namespace

void draw_layout(Dc& dc, Font& font, const TextLayout& layout, int x, int y, const RECT* bound)
{
    // Without a bound the limit spans the whole integer range, so the tests below need no null
    // case.
    const RECT everything { INT_MIN, INT_MIN, INT_MAX, INT_MAX };
    const RECT limit = bound ? to_device(dc, bound->left, bound->top, bound->right, bound->bottom) : everything;
    const int dx = shift(x, dc.origin.x), dy = shift(y, dc.origin.y);
    if (dc.bk_mode == OPAQUE) {
        // The background goes down before the glyphs, which would otherwise be painted over. It
        // covers the layout's width by the font's height, cut to the limit.
        const RECT cell { dx, dy, shift(dx, layout.width), shift(dy, font.height) };
        solid_fill(dc, rect_intersect(cell, limit), to_pixel(dc.bk_color));
    }
    const std::uint32_t color = to_pixel(dc.text_color);
    const int baseline = shift(dy, font.ascent);
    // A line drawn before is blended as one mask when that touches the same pixels: every glyph's
    // origin left of the limit (the loop below leaves out those that are not) and positions well
    // inside the integer range.
    if (std::llabs(dx) < k_mask_range && std::llabs(baseline) < k_mask_range)
        if (const RunMask* m = font.run_mask(layout); m && dx + m->last_pen < limit.right) {
            const int mx = dx + m->left, my = baseline + m->top;
            blend_mask(dc, m->coverage.data(), m->ink.data(), m->width, m->height, mx, my, limit, color);
            // Layers are single pixels blended once more on top of the mask. They bypass
            // for_each_clip, so limit and clip are tested here before the surface is written.
            for (const RunMask::Layer& l : m->layers) {
                const int lx = mx + l.x, ly = my + l.y;
                if (rect_contains(limit, lx, ly) && dc.clip.contains(lx, ly)) {
                    std::uint32_t& p = dc.surface.row(ly)[lx];
                    p = blend_pixel(p, color, l.coverage);
                }
            }
            for (const PlacedGlyph& p : m->colour) {
                const Glyph& g = p.face->glyph(p.index);
                blend_colour(dc, g, dx + p.x + g.left, baseline + p.y - g.top, limit);
            }
            return;
        }
    for (const PlacedGlyph& p : layout.glyphs) {
        // Summed in 64 bits, because dx may already be saturated and adding p.x could overflow.
        const long long pen = static_cast<long long>(dx) + p.x;
        // Skips this glyph instead of ending the loop: positions need not ascend, for example when
        // a caller passes negative advances.
        if (pen >= limit.right)
            continue;
        const Glyph& g = p.face->glyph(p.index);
        // Glyphs without pixels or wholly left of the limit are left out. With pen 5, left 1 and
        // width 4 the glyph ends at 10, so a limit starting at 10 skips it. Rows above or below
        // the limit are cut later, while blending.
        if (g.width > 0 && pen + g.left + g.width > limit.left)
            blend_glyph(dc, g, shift(to_long(pen), g.left), shift(shift(baseline, p.y), -g.top), limit, color);
    }
}

// The layout with its clusters placed by the caller's advances (one per UTF-16 unit of `text`),
// cluster after cluster from the left.
TextLayout place_by_advances(const TextLayout& layout, LPCWSTR text, UINT count, const INT* dx)
{
    // Clusters are numbered by code point but dx by UTF-16 unit, so the two advances of a
    // surrogate pair are added together. The pairing must match decode_utf16, or later clusters
    // would read the wrong entries. Example: A and one pair with dx 10, 6, 6 give 10, 12.
    std::vector<long long> advances; // per code point
    for (UINT i = 0; i < count; ++i) {
        const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF && i > 0 && text[i - 1] >= 0xD800 &&
                         text[i - 1] <= 0xDBFF;
        if (low && !advances.empty())
            advances.back() += dx[i];
        else
            advances.push_back(dx[i]);
    }
    TextLayout placed;
    placed.glyphs = layout.glyphs;
    long long pen = 0, cluster_x = 0;
    int cluster_origin = 0;
    for (std::size_t g = 0; g < placed.glyphs.size(); ++g) {
        PlacedGlyph& p = placed.glyphs[g];
        const int origin = layout.glyphs[g].x;
        // Glyphs of one cluster are adjacent, so a changed cluster number starts the next one at
        // the pen.
        if (g == 0 || p.cluster != layout.glyphs[g - 1].cluster) {
            cluster_x = pen;
            cluster_origin = origin;
            // Adds the advances of the code points up to the next cluster start. The first is
            // taken unconditionally, since its own start flag would stop the loop at once. For
            // cluster 3 with starts[4] = 0 and starts[5] = 1, entries 3 and 4 are added.
            for (std::size_t c = p.cluster; c < advances.size() && (c == p.cluster || !layout.starts[c]); ++c)
                pen += advances[c];
        }
        // Glyphs keep their distance from the cluster's first glyph: one laid out at 25 in a
        // cluster from 20 lands at 35 when the cluster moves to 30.
        p.x = to_long(cluster_x + origin - cluster_origin);
    }
    // Summed over the advances themselves, not taken from the pen, so code points that produced no
    // glyph still count. A negative total becomes 0.
    long long width = 0;
    for (long long a : advances)
        width += a;
    placed.width = static_cast<int>(std::clamp<long long>(width, 0, INT_MAX));
    return placed;
}

} // namespace vq::gdi

using namespace vq::gdi;

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx)
{
    Dc* dc = get_dc(handle);
    // The count is later cast to int, where a larger value could turn negative and be read as "up
    // to the terminator".
    if (!dc || (!text && count > 0) || count > INT_MAX)
        return FALSE;
    PixelScope scope(dc, true, &k_fills_rows_itself);
    // Comes before the empty-text return, so a call with no text can still fill a rectangle.
    if ((options & ETO_OPAQUE) && rect)
        solid_fill(*dc, to_device(*dc, rect->left, rect->top, rect->right, rect->bottom), to_pixel(dc->bk_color));
    if (count == 0)
        return TRUE;
    if (!dc->font)
        return FALSE;
    thread_local std::u32string codes;
    decode_utf16(text, static_cast<int>(count), codes);
    const auto layout = dc->font->layout(codes);
    // With ETO_CLIPPED but no rectangle the bound stays null, and the DC's clip alone limits the
    // text.
    const RECT* bound = (options & ETO_CLIPPED) ? rect : nullptr;
    if (dx)
        draw_layout(*dc, *dc->font, place_by_advances(*layout, text, count, dx), x, y, bound);
    else
        draw_layout(*dc, *dc->font, *layout, x, y, bound);
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int count, SIZE* size)
{
    Dc* dc = get_dc(handle);
    // A negative count is refused here, although decode_utf16 would accept it as terminated text.
    if (!dc || !dc->font || !size || count < 0 || (!text && count > 0))
        return FALSE;
    thread_local std::u32string codes;
    decode_utf16(text, count, codes);
    size->cx = text_width(*dc->font, codes);
    size->cy = dc->font->height;
    return TRUE;
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics)
{
    Dc* dc = get_dc(handle);
    if (!dc || !dc->font || !metrics)
        return FALSE;
    Font& font = *dc->font;
    *metrics = TEXTMETRICW {};
    metrics->tmHeight = font.height;
    metrics->tmAscent = font.ascent;
    metrics->tmDescent = font.descent;
    // Average and maximum width are the advances of x and W, not values measured over the whole
    // font.
    metrics->tmAveCharWidth = font.glyph(U'x').advance;
    metrics->tmMaxCharWidth = font.glyph(U'W').advance;
    metrics->tmWeight = font.logfont.lfWeight;
    return TRUE;
}
