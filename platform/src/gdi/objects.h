// GDI objects behind handles: a table that tags every handle with its type and a generation, so a
// stale or wrong-type handle is refused instead of dereferenced.
#pragma once

#include "gdi/pending_rows.h"
#include "gdi/region.h"
#include "gdi/surface.h"

#include <platform/gdi.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vq::gdi {

enum class ObjectType : std::uint8_t { none, dc, bitmap, brush, pen, font };

struct Object {
    virtual ~Object() = default;
    bool stock = false;
};

struct Bitmap : Object {
    static constexpr ObjectType kind = ObjectType::bitmap;
    std::unique_ptr<std::uint32_t[]> storage;
    Surface surface;
    // A new compatible bitmap is black: its rows are written when a call first reaches them, or
    // not at all when fills of whole rows paint them first (pending_rows.h).
    PendingRows pending;
    int bits_per_pixel = 32;
    bool dib = false;
    // 16- and 24-bit DIB sections: the caller's bits (see dib.h); empty otherwise.
    std::vector<std::uint8_t> native;
    std::size_t native_stride = 0;
    bool native_bottom_up = false;
};

struct Brush : Object {
    static constexpr ObjectType kind = ObjectType::brush;
    bool hollow = false;
    std::vector<std::uint32_t> pattern; // pixels; one for a solid brush
    int width = 1;
    int height = 1;
};

struct Pen : Object {
    static constexpr ObjectType kind = ObjectType::pen;
    int style = PS_SOLID;
    int width = 1;
    std::uint32_t color = 0;
};

struct Font;

struct Dc : Object {
    static constexpr ObjectType kind = ObjectType::dc;
    bool memory = true;
    Surface surface; // empty while a memory DC holds its default bitmap
    POINT origin {}; // device pixel of logical (0, 0)
    Region visible;  // surface DCs: the window system's region, in surface pixels
    Region clip;     // what every call clips to, in surface pixels
    std::shared_ptr<Bitmap> bitmap;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Font> font;
    HGDIOBJ bitmap_handle = nullptr;
    HGDIOBJ brush_handle = nullptr;
    HGDIOBJ pen_handle = nullptr;
    HGDIOBJ font_handle = nullptr;
    COLORREF text_color = 0;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE;
    POINT position {};
};

// The handle table (one per process; GDI objects belong to the UI thread).
HGDIOBJ insert_object(ObjectType type, std::shared_ptr<Object> object);
Object* find_object(HGDIOBJ handle, ObjectType type);
std::shared_ptr<Object> share_object(HGDIOBJ handle, ObjectType type);
ObjectType object_type(HGDIOBJ handle);
bool remove_object(HGDIOBJ handle);

template <class T>
T* lookup(HGDIOBJ handle)
{
    return static_cast<T*>(find_object(handle, T::kind));
}

template <class T>
std::shared_ptr<T> share(HGDIOBJ handle)
{
    return std::static_pointer_cast<T>(share_object(handle, T::kind));
}

inline Dc* get_dc(HDC dc) { return lookup<Dc>(dc); }

// COLORREF (0x00BBGGRR) to and from a surface pixel (0x00RRGGBB).
inline std::uint32_t to_pixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF to_colorref(std::uint32_t p) { return to_pixel(p); }

// A fresh XRGB bitmap of the given size, or null when the size is zero, negative or absurd;
// black, or with `deferred` black rows pending (Bitmap::pending).
std::shared_ptr<Bitmap> make_bitmap(int width, int height, bool deferred = false);
// Writes out every row of the bitmap that is still pending.
void write_pending(Bitmap& bitmap);
constexpr int k_max_bitmap_side = 16384;
constexpr long long k_max_bitmap_pixels = 16LL * 1024 * 1024;

// Recomputes the DC's clip from its surface and visible region.
void update_clip(Dc& dc);

} // namespace vq::gdi
