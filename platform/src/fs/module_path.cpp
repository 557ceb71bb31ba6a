// GetModuleFileNameW: the program has one module, the executable, seen at its mount.
#include "base/text.h"
#include "fs/device.h"

// Joins the executable's name to the app mount and copies the result out, cutting it when the
// buffer is too small.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    if (module && module != GetModuleHandleW(nullptr)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    std::u16string path = vq::fs::app_mount;
    std::optional<std::u16string> name = vq::text::to_utf16(vq::fs::executable_name());
    path += name ? *name : u"velquin";
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (!vq::text::copy_cut(path, fileName, size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        // A cut path returns the full buffer size; a complete one returns its length without the
        // terminator.
        return size;
    }
    SetLastError(ERROR_SUCCESS);
    return DWORD(path.size());
}
