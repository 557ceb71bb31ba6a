// PNG pictures through libpng, read from memory; libpng's errors come back as a failed decode.
#include "gdi/picture.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace vq::gdi {
namespace {

// Deflate gives at most 258 bytes for two bits: 1032 bytes of rows for each byte of the file.
constexpr long long k_most_row_bytes_per_byte = 1032;

// The read cursor over the file's bytes. pos never passes bytes.size(), which keeps the
// subtraction in read_bytes from wrapping.
struct Source {
    Bytes bytes;
    std::size_t pos = 0;
};

void read_bytes(png_structp png, png_bytep out, png_size_t n)
{
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    // Compared with what remains, since pos + n could wrap for a huge n. png_error does not
    // return, so the copy is reached only when n bytes are there.
    if (n > src->bytes.size() - src->pos)
        png_error(png, "truncated");
    std::memcpy(out, src->bytes.data() + src->pos, n);
    src->pos += n;
}

void ignore_warning(png_structp, png_const_charp) {}
// Drops libpng's message and jumps to the setjmp in decode_png. It must not return, because libpng
// does not expect to go on after an error.
[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

} // namespace

std::optional<Picture> decode_png(Bytes bytes, Refusal* refusal, long long max_pixels)
{
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, ignore_warning);
    if (!png)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    Source src { bytes };
    Picture pic;
    std::optional<Refusal> why; // outside the jump's reach, as every object with a destructor
    std::vector<png_bytep> rows;
    bool ok = false;
    // setjmp gives 0 on the direct call and 1 when quiet_error jumps back, which skips the block
    // with ok still false and goes on to the cleanup.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_set_read_fn(png, &src, read_bytes);
        png_set_user_limits(png, k_max_bitmap_side, k_max_bitmap_side);
        png_read_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        const int type = png_get_color_type(png, info);
        const long long bits = png_get_bit_depth(png, info) * png_get_channels(png, info);
        // Counted in the file's own format, before the transforms below widen it: 1000 bytes of
        // 8-bit RGB (24 bits) can hold at most 1000 * 1032 * 8 / 24 = 344000 pixels.
        const long long holds = static_cast<long long>(bytes.size()) * k_most_row_bytes_per_byte * 8 / bits;
        why = size_refusal(w, h, max_pixels, holds);
        if (why && refusal)
            *refusal = *why;
        if (!why) {
            // Read before the transforms, which give every picture an alpha byte. A tRNS chunk
            // counts too, as it makes a picture without an alpha channel partly transparent.
            pic.has_alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
            png_set_expand(png);
            png_set_strip_16(png);
            png_set_gray_to_rgb(png);
            png_set_bgr(png); // bytes B G R A: one little-endian 0xAARRGGBB word
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            // The rows below are w words each, so any other row size would make libpng write past
            // them or leave gaps.
            if (png_get_rowbytes(png, info) == static_cast<png_size_t>(w) * 4) {
                pic.width = static_cast<int>(w);
                pic.height = static_cast<int>(h);
                pic.pixels.resize(static_cast<std::size_t>(w) * h);
                rows.resize(h);
                for (png_uint_32 y = 0; y < h; ++y)
                    rows[y] = reinterpret_cast<png_bytep>(pic.pixels.data() + static_cast<std::size_t>(y) * w);
                png_read_image(png, rows.data());
                png_read_end(png, nullptr);
                // Set after the last libpng call that can jump, so a jump always finds ok false.
                ok = true;
            }
        }
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok)
        return std::nullopt;
    return pic;
}

} // namespace vq::gdi
