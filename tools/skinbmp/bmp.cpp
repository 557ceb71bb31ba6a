// BMP encoding and decoding (file header, 40-byte info header, rows padded to 4 bytes).
#include "bmp.h"

#include "le_bytes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vq::skinbmp {

namespace {

constexpr std::size_t k_file_header = 14;
constexpr std::size_t k_info_header = 40;

// Neither reader checks bounds; decode_bmp() makes sure that the file holds all 54 header bytes
// before it uses them.
std::uint32_t get16(const Bytes& in, std::size_t at) { return in[at] | (in[at + 1] << 8); }
std::uint32_t get32(const Bytes& in, std::size_t at) { return get16(in, at) | (get16(in, at + 2) << 16); }

// Bytes in a row, rounded up to a multiple of 4: 3 pixels of 8 bits give (24 + 31) / 32 * 4 = 4.
std::size_t row_stride(int width, int bits) { return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4; }

// Returns the 54 header bytes only. The caller must append exactly `colours` palette entries of 4
// bytes and then the padded rows, or the sizes and the offset written here will not match the
// file.
Bytes headers(int width, int height, int bits, std::uint32_t colours)
{
    std::size_t pixel_offset = k_file_header + k_info_header + colours * 4;
    std::size_t image_size = row_stride(width, bits) * height;
    Bytes out;
    // Room for the whole file, so the encoders' appends need not reallocate.
    out.reserve(pixel_offset + image_size);
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(pixel_offset + image_size));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(pixel_offset));
    put32(out, k_info_header);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height)); // positive: bottom-up
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bits));
    put32(out, 0); // BI_RGB
    put32(out, static_cast<std::uint32_t>(image_size));
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, colours);
    put32(out, 0);
    return out;
}

} // namespace

Bytes encode_bmp24(const RgbImage& img)
{
    Bytes out = headers(img.width, img.height, 24, 0);
    // Padding bytes per row, 0 to 3: a width of 5 has 15 bytes of pixels in a stride of 16, so
    // one.
    std::size_t pad = row_stride(img.width, 24) - static_cast<std::size_t>(img.width) * 3;
    // The last row goes first, as the positive height announces.
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x) {
            const Rgb& p = img.at(x, y);
            out.insert(out.end(), { p.b, p.g, p.r });
        }
        out.insert(out.end(), pad, 0);
    }
    return out;
}

Bytes encode_bmp8(const IndexedImage& img)
{
    Bytes out = headers(img.width, img.height, 8, static_cast<std::uint32_t>(img.palette.size()));
    for (const Rgb& c : img.palette)
        out.insert(out.end(), { c.b, c.g, c.r, 0 });
    std::size_t pad = row_stride(img.width, 8) - static_cast<std::size_t>(img.width);
    for (int y = img.height - 1; y >= 0; --y) {
        // The indices are stored row after row without padding, so row y starts at y * width; the
        // file's padding is added separately.
        auto row = img.indices.begin() + static_cast<std::ptrdiff_t>(y) * img.width;
        out.insert(out.end(), row, row + img.width);
        out.insert(out.end(), pad, 0);
    }
    return out;
}

Result<DecodedBmp> decode_bmp(const Bytes& in)
{
    using R = Result<DecodedBmp>;
    // Has to come before the reads below, the furthest of which ends at byte 50.
    if (in.size() < k_file_header + k_info_header || in[0] != 'B' || in[1] != 'M')
        return R::fail("not a BMP file");
    std::uint32_t pixel_offset = get32(in, 10);
    std::uint32_t info_size = get32(in, 14);
    auto width = static_cast<std::int32_t>(get32(in, 18));
    auto height = static_cast<std::int32_t>(get32(in, 22));
    int bits = static_cast<int>(get16(in, 28));
    std::uint32_t compression = get32(in, 30);
    std::uint32_t colours = get32(in, 46);
    if (info_size < k_info_header || compression != 0 || (bits != 8 && bits != 24))
        return R::fail("unsupported BMP variant");
    bool top_down = height < 0;
    // Widened to 64 bits before the sign is changed, because -2147483648 cannot be negated in 32
    // bits.
    std::int64_t rows = top_down ? -static_cast<std::int64_t>(height) : height;
    // The limits also bound the product tested below: at most 24576 * 8192 = 201326592 bytes of
    // pixels.
    if (width <= 0 || rows <= 0 || width > 8192 || rows > 8192)
        return R::fail("unsupported BMP size");
    // Zero stands for a full palette.
    if (bits == 8 && colours == 0)
        colours = 256;
    // The palette follows the info header, which may be longer than 40 bytes, so its own size
    // field is used.
    std::size_t palette_at = k_file_header + info_size;
    std::size_t palette_bytes = bits == 8 ? colours * 4 : 0;
    std::size_t stride = row_stride(width, bits);
    // The palette must end before the pixels begin, and the pixels before the file does. The loops
    // below rely on this and check no offsets against the file's size.
    if (colours > 256 || palette_at + palette_bytes > pixel_offset || pixel_offset + stride * rows > in.size())
        return R::fail("truncated BMP file");

    DecodedBmp out { RgbImage(width, static_cast<int>(rows)), bits };
    for (std::int64_t r = 0; r < rows; ++r) {
        std::size_t at = pixel_offset + stride * r;
        int y = static_cast<int>(top_down ? r : rows - 1 - r);
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                std::size_t p = at + x * 3;
                out.image.at(x, y) = { in[p + 2], in[p + 1], in[p] };
            } else {
                std::uint8_t index = in[at + x];
                // A short palette leaves some byte values without a colour; looking those up would
                // read beyond the palette.
                if (index >= colours)
                    return R::fail("palette index out of range");
                std::size_t p = palette_at + index * 4;
                out.image.at(x, y) = { in[p + 2], in[p + 1], in[p] };
            }
        }
    }
    return { std::move(out), {} };
}

Result<Bytes> read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return Result<Bytes>::fail(path + ": cannot open");
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    Bytes data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return { std::move(data), {} };
}

// Returns an empty string on success and a message otherwise. The data goes into a temporary file
// beside the target, which is renamed over it only once written, so a failed write leaves the old
// file as it was.
std::string write_file(const std::string& path, const Bytes& data)
{
    std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream before the rename, which Windows can refuse while the
        // file is open.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f)
            return path + ": cannot create";
        f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!f.flush())
            return path + ": write failed";
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return path + ": cannot replace";
    }
    return {};
}

} // namespace vq::skinbmp
