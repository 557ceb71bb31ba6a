// Cursors and icons. The busy animation shows as the display's own wait cursor; an icon keeps its
// resource, whose pixels become the desktop window's icon (the platform draws no icons itself).
#include "wm/internal.h"

#include "gdi/picture.h"

namespace vq::wm {

namespace {

// Cursors and icons share one list of records, and a handle is a record's position in it, coded by
// make_cursor and decoded by find_cursor. The load functions add a record on each successful call,
// SetCursor hands a record's shape to the display, and icon_image decodes the .ico bytes of an
// icon's record. DestroyCursor only marks a record dead, so the positions behind the other handles
// stay right until clear_cursors empties the list.
struct CursorRecord {
    display::CursorShape shape;
    bool system; // shared system cursors are never destroyed
    bool live;
    gdi::Bytes icon = {}; // an icon's resource: a whole .ico file
};

std::vector<CursorRecord> g_cursors;
HCURSOR g_current = nullptr;

HCURSOR make_cursor(display::CursorShape shape, bool system, gdi::Bytes icon = {})
{
    g_cursors.push_back(CursorRecord { shape, system, true, icon });
    // The size after the push is the one-based position, shifted by four bits: the first record
    // gives 16, the third 48, and none gives null.
    return reinterpret_cast<HCURSOR>(static_cast<UINT_PTR>(g_cursors.size() << 4));
}

CursorRecord* find_cursor(HCURSOR cursor)
{
    auto value = reinterpret_cast<UINT_PTR>(cursor);
    if (value == 0 || (value & 0xF) != 0)
        return nullptr;
    // Undoes make_cursor: 48 >> 4 is 3, so index 2. A value such as 40 was refused above for its
    // low bits.
    size_t index = (value >> 4) - 1;
    if (index >= g_cursors.size() || !g_cursors[index].live)
        return nullptr;
    // Good only until the next make_cursor, whose push_back may move the records.
    return &g_cursors[index];
}

} // namespace

void clear_cursors()
{
    g_cursors.clear();
    g_current = nullptr;
}

std::optional<display::IconImage> icon_image(HICON icon)
{
    CursorRecord* record = find_cursor(icon);
    if (!record || record->icon.empty())
        return std::nullopt;
    auto picture = gdi::decode_ico(record->icon);
    if (!picture)
        return std::nullopt;
    return display::IconImage { picture->width, picture->height, std::move(picture->pixels) };
}

} // namespace vq::wm

using namespace vq::wm;

HCURSOR LoadAnimatedCursor(HINSTANCE instance, DWORD firstResourceId, int frameCount, int frameTimeMs)
{
    if (frameCount <= 0 || frameTimeMs <= 0)
        return nullptr;
    // The frames must be bitmaps with consecutive ids: 100 with 3 frames needs 100, 101 and 102.
    // They are only checked for, since the display shows its own busy shape.
    for (int i = 0; i < frameCount; ++i)
        if (!FindResourceW(instance, MAKEINTRESOURCEW(firstResourceId + i), RT_BITMAP))
            return nullptr;
    return make_cursor(vq::display::CursorShape::Busy, false);
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    if (instance)
        return nullptr;
    if (name == IDC_WAIT)
        return make_cursor(vq::display::CursorShape::Busy, true);
    if (name == IDC_ARROW)
        return make_cursor(vq::display::CursorShape::Arrow, true);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = g_current;
    CursorRecord* record = find_cursor(cursor);
    // An unknown or destroyed handle counts as null, and the arrow is shown.
    g_current = record ? cursor : nullptr;
    if (vq::display::Display* display = current_display())
        display->set_cursor(record ? record->shape : vq::display::CursorShape::Arrow);
    return previous;
}

HCURSOR GetCursor() { return g_current; }

BOOL DestroyCursor(HCURSOR cursor)
{
    CursorRecord* record = find_cursor(cursor);
    if (!record || record->system)
        return FALSE;
    record->live = false;
    if (g_current == cursor)
        SetCursor(nullptr);
    return TRUE;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    HRSRC found = FindResourceW(instance, name, RT_GROUP_ICON);
    if (!found)
        found = FindResourceW(instance, name, RT_ICON);
    if (!found)
        return nullptr;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    DWORD size = SizeofResource(instance, found);
    // Marked as system, so DestroyCursor refuses it. Without data the record stays empty and
    // icon_image returns nothing.
    return make_cursor(vq::display::CursorShape::Arrow, true, data ? vq::gdi::Bytes(data, size) : vq::gdi::Bytes());
}
