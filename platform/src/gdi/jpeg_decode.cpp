// JPEG pictures through libjpeg-turbo, read from memory. Any error, and any warning about corrupt
// or missing data (a truncated file), fails the decode instead of giving a grey-filled picture.
#include "gdi/picture.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>

namespace vq::gdi {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void on_error(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

void on_message(j_common_ptr info, int level)
{
    if (level < 0) // a warning: the data is corrupt or cut short
        std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void no_output(j_common_ptr) {}

} // namespace

std::optional<Picture> decode_jpeg(Bytes bytes)
{
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
        return std::nullopt;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = on_error;
    errors.base.emit_message = on_message;
    errors.base.output_message = no_output;
    Picture pic;
    bool ok = false;
    if (!setjmp(errors.jump)) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        const bool color_ok = info.jpeg_color_space == JCS_GRAYSCALE || info.jpeg_color_space == JCS_YCbCr ||
                              info.jpeg_color_space == JCS_RGB;
        if (color_ok && picture_size_ok(info.image_width, info.image_height)) {
            info.out_color_space = JCS_EXT_BGRX; // one little-endian 0xXXRRGGBB word per pixel
            jpeg_start_decompress(&info);
            pic.width = static_cast<int>(info.output_width);
            pic.height = static_cast<int>(info.output_height);
            pic.pixels.resize(static_cast<std::size_t>(pic.width) * pic.height);
            while (info.output_scanline < info.output_height) {
                JSAMPROW row = reinterpret_cast<JSAMPROW>(pic.pixels.data() +
                                                          static_cast<std::size_t>(info.output_scanline) * pic.width);
                jpeg_read_scanlines(&info, &row, 1);
            }
            jpeg_finish_decompress(&info);
            for (std::uint32_t& p : pic.pixels)
                p |= 0xFF000000u;
            ok = true;
        }
    }
    jpeg_destroy_decompress(&info);
    if (!ok)
        return std::nullopt;
    return pic;
}

} // namespace vq::gdi
