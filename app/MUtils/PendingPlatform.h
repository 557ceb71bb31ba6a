// Platform calls that not every build of the platform provides yet (the image loader, bitmap
// resources, the platform message box). They are weak references: where the platform lacks one,
// its wrapper reports failure (null, 0) instead of breaking the link, and the program carries on
// as it does for a missing image or an unanswered box.
// FIXME: call the platform directly once it defines these: a linker does not fetch an archive
// member for a weak reference alone, so a definition in vqplatform may otherwise go unused.
#pragma once

#include <platform/gdi.h>
#include <platform/shell.h>

#ifndef MB_OK
#define MB_OK 0x00000000L
#endif
#ifndef MB_ICONERROR
#define MB_ICONERROR 0x00000010L
#endif

__attribute__((weak)) HBITMAP SHLoadImageFile(LPCWSTR fileName);
__attribute__((weak)) HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
__attribute__((weak)) int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace vq::app {

inline HBITMAP load_image_file(LPCWSTR path) { return SHLoadImageFile ? SHLoadImageFile(path) : nullptr; }
inline HBITMAP load_bitmap_resource(HINSTANCE instance, WORD id)
{
    return LoadBitmapW ? LoadBitmapW(instance, MAKEINTRESOURCEW(id)) : nullptr;
}
inline int message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return MessageBoxW ? MessageBoxW(owner, text, caption, type) : 0;
}

} // namespace vq::app
