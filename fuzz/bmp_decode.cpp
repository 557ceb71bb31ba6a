// Fuzz target: our BMP decoder, and the bitmap made from whatever it accepts.
#include "gdi/picture.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto picture = vq::gdi::decode_bmp(vq::gdi::Bytes(data, size));
    if (picture) {
        if (picture->pixels.size() != static_cast<std::size_t>(picture->width) * picture->height)
            __builtin_trap();
        // No BMP holds more than 255 pixels in two bytes (an RLE8 run).
        if (picture->pixels.size() > 128 * size)
            __builtin_trap();
        if (HBITMAP bitmap = vq::gdi::bitmap_from_picture(*picture))
            DeleteObject(bitmap);
    }
    return 0;
}
