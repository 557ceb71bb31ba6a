// Object lifetime and queries: DeleteObject, GetObjectType, GetObjectW, bitmaps, brushes, pens.
#include "gdi/dib.h"
#include "gdi/font.h"
#include "gdi/objects.h"

#include <algorithm>
#include <cstring>

namespace vq::gdi {

// Gives null for a size out of range. A deferred bitmap's storage starts uninitialised, with its
// fill noted in pending, so its pixels must not be read before that is written; otherwise the
// storage is zeroed here.
std::shared_ptr<Bitmap> make_bitmap(int width, int height, bool deferred)
{
    // The sides are tested before the area, and the product is taken in long long because it could
    // overflow an int.
    if (width <= 0 || height <= 0 || width > k_max_bitmap_side || height > k_max_bitmap_side ||
        static_cast<long long>(width) * height > k_max_bitmap_pixels)
        return nullptr;
    auto b = std::make_shared<Bitmap>();
    const std::size_t count = static_cast<std::size_t>(width) * height;
    b->storage = deferred ? std::make_unique_for_overwrite<std::uint32_t[]>(count)
                          : std::make_unique<std::uint32_t[]>(count);
    // The stride counts pixels, not bytes, and CreateDIBSection makes it negative for bottom-up
    // bitmaps.
    b->surface = Surface { b->storage.get(), width, height, width };
    if (deferred)
        b->pending.start(height, 0);
    return b;
}

void write_pending(Bitmap& b) { b.pending.write(b.surface, 0, b.surface.height); }

} // namespace vq::gdi

using namespace vq::gdi;

BOOL DeleteObject(HGDIOBJ handle)
{
    // Stale handles and DCs are refused here, so the lookup below finds an object and needs no
    // null check.
    ObjectType type = object_type(handle);
    if (type == ObjectType::none || type == ObjectType::dc)
        return FALSE;
    // Stock objects are shared: deleting one reports success but leaves it in the table.
    if (find_object(handle, type)->stock)
        return TRUE;
    // A DC that still has the object selected keeps its own reference until it selects another.
    return remove_object(handle) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    switch (object_type(handle)) {
    case ObjectType::dc:
        return lookup<Dc>(handle)->memory ? OBJ_MEMDC : OBJ_DC;
    case ObjectType::bitmap:
        return OBJ_BITMAP;
    case ObjectType::brush:
        return OBJ_BRUSH;
    case ObjectType::pen:
        return OBJ_PEN;
    case ObjectType::font:
        return OBJ_FONT;
    default:
        return 0;
    }
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID out)
{
    // A null out asks for the size needed, and a buffer that is too small gets nothing. A larger
    // one is filled only up to the structure's size.
    if (Bitmap* b = lookup<Bitmap>(handle)) {
        if (!out)
            return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP)))
            return 0;
        BITMAP info {};
        info.bmWidth = b->surface.width;
        info.bmHeight = b->surface.height;
        info.bmWidthBytes = b->native.empty() ? b->surface.width * 4 : static_cast<LONG>(b->native_stride);
        info.bmPlanes = 1;
        info.bmBitsPixel = static_cast<WORD>(b->bits_per_pixel);
        // Only DIB sections expose their bits. The address is the start of the memory, not
        // surface.pixels, which points at the last stored row when the bitmap is bottom-up.
        info.bmBits = !b->dib ? nullptr : b->native.empty() ? static_cast<void*>(b->storage.get()) : b->native.data();
        std::memcpy(out, &info, sizeof info);
        return sizeof(BITMAP);
    }
    if (Font* f = lookup<Font>(handle)) {
        if (!out)
            return sizeof(LOGFONTW);
        if (size < static_cast<int>(sizeof(LOGFONTW)))
            return 0;
        std::memcpy(out, &f->logfont, sizeof(LOGFONTW));
        return sizeof(LOGFONTW);
    }
    return 0;
}

