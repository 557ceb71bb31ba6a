// SHLoadImageFile: a BMP, PNG or JPEG file of the device read whole through the file calls and
// decoded; null for a missing, unreadable, empty, oversized or undecodable file. A file it cannot
// decode is named on stderr with the reason, for whoever made it (a skin's author, say).
#include "base/text.h"
#include "gdi/picture.h"

#include <platform/shell.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD k_largest_image_file = 64u << 20; // no skin or contact picture comes near this
constexpr long long k_screens_a_bitmap_may_cover = 4;

} // namespace

namespace vq::gdi {

long long screen_bitmap_pixels()
{
    return k_screens_a_bitmap_may_cover * GetSystemMetrics(SM_CXSCREEN) * GetSystemMetrics(SM_CYSCREEN);
}

} // namespace vq::gdi

HBITMAP SHLoadImageFile(LPCWSTR fileName)
{
    if (!fileName)
        return nullptr;
    HANDLE file = CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    std::vector<std::uint8_t> bytes;
    DWORD read = 0;
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size > 0 && size <= k_largest_image_file;
    if (ok) {
        bytes.resize(size);
        ok = ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
    }
    CloseHandle(file);
    if (!ok)
        return nullptr;
    vq::gdi::Refusal refusal;
    HBITMAP bitmap = vq::gdi::bitmap_from_bytes(vq::gdi::Bytes(bytes.data(), bytes.size()), &refusal,
                                                vq::gdi::screen_bitmap_pixels());
    if (!bitmap && !refusal.why.empty()) {
        const std::string name = vq::text::to_utf8(fileName).value_or("?");
        std::fprintf(stderr, "velquin: cannot draw %s: %s\n", name.c_str(), refusal.why.c_str());
    }
    if (!bitmap)
        SetLastError(refusal.too_large ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_DATA);
    return bitmap;
}
