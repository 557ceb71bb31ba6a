// Device contexts: memory DCs, surface DCs for the window system, selection and text state.
#include "gdi/font.h"
#include "gdi/objects.h"
#include "gdi/stock.h"
#include "gdi/window_dc.h"

namespace vq::gdi {
namespace {

// Ownership of the new object is taken before the slot changes, so a handle that is not a T
// returns null and leaves the old selection whole. On success the slot pointer and its handle
// change together, and the caller gets the handle that was there before.
template <class T>
HGDIOBJ select_into(HGDIOBJ handle, std::shared_ptr<T>& slot, HGDIOBJ& slot_handle)
{
    auto object = share<T>(handle);
    if (!object)
        return nullptr;
    HGDIOBJ previous = slot_handle;
    slot = std::move(object);
    slot_handle = handle;
    return previous;
}

// Works on a DC that is not yet in the handle table, so both creators call it before insert_object
// and a DC is first reachable with its brush, pen and font in place.
void select_defaults(Dc& dc)
{
    select_into<Brush>(stock_object(WHITE_BRUSH), dc.brush, dc.brush_handle);
    select_into<Pen>(stock_object(BLACK_PEN), dc.pen, dc.pen_handle);
    select_into<Font>(stock_object(SYSTEM_FONT), dc.font, dc.font_handle);
}

} // namespace

// Derives the clip afresh from the surface, so it must run after each change of `surface` or
// `visible`. A memory DC on a 100 by 50 bitmap gets {0, 0, 100, 50}; a window DC gets its visible
// region cut to the surface. Without pixels the rectangle is empty, whatever the surface's size,
// and so is the clip.
void update_clip(Dc& dc)
{
    RECT whole { 0, 0, dc.surface.width, dc.surface.height };
    if (!dc.surface.pixels)
        whole = RECT {};
    if (dc.memory) {
        dc.clip = Region(whole);
    } else {
        dc.clip = dc.visible;
        dc.clip.intersect(whole);
    }
}

HDC create_surface_dc(const Surface& target, POINT origin, const Region& visible)
{
    auto dc = std::make_shared<Dc>();
    dc->memory = false;
    dc->surface = target;
    dc->origin = origin;
    dc->visible = visible;
    update_clip(*dc);
    select_defaults(*dc);
    return static_cast<HDC>(insert_object(ObjectType::dc, dc));
}

// The counterpart of create_surface_dc: memory DCs are refused here and belong to DeleteDC, which
// in turn refuses surface DCs.
bool delete_surface_dc(HDC handle)
{
    Dc* dc = get_dc(handle);
    if (!dc || dc->memory)
        return false;
    return remove_object(handle);
}

} // namespace vq::gdi

using namespace vq::gdi;

HDC CreateCompatibleDC(HDC reference)
{
    // A null reference is accepted. Any other must be a live DC, but nothing is read from it: the
    // new DC starts on the default bitmap.
    if (reference && !get_dc(reference))
        return nullptr;
    auto dc = std::make_shared<Dc>();
    dc->bitmap = share<Bitmap>(default_bitmap());
    dc->bitmap_handle = default_bitmap();
    dc->surface = dc->bitmap->surface;
    update_clip(*dc);
    select_defaults(*dc);
    return static_cast<HDC>(insert_object(ObjectType::dc, dc));
}

BOOL DeleteDC(HDC handle)
{
    Dc* dc = get_dc(handle);
    if (!dc || !dc->memory)
        return FALSE;
    return remove_object(handle) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object)
{
    Dc* dc = get_dc(handle);
    if (!dc)
        return nullptr;
    switch (object_type(object)) {
    case ObjectType::bitmap: {
        // A surface DC draws on the target it was created with, so a bitmap cannot be selected
        // into it.
        if (!dc->memory)
            return nullptr;
        HGDIOBJ previous = select_into<Bitmap>(object, dc->bitmap, dc->bitmap_handle);
        // The new bitmap may differ in size and pixels, so surface and clip follow it. After a
        // failed selection the bitmap is unchanged and these lines just restore the same values.
        dc->surface = dc->bitmap->surface;
        update_clip(*dc);
        return previous;
    }
    case ObjectType::brush:
        return select_into<Brush>(object, dc->brush, dc->brush_handle);
    case ObjectType::pen:
        return select_into<Pen>(object, dc->pen, dc->pen_handle);
    case ObjectType::font:
        return select_into<Font>(object, dc->font, dc->font_handle);
    default:
        return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type)
{
    Dc* dc = get_dc(handle);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_BITMAP:
        return dc->memory ? dc->bitmap_handle : nullptr;
    case OBJ_BRUSH:
        return dc->brush_handle;
    case OBJ_PEN:
        return dc->pen_handle;
    case OBJ_FONT:
        return dc->font_handle;
    default:
        return nullptr;
    }
}

int GetDeviceCaps(HDC handle, int index)
{
    Dc* dc = get_dc(handle);
    if (!dc)
        return 0;
    switch (index) {
    // The drawing depth, the same for a 16- or 24-bit DIB section, since those are drawn through
    // 32-bit pixels.
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case HORZRES:
        return dc->surface.width;
    case VERTRES:
        return dc->surface.height;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

namespace {

// Sets one field of the DC's text state and returns its previous value (`failed` for a bad DC).
template <class T>
T exchange_state(HDC handle, T Dc::*field, T value, T failed)
{
    Dc* dc = get_dc(handle);
    if (!dc)
        return failed;
    T previous = dc->*field;
    dc->*field = value;
    return previous;
}

template <class T>
T read_state(HDC handle, T Dc::*field, T failed)
{
    Dc* dc = get_dc(handle);
    return dc ? dc->*field : failed;
}

} // namespace

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    // The mask drops the top byte, so 0xFF123456 is stored as 0x123456. A colour stored this way
    // cannot equal CLR_INVALID, which keeps a failed call distinct from a previous colour.
    return exchange_state(dc, &Dc::text_color, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return read_state(dc, &Dc::text_color, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) { return exchange_state(dc, &Dc::bk_color, color & 0xFFFFFF, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return read_state(dc, &Dc::bk_color, CLR_INVALID); }
int GetBkMode(HDC dc) { return read_state(dc, &Dc::bk_mode, 0); }

int SetBkMode(HDC dc, int mode)
{
    // Other modes are refused with the state untouched; 0 is neither mode, so it can stand for
    // failure.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return exchange_state(dc, &Dc::bk_mode, mode, 0);
}
