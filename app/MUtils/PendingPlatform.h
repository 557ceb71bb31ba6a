// The platform's image file loader, which not every build of the platform provides yet. It is a
// weak reference: where the platform lacks it, load_image_file gives null, as for a missing file.
// FIXME: call SHLoadImageFile directly once the platform defines it: a linker does not fetch an
// archive member for a weak reference alone, so a definition in vqplatform may otherwise go unused.
#pragma once

#include <platform/shell.h>

__attribute__((weak)) HBITMAP SHLoadImageFile(LPCWSTR fileName);

namespace vq::app {

inline HBITMAP load_image_file(LPCWSTR path) { return SHLoadImageFile ? SHLoadImageFile(path) : nullptr; }

} // namespace vq::app
