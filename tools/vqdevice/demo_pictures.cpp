// Demo pictures: a head and shoulders in a disc on a coloured ground, encoded in memory.
#include "demo_pictures.h"

#include <png.h>
#include <cstdio> // jpeglib.h needs FILE first
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

namespace vqdevice {

namespace {

// Width and height in pixels. The centres and radii in draw are written out for 64, so they must
// change along with it.
constexpr int k_size = 64;

// RGB rows of the picture.
std::vector<std::uint8_t> draw(int seed)
{
    // Rows are packed without padding, 64 * 3 = 192 bytes each; both encoders compute their row
    // pointers from that.
    std::vector<std::uint8_t> rgb(k_size * k_size * 3);
    // Each channel has its own factor and modulus, so neighbouring seeds get clearly different
    // grounds: seed 3 gives 171, 89, 173.
    std::uint8_t ground[3] = { std::uint8_t(60 + seed * 37 % 160), std::uint8_t(80 + seed * 53 % 150),
                               std::uint8_t(100 + seed * 71 % 140) };
    for (int y = 0; y < k_size; ++y)
        for (int x = 0; x < k_size; ++x) {
            // The head is a circle of radius 12 around (32, 24). The body's circle, radius 26, is
            // centred on row 64, just below the last row, so only its upper part shows, from row
            // 39 down.
            int dx = x - 32, head_dy = y - 24, body_dy = y - 64;
            bool head = dx * dx + head_dy * head_dy < 12 * 12;
            bool body = dx * dx + body_dy * body_dy < 26 * 26;
            std::uint8_t* p = &rgb[(y * k_size + x) * 3];
            for (int c = 0; c < 3; ++c)
                p[c] = head || body ? std::uint8_t(235 - c * 20) : std::uint8_t(ground[c] + y / 2);
        }
    return rgb;
}

// libpng calls this with one piece of the file after another, so it must append; the target is the
// vector given to png_set_write_fn.
void append_png(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

} // namespace

std::vector<std::uint8_t> demo_png(int seed)
{
    // Both vectors are constructed before setjmp, so an error's jump back skips no constructor and
    // they are released normally on return.
    std::vector<std::uint8_t> rgb = draw(seed);
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    volatile bool ok = false; // kept across the longjmp of a libpng error
    if (info && !setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, &out, append_png, nullptr);
        png_set_IHDR(png, info, k_size, k_size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < k_size; ++y)
            png_write_row(png, &rgb[y * k_size * 3]);
        png_write_end(png, nullptr);
        // Reached only once the end of the file is written; an error on the way leaves `ok` false,
        // and the partial bytes are dropped below.
        ok = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok ? out : std::vector<std::uint8_t> {};
}

std::vector<std::uint8_t> demo_jpeg(int seed)
{
    std::vector<std::uint8_t> rgb = draw(seed);
    jpeg_compress_struct c {};
    jpeg_error_mgr err {};
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = k_size;
    c.image_height = k_size;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, and resets the parameters, so the quality has to follow
    // it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &rgb[c.next_scanline * k_size * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // `buffer` and `size` are final only after jpeg_finish_compress. jpeg_mem_dest allocated the
    // buffer and leaves it to the caller, hence the copy and the free.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

} // namespace vqdevice