// The DC is only checked for validity; the bitmap is 32-bit whatever its format. A bad size makes
// make_bitmap return null, which insert_object passes on as a null handle.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (!get_dc(dc))
        return nullptr;
    // Paints mostly start by filling the whole bitmap: the black waits for the first call.
    return static_cast<HBITMAP>(insert_object(ObjectType::bitmap, make_bitmap(width, height, true)));
}

// DIB sections, uncompressed: 32 bits per pixel are drawn on in place; 16 (5-5-5) and 24 bits
// through a 32-bit copy (dib.h).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    // Cleared before any check, so every failing return leaves the caller a null pointer.
    if (bits)
        *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int depth = h.biBitCount;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || (depth != 16 && depth != 24 && depth != 32) ||
        h.biCompression != BI_RGB)
        return nullptr;
    // Negating INT32_MIN would overflow, so it is refused before the height's sign is dropped.
    if (h.biHeight == INT32_MIN)
        return nullptr;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // Not deferred: the caller gets a raw pointer to the memory and may read it at once, so the
    // zeros must be there already.
    auto b = make_bitmap(h.biWidth, height);
    if (!b)
        return nullptr;
    b->dib = true;
    b->bits_per_pixel = depth;
    if (depth != 32) {
        // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4
        // words or 16 bytes.
        b->native_stride = ((static_cast<std::size_t>(h.biWidth) * depth + 31) / 32) * 4;
        b->native.assign(b->native_stride * height, 0);
        b->native_bottom_up = h.biHeight > 0;
    } else if (h.biHeight > 0) { // bottom-up: the first row in memory is the bottom row
        // Row 0 of the surface is the last one in memory and the stride steps backwards. For 4 x 3
        // the rows start at pixels 8, 4 and 0.
        b->surface.pixels = b->storage.get() + static_cast<std::size_t>(height - 1) * h.biWidth;
        b->surface.stride = -h.biWidth;
    }
    HGDIOBJ handle = insert_object(ObjectType::bitmap, b);
    // The pointer is handed out only with a valid handle, and stays good while the bitmap object
    // lives.
    if (handle && bits)
        *bits = b->native.empty() ? static_cast<void*>(b->storage.get()) : b->native.data();
    return static_cast<HBITMAP>(handle);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_shared<Brush>();
    // A solid colour is a pattern of a single pixel. The mask drops the top byte of the COLORREF
    // before conversion.
    brush->pattern = { to_pixel(color & 0xFFFFFF) };
    return static_cast<HBRUSH>(insert_object(ObjectType::brush, brush));
}

// The brush keeps its own copy of the pattern, so the bitmap may be deleted afterwards.
HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    Bitmap* b = lookup<Bitmap>(bitmap);
    if (!b)
        return nullptr;
    // The program may have written to the native bits directly, so they are brought into the
    // 32-bit surface first. A delayed fill must be written too, or the copy below would read
    // uninitialised pixels.
    if (!b->native.empty())
        load_native(*b);
    write_pending(*b);
    auto brush = std::make_shared<Brush>();
    const Surface& s = b->surface;
    brush->width = s.width;
    brush->height = s.height;
    brush->pattern.resize(static_cast<std::size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        std::copy(s.row(y), s.row(y) + s.width, brush->pattern.begin() + static_cast<std::ptrdiff_t>(y) * s.width);
    return static_cast<HBRUSH>(insert_object(ObjectType::brush, brush));
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // Other styles give null instead of being replaced by a solid line.
    if (style != PS_SOLID && style != PS_DASH && style != PS_NULL)
        return nullptr;
    auto pen = std::make_shared<Pen>();
    pen->style = style;
    // A width of 0 or less becomes 1, so a pen is at least one pixel wide.
    pen->width = std::max(1, width);
    pen->color = to_pixel(color & 0xFFFFFF);
    return static_cast<HPEN>(insert_object(ObjectType::pen, pen));
}
