// LoadBitmapW: an RT_BITMAP resource of the module holds a whole .bmp file, decoded by our reader.
#include "gdi/picture.h"

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name)
{
    HRSRC resource = FindResourceW(instance, name, RT_BITMAP);
    if (!resource)
        return nullptr;
    HGLOBAL data = LoadResource(instance, resource);
    const auto* bytes = static_cast<const std::uint8_t*>(data ? LockResource(data) : nullptr);
    const DWORD size = SizeofResource(instance, resource);
    if (!bytes || size == 0)
        return nullptr;
    auto picture = vq::gdi::decode_bmp(vq::gdi::Bytes(bytes, size), nullptr, vq::gdi::screen_bitmap_pixels());
    return picture ? vq::gdi::bitmap_from_picture(*picture) : nullptr;
}
