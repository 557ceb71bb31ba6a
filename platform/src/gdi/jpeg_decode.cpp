// JPEG pictures through libjpeg-turbo, read from memory. Any error, and any warning about corrupt
// or missing data (a truncated file), fails the decode instead of giving a grey-filled picture.
#include "gdi/picture.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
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

// Huffman coding spends a bit at least on each 8 x 8 block of the picture: 512 pixels a byte.
// Arithmetic coding can spend less; such files are held to the same bound.
constexpr long long k_most_pixels_per_byte = 8 * 64;

// Reads the header of `bytes` and, when it is a picture this decoder reads of a size its bytes can
// hold and its use allows (`refusal` says why not), runs `body` on it; an error or warning in
// either jumps back here and fails. `body` must own nothing that needs destroying: the jump skips
// its destructors.
template <class Body>
bool with_header(Bytes bytes, Refusal* refusal, long long max_pixels, Body body)
{
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
        return false;
    jpeg_decompress_struct info {};
    ErrorManager errors {};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = on_error;
    errors.base.emit_message = on_message;
    errors.base.output_message = no_output;
    std::optional<Refusal> why; // outside the jump's reach, as every object with a destructor
    bool ok = false;
    if (!setjmp(errors.jump)) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        const bool color_ok = info.jpeg_color_space == JCS_GRAYSCALE || info.jpeg_color_space == JCS_YCbCr ||
                              info.jpeg_color_space == JCS_RGB;
        why = size_refusal(info.image_width, info.image_height, max_pixels,
                           static_cast<long long>(bytes.size()) * k_most_pixels_per_byte);
        if (why && refusal)
            *refusal = *why;
        ok = color_ok && !why && body(info);
    }
    jpeg_destroy_decompress(&info);
    return ok;
}

} // namespace

bool read_jpeg_size(Bytes bytes, int& width, int& height)
{
    return with_header(bytes, nullptr, k_max_bitmap_pixels, [&](const jpeg_decompress_struct& info) {
        width = static_cast<int>(info.image_width);
        height = static_cast<int>(info.image_height);
        return true;
    });
}

std::optional<Picture> decode_jpeg(Bytes bytes, int fit_width, int fit_height, Refusal* refusal, long long max_pixels)
{
    Picture pic;
    const bool ok = with_header(bytes, refusal, max_pixels, [&](jpeg_decompress_struct& info) {
        info.out_color_space = JCS_EXT_BGRX; // one little-endian 0xXXRRGGBB word per pixel
        if (fit_width > 0 && fit_height > 0) {
            // The smallest of the decoder's scales (n / 8) that still covers the picture fitted
            // inside fit_width x fit_height: the inverse DCT makes the small picture, at a fraction
            // of a whole decode's cost, and the resampling after it only shrinks.
            const double fit = std::min(double(fit_width) / info.image_width, double(fit_height) / info.image_height);
            info.scale_denom = 8;
            for (info.scale_num = 1; info.scale_num < 8; ++info.scale_num) {
                jpeg_calc_output_dimensions(&info);
                if (info.output_width >= info.image_width * fit && info.output_height >= info.image_height * fit)
                    break;
            }
        }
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
        return true;
    });
    if (!ok)
        return std::nullopt;
    return pic;
}

} // namespace vq::gdi
