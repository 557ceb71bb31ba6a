// Blits and fills: BitBlt, StretchBlt, PatBlt, FillRect, AlphaBlend, GetPixel and SetPixel.
#include "gdi/blend.h"
#include "gdi/dib.h"
#include "gdi/raster.h"
#include "gdi/transfer.h"

using namespace vq::gdi;

namespace {

// The device rectangle a transfer draws; the transfer looks after the source's pending rows.
RECT transfer_reach(const Dc& d, const Transfer& t)
{
    return to_device(d, t.x, t.y, shift(t.x, t.width), shift(t.y, t.height));
}

// PatBlt and BitBlt without a source: the brush under the operation over the logical rectangle.
void pattern_blit(Dc& d, int x, int y, int width, int height, const RasterOp& op)
{
    const RECT device = to_device(d, x, y, shift(x, width), shift(y, height));
    PixelScope scope(&d, true, &k_fills_rows_itself);
    pattern_fill(d, device, *d.brush, op);
}

// Shared by BitBlt and StretchBlt. The destination, the operation and the destination size are
// checked first; the source is looked up only once the operation is known to read one.
BOOL blit(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop)
{
    Dc* d = get_dc(dst);
    const RasterOp* op = find_rop(rop);
    if (!d || !op || width <= 0 || height <= 0)
        return FALSE;
    // An operation such as PATCOPY reads no source, so `src` may be null here and the source
    // position and size are ignored.
    if (!op->source) {
        pattern_blit(*d, x, y, width, height, *op);
        return TRUE;
    }
    Dc* s = get_dc(src);
    if (!s)
        return FALSE;
    const Transfer t { x, y, width, height, sx, sy, sw, sh };
    const RECT reach = transfer_reach(*d, t);
    // The flag is true for the surface being written and false for the one only read. `reach` is
    // passed by address, so it is declared before the scopes and outlives them; both scopes stay
    // open until the transfer has returned.
    PixelScope source_scope(s, false, &k_fills_rows_itself), scope(d, true, &reach);
    const SourceSpan span = op->source;
    RowOp row_op; // empty for a plain copy, which the transfer does itself
    if (rop != SRCCOPY)
        row_op = [span](std::uint32_t* dp, const std::uint32_t* sp, int n) { span(dp, sp, n); };
    return transfer(*d, *s, t, row_op) ? TRUE : FALSE;
}

// The surface pixel under logical (x, y), or null outside the clip.
std::uint32_t* pixel_at(Dc& d, int x, int y)
{
    // With the origin at (10, 20), logical (5, 5) is device (15, 25). The clip is tested in device
    // coordinates, and before the row pointer is formed.
    const int dx = shift(x, d.origin.x), dy = shift(y, d.origin.y);
    return d.clip.contains(dx, dy) ? d.surface.row(dy) + dx : nullptr;
}

} // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    // The source takes the destination's size, so nothing is stretched.
    return blit(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop)
{
    // blit checks only the destination size, so the source size has to be checked here. This holds
    // even for operations that read no source.
    if (srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    return blit(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    Dc* d = get_dc(dc);
    const RasterOp* op = find_rop(rop);
    // There is no source to read from here, so an operation that needs one is refused.
    if (!d || !op || op->source || width <= 0 || height <= 0)
        return FALSE;
    pattern_blit(*d, x, y, width, height, *op);
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    Dc* d = get_dc(dc);
    Brush* b = lookup<Brush>(brush);
    if (!d || !b || !rect)
        return 0;
    const RECT device = to_device(*d, rect->left, rect->top, rect->right, rect->bottom);
    PixelScope scope(d, true, &k_fills_rows_itself);
    // The brush is the caller's, not the one selected in the DC. The result of find_rop is used
    // without a test, so PATCOPY has to stay among the known operations.
    pattern_fill(*d, device, *b, *find_rop(PATCOPY));
    return 1;
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                BLENDFUNCTION blend)
{
    Dc* d = get_dc(dst);
    Dc* s = get_dc(src);
    // Only one constant alpha for the whole picture is supported; a request for per-pixel alpha
    // fails.
    if (!d || !s || blend.BlendOp != AC_SRC_OVER || blend.AlphaFormat != 0)
        return FALSE;
    // For each channel, alpha 128 over source 200 and destination 100 gives (200 * 128 + 100 *
    // 127) / 255 = 150. Alpha 255 gives the source and 0 leaves the destination as it was.
    const std::uint32_t a = blend.SourceConstantAlpha;
    const Transfer t { x, y, width, height, srcX, srcY, srcWidth, srcHeight };
    const RECT reach = transfer_reach(*d, t);
    PixelScope source_scope(s, false, &k_fills_rows_itself), scope(d, true, &reach);
    return transfer(*d, *s, t, [a](std::uint32_t* dp, const std::uint32_t* sp, int n) { blend_constant(dp, sp, a, n); })
             ? TRUE
             : FALSE;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    Dc* d = get_dc(dc);
    if (!d)
        return CLR_INVALID;
    // The far edges are one past the pixel, so the scope is asked for that single pixel only.
    const RECT reach = to_device(*d, x, y, shift(x, 1), shift(y, 1));
    PixelScope scope(d, false, &reach);
    const std::uint32_t* p = pixel_at(*d, x, y);
    return p ? to_colorref(*p) : CLR_INVALID;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    Dc* d = get_dc(dc);
    if (!d)
        return CLR_INVALID;
    const RECT reach = to_device(*d, x, y, shift(x, 1), shift(y, 1));
    PixelScope scope(d, true, &reach);
    std::uint32_t* p = pixel_at(*d, x, y);
    // Outside the clip nothing is written, and the caller learns it from CLR_INVALID.
    if (!p)
        return CLR_INVALID;
    *p = to_pixel(color & 0xFFFFFF);
    // Returns the colour asked for without its top byte, not a pixel read back: 0x01FF8040 gives
    // 0x00FF8040.
    return color & 0xFFFFFF;
}
