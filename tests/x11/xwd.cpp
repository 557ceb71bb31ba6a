// X window dump parsing: a big-endian header of 25 words, the window name, the colour map, then
// rows of pixels in the dump's own byte order.
#include "xwd.h"

#include <bit>

namespace vq::xwd {

namespace {

// These 25 words fill 100 bytes, the least a header can take; the declared header size may be
// larger, because it also covers the window name.
constexpr std::uint32_t header_words = 25;
constexpr std::uint32_t file_version = 7;
constexpr std::uint32_t z_pixmap = 2;
constexpr std::uint32_t true_color = 4;
constexpr std::uint32_t direct_color = 5;
constexpr std::uint32_t colormap_entry_size = 12;
// Caps each side at 32768, so the casts to int in `parse` can't overflow and a width times 32 bits
// still fits in 32 bits.
constexpr std::uint32_t max_side = 1 << 15;

// Header fields by word index.
enum Field {
    HeaderSize = 0,
    FileVersion,
    PixmapFormat,
    PixmapDepth,
    PixmapWidth,
    PixmapHeight,
    XOffset,
    ByteOrder,
    BitmapUnit,
    BitmapBitOrder,
    BitmapPad,
    BitsPerPixel,
    BytesPerLine,
    VisualClass,
    RedMask,
    GreenMask,
    BlueMask,
    BitsPerRgb,
    ColormapEntries,
    NColors,
};

std::uint32_t big_endian_word(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A channel of `value` under `mask`, scaled to 0..255.
std::uint32_t channel(std::uint32_t value, std::uint32_t mask)
{
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    // The mask must not be zero: with no bits set, the divisor below would be 0. `parse` refuses
    // such masks.
    std::uint32_t v = (value & mask) >> shift;
    if (bits >= 8)
        return v >> (bits - 8);
    // Narrow channels are stretched so that all ones give 255: 5 bits of 31 become 31 * 255 / 31 =
    // 255, where a plain shift would stop at 248.
    return v * 255 / ((1u << bits) - 1);
}

// A run of ones moved down to bit 0 shares no bit with its successor: 0x07E0 becomes 0x3F, and
// 0x3F & 0x40 is 0. The split 0x00F0F0 becomes 0xF0F, and 0xF0F & 0xF10 leaves 0xF00.
bool contiguous(std::uint32_t mask)
{
    if (mask == 0)
        return false;
    std::uint32_t low = mask >> std::countr_zero(mask);
    return (low & (low + 1)) == 0;
}

} // namespace

bool parse(const std::vector<std::uint8_t>& file, Image& image, std::string& error)
{
    // Must come first, since the loop below reads 100 bytes without further checks.
    if (file.size() < header_words * 4) {
        error = "too short for an XWD header (" + std::to_string(file.size()) + " bytes)";
        return false;
    }
    std::uint32_t h[header_words];
    for (std::uint32_t i = 0; i < header_words; ++i)
        h[i] = big_endian_word(file.data() + 4 * i);

    if (h[FileVersion] != file_version) {
        error = "XWD version " + std::to_string(h[FileVersion]) + ", expected 7";
        return false;
    }
    if (h[HeaderSize] < header_words * 4 || h[HeaderSize] > file.size()) {
        error = "header size " + std::to_string(h[HeaderSize]) + " does not fit the file";
        return false;
    }
    if (h[PixmapFormat] != z_pixmap) {
        error = "pixmap format " + std::to_string(h[PixmapFormat]) + " is not ZPixmap";
        return false;
    }
    if (h[VisualClass] != true_color && h[VisualClass] != direct_color) {
        error = "visual class " + std::to_string(h[VisualClass]) + " is not true colour";
        return false;
    }
    std::uint32_t bpp = h[BitsPerPixel];
    if (bpp != 16 && bpp != 24 && bpp != 32) {
        error = std::to_string(bpp) + " bits per pixel are not supported";
        return false;
    }
    if (h[PixmapWidth] == 0 || h[PixmapHeight] == 0 || h[PixmapWidth] > max_side || h[PixmapHeight] > max_side) {
        error = "image size " + std::to_string(h[PixmapWidth]) + "x" + std::to_string(h[PixmapHeight]) +
                " is out of range";
        return false;
    }
    // Rows may be longer than the pixels need, for padding, but not shorter. The product is taken
    // in 64 bits because the row length is an unchecked 32-bit value.
    if (std::uint64_t(h[BytesPerLine]) * 8 < std::uint64_t(h[PixmapWidth]) * bpp) {
        error = "rows of " + std::to_string(h[BytesPerLine]) + " bytes are too short for the width";
        return false;
    }
    for (Field f : { RedMask, GreenMask, BlueMask }) {
        // The test against `bpp` is skipped at 32, where shifting a 32-bit value by its full width
        // is undefined.
        if (!contiguous(h[f]) || (bpp < 32 && (h[f] >> bpp) != 0)) {
            error = "colour mask " + std::to_string(h[f]) + " is not usable";
            return false;
        }
    }
    // In 32 bits, 0x40000000 colours * 12 would wrap to 0 and pass the size check below.
    std::uint64_t data_start = std::uint64_t(h[HeaderSize]) + std::uint64_t(h[NColors]) * colormap_entry_size;
    std::uint64_t data_size = std::uint64_t(h[BytesPerLine]) * h[PixmapHeight];
    if (data_start + data_size > file.size()) {
        error = "pixel data is cut short: needs " + std::to_string(data_start + data_size) + " bytes, file has " +
                std::to_string(file.size());
        return false;
    }

    // The image is written only after the last check, so a refused file leaves the caller's image
    // as it was.
    image.width = static_cast<int>(h[PixmapWidth]);
    image.height = static_cast<int>(h[PixmapHeight]);
    image.bits_per_pixel = static_cast<int>(bpp);
    image.msb_first = h[ByteOrder] != 0;
    image.bytes_per_line = h[BytesPerLine];
    image.masks[0] = h[RedMask];
    image.masks[1] = h[GreenMask];
    image.masks[2] = h[BlueMask];
    // Row padding is copied too, which lets `pixel` step by `bytes_per_line`.
    image.pixels.assign(file.begin() + static_cast<std::ptrdiff_t>(data_start),
                        file.begin() + static_cast<std::ptrdiff_t>(data_start + data_size));
    return true;
}

bool pixel(const Image& image, int x, int y, std::uint32_t& rgb, std::string& error)
{
    // On failure `rgb` keeps its old value.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        error = "point " + std::to_string(x) + "," + std::to_string(y) + " is outside the " +
                std::to_string(image.width) + "x" + std::to_string(image.height) + " image";
        return false;
    }
    int bytes = image.bits_per_pixel / 8;
    const std::uint8_t* p = image.pixels.data() + std::size_t(y) * image.bytes_per_line + std::size_t(x) * bytes;
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        // The bytes 33 22 11 00 read LSB first and 00 11 22 33 read MSB first both give
        // 0x00112233.
        int shift = image.msb_first ? 8 * (bytes - 1 - i) : 8 * i;
        value |= std::uint32_t(p[i]) << shift;
    }
    rgb = channel(value, image.masks[0]) << 16 | channel(value, image.masks[1]) << 8 | channel(value, image.masks[2]);
    return true;
}

} // namespace vq::xwd
