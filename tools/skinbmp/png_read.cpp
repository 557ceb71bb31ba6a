// PNG input through libpng's simplified API, converted to straight 8-bit RGBA.
#include "png_read.h"

#include <png.h>

namespace vq::skinbmp {

Result<RgbaImage> read_png(const std::string& path)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return Result<RgbaImage>::fail(path + ": " + png.message);
    // Must follow the begin call, which fills in the file's own format; replacing it makes libpng
    // convert to four bytes in the order of Rgba.
    png.format = PNG_FORMAT_RGBA;
    // The limit keeps both sizes within int and the buffer within 8192 * 8192 * 4 bytes, which is
    // 256 MiB.
    if (png.width == 0 || png.height == 0 || png.width > 8192 || png.height > 8192) {
        png_image_free(&png);
        return Result<RgbaImage>::fail(path + ": unsupported size");
    }
    RgbaImage img(static_cast<int>(png.width), static_cast<int>(png.height));
    // A row stride of 0 means tightly packed rows, as Image stores them.
    if (!png_image_finish_read(&png, nullptr, img.pixels.data(), 0, nullptr)) {
        std::string why = path + ": " + png.message;
        png_image_free(&png);
        return Result<RgbaImage>::fail(why);
    }
    return { std::move(img), {} };
}

} // namespace vq::skinbmp
