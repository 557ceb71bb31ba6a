// Our BMP decoder: core (OS/2 1.x), OS/2 2.x (64 bytes, or cut to 16) and Windows V3, V4 and V5
// headers; 1, 2, 4, 8, 16, 24 and 32 bits; uncompressed, RLE4, RLE8, OS/2's RLE24 and bit fields;
// bottom-up and top-down rows. Files it does not draw (an embedded JPEG or PNG, 64 bits per pixel,
// OS/2's Huffman coding) and broken ones are refused with the reason.
//
// Everything is read through bounds-checked accessors. Uncompressed pixel data must be present in
// full before the picture is allocated; RLE data may leave pixels unset (they stay black) but must
// end with its end-of-bitmap mark or fill the picture, and be long enough to hold the picture in
// runs.
#include "gdi/picture.h"

#include <bit>

namespace vq::gdi {
namespace {

class Reader {
public:
    explicit Reader(Bytes b)
        : m_b(b)
    {
    }
    bool has(std::size_t at, std::size_t n) const { return at <= m_b.size() && n <= m_b.size() - at; }
    std::uint8_t u8(std::size_t at) const { return m_b[at]; }
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(m_b[at] | (m_b[at + 1] << 8)); }
    std::uint32_t u32(std::size_t at) const
    {
        return m_b[at] | (m_b[at + 1] << 8) | (m_b[at + 2] << 16) | (static_cast<std::uint32_t>(m_b[at + 3]) << 24);
    }
    std::size_t size() const { return m_b.size(); }
    // The bytes from `at` on, for a run already checked with has().
    const std::uint8_t* at(std::size_t at) const { return m_b.data() + at; }

private:
    Bytes m_b;
};

constexpr std::size_t k_file_header = 14;

// Why a file is refused, for whoever made it; null when it is not.
using Why = const char*;

// How the pixels are stored. The compression field's numbers mean different things in OS/2 2.x
// and Windows headers (3 and 4 are Huffman and RLE24 in one, bit fields and JPEG in the other).
enum class Coding { rgb, rle8, rle4, rle24, bitfields };

struct Header {
    std::uint32_t header_size = 0;
    long long width = 0, height = 0;
    bool top_down = false;
    int bits = 0;
    Coding coding = Coding::rgb;
    std::uint32_t colors_used = 0;
    std::uint32_t masks[3] = {};
    std::size_t palette_at = 0;
    int palette_entry = 4;
    std::size_t data_at = 0;
    bool rle() const { return coding == Coding::rle8 || coding == Coding::rle4 || coding == Coding::rle24; }
};

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    std::uint8_t get(std::uint32_t v) const
    {
        if (!bits)
            return 0;
        const std::uint32_t raw = (v & mask) >> shift;
        if (bits >= 8)
            return static_cast<std::uint8_t>(raw >> (bits - 8));
        return static_cast<std::uint8_t>(raw * 255 / ((1u << bits) - 1));
    }
};

bool make_channel(std::uint32_t mask, Channel& out)
{
    out = Channel { mask, 0, 0 };
    if (!mask)
        return true;
    out.shift = std::countr_zero(mask);
    const std::uint32_t run = mask >> out.shift;
    if ((run & (run + 1)) != 0) // not one contiguous run of ones
        return false;
    out.bits = std::popcount(run);
    return true;
}

bool is_os2_v2(std::uint32_t header_size) { return header_size == 16 || header_size == 64; }
bool is_windows(std::uint32_t header_size)
{
    return header_size == 40 || header_size == 52 || header_size == 56 || header_size == 108 || header_size == 124;
}

Why read_coding(std::uint32_t field, bool os2, Coding& coding)
{
    switch (field) {
    case 0:
        coding = Coding::rgb;
        return nullptr;
    case 1:
        coding = Coding::rle8;
        return nullptr;
    case 2:
        coding = Coding::rle4;
        return nullptr;
    case 3:
        coding = Coding::bitfields;
        return os2 ? "it is coded with OS/2's Huffman 1D compression, which is not supported" : nullptr;
    case 4:
        coding = Coding::rle24;
        return os2 ? nullptr : "it holds a JPEG picture, which is not drawn from a BMP file: save it as a plain BMP";
    case 5:
        return os2 ? "its compression is not a BMP's"
                   : "it holds a PNG picture, which is not drawn from a BMP file: save it as a plain BMP";
    default:
        return "its compression is not a BMP's";
    }
}

Why read_header(const Reader& r, Header& h)
{
    if (!r.has(0, 2) || r.u8(0) != 'B' || r.u8(1) != 'M')
        return "it is not a BMP file";
    if (!r.has(0, k_file_header + 4))
        return "it ends inside its header";
    h.data_at = r.u32(10);
    h.header_size = r.u32(k_file_header);
    const std::size_t at = k_file_header;
    const bool os2 = is_os2_v2(h.header_size);
    if (h.header_size != 12 && !os2 && !is_windows(h.header_size))
        return "its header is of a size no BMP header has";
    if (!r.has(at, h.header_size))
        return "it ends inside its header";
    if (h.header_size == 12) {
        h.width = r.u16(at + 4);
        h.height = r.u16(at + 6);
        if (r.u16(at + 8) != 1)
            return "its header gives a number of planes other than one";
        h.bits = r.u16(at + 10);
        h.palette_entry = 3;
    } else {
        // OS/2 2.x shares the Windows V3 fields; a header cut to 16 bytes leaves the rest zero.
        h.width = static_cast<std::int32_t>(r.u32(at + 4));
        h.height = static_cast<std::int32_t>(r.u32(at + 8));
        if (r.u16(at + 12) != 1)
            return "its header gives a number of planes other than one";
        h.bits = r.u16(at + 14);
        const bool full = h.header_size >= 40;
        if (Why why = read_coding(full ? r.u32(at + 16) : 0, os2, h.coding))
            return why;
        h.colors_used = full ? r.u32(at + 32) : 0;
    }
    if (h.height < 0) {
        h.top_down = true;
        h.height = -h.height;
    }
    h.palette_at = at + h.header_size;
    if (h.coding == Coding::bitfields) {
        if (h.header_size == 40) { // the three masks follow the header
            if (!r.has(h.palette_at, 12))
                return "it ends inside its colour masks";
            h.palette_at += 12;
        }
        for (int i = 0; i < 3; ++i)
            h.masks[i] = r.u32(at + 40 + 4 * i);
    }
    return nullptr;
}

Why check_format(const Header& h)
{
    if (h.bits == 64)
        return "it has 64 bits per pixel, which are not supported: save it with 32 or 24";
    bool fits = false;
    switch (h.coding) {
    case Coding::rgb:
        fits = h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32;
        break;
    case Coding::rle8:
        fits = h.bits == 8;
        break;
    case Coding::rle4:
        fits = h.bits == 4;
        break;
    case Coding::rle24:
        fits = h.bits == 24;
        break;
    case Coding::bitfields:
        fits = (h.bits == 16 || h.bits == 32) && h.header_size != 12;
        break;
    }
    if (!fits)
        return "its bits per pixel do not go with its compression";
    if (h.rle() && h.top_down)
        return "its rows are stored top-down, which a compressed BMP cannot be";
    return nullptr;
}

Why read_palette(const Reader& r, const Header& h, std::vector<std::uint32_t>& palette)
{
    if (h.bits > 8)
        return nullptr;
    std::size_t count = h.colors_used ? h.colors_used : (1u << h.bits);
    count = std::min<std::size_t>(count, 256);
    if (!r.has(h.palette_at, count * h.palette_entry))
        return "its palette is cut short";
    palette.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = h.palette_at + i * h.palette_entry;
        palette[i] = 0xFF000000u | (r.u8(e + 2) << 16) | (r.u8(e + 1) << 8) | r.u8(e);
    }
    return nullptr;
}

std::uint32_t lookup_color(const std::vector<std::uint32_t>& palette, unsigned index)
{
    return index < palette.size() ? palette[index] : 0xFF000000u;
}

// A pixel stored blue, green, red.
std::uint32_t bgr_at(const Reader& r, std::size_t at)
{
    return 0xFF000000u | (r.u8(at + 2) << 16) | (r.u8(at + 1) << 8) | r.u8(at);
}

// Bytes per stored row: the bits rounded up to whole 32-bit words.
std::size_t row_stride(const Header& h) { return ((static_cast<std::size_t>(h.width) * h.bits + 31) / 32) * 4; }

// One stored row of plain 24- or 32-bit pixels; the row was checked to be in the file.
void decode_direct_row(const std::uint8_t* in, int bits, int width, std::uint32_t* out)
{
    const int step = bits / 8;
    for (int x = 0; x < width; ++x, in += step)
        out[x] = 0xFF000000u | (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[1]) << 8) | in[0];
}

Why decode_rows(const Reader& r, const Header& h, const std::vector<std::uint32_t>& palette, Picture& pic)
{
    const std::size_t stride = row_stride(h);
    // Camera pictures are plain 24 or 32 bits: those rows go without a choice per pixel.
    if (h.coding == Coding::rgb && (h.bits == 24 || h.bits == 32)) {
        for (int row = 0; row < pic.height; ++row) {
            const int y = h.top_down ? row : pic.height - 1 - row;
            decode_direct_row(r.at(h.data_at + stride * row), h.bits, pic.width,
                              pic.pixels.data() + static_cast<std::size_t>(y) * pic.width);
        }
        return nullptr;
    }
    Channel ch[3];
    if (h.coding == Coding::bitfields) {
        for (int i = 0; i < 3; ++i)
            if (!make_channel(h.masks[i], ch[i]))
                return "a colour mask of it is not one run of bits";
    } else if (h.bits == 16) {
        make_channel(0x7C00, ch[0]);
        make_channel(0x03E0, ch[1]);
        make_channel(0x001F, ch[2]);
    }
    for (int row = 0; row < pic.height; ++row) {
        const std::size_t src = h.data_at + stride * row;
        const int y = h.top_down ? row : pic.height - 1 - row;
        std::uint32_t* out = pic.pixels.data() + static_cast<std::size_t>(y) * pic.width;
        for (int x = 0; x < pic.width; ++x) {
            switch (h.bits) {
            case 1:
                out[x] = lookup_color(palette, (r.u8(src + x / 8) >> (7 - x % 8)) & 1);
                break;
            case 2:
                out[x] = lookup_color(palette, (r.u8(src + x / 4) >> (6 - 2 * (x % 4))) & 3);
                break;
            case 4:
                out[x] = lookup_color(palette, (r.u8(src + x / 2) >> (x % 2 ? 0 : 4)) & 0xF);
                break;
            case 8:
                out[x] = lookup_color(palette, r.u8(src + x));
                break;
            case 16: {
                const std::uint32_t v = r.u16(src + 2 * x);
                out[x] = 0xFF000000u | (ch[0].get(v) << 16) | (ch[1].get(v) << 8) | ch[2].get(v);
                break;
            }
            case 32: { // bit fields: plain 32-bit rows went above
                const std::uint32_t v = r.u32(src + 4 * x);
                out[x] = 0xFF000000u | (ch[0].get(v) << 16) | (ch[1].get(v) << 8) | ch[2].get(v);
                break;
            }
            }
        }
    }
    return nullptr;
}

// RLE8, RLE4 and RLE24: runs and absolute blocks, rows from the bottom. A run is a count and one
// value (a palette index, two alternating 4-bit ones, or a blue-green-red pixel); an escape is a
// zero and a code.
Why decode_rle(const Reader& r, const Header& h, const std::vector<std::uint32_t>& palette, Picture& pic)
{
    const bool four = h.coding == Coding::rle4, direct = h.coding == Coding::rle24;
    const std::size_t value_bytes = direct ? 3 : 1;
    // Pixel i of a run whose value is at `at`, and of an absolute block that starts there.
    auto run_pixel = [&](std::size_t at, unsigned i) {
        if (direct)
            return bgr_at(r, at);
        const unsigned v = r.u8(at);
        return lookup_color(palette, four ? (i % 2 ? v & 0xF : v >> 4) : v);
    };
    auto block_pixel = [&](std::size_t at, unsigned i) {
        if (direct)
            return bgr_at(r, at + 3 * i);
        return four ? run_pixel(at + i / 2, i) : lookup_color(palette, r.u8(at + i));
    };
    std::size_t pos = h.data_at;
    long long x = 0, y = 0; // y counts rows from the bottom
    auto put = [&](std::uint32_t color) {
        if (x < pic.width && y < pic.height)
            pic.pixels[static_cast<std::size_t>(pic.height - 1 - y) * pic.width + x] = color;
        ++x;
    };
    while (r.has(pos, 2)) {
        const unsigned count = r.u8(pos);
        if (count > 0) {
            if (!r.has(pos + 1, value_bytes))
                return "its compressed data ends inside a run";
            for (unsigned i = 0; i < count; ++i)
                put(run_pixel(pos + 1, i));
            pos += 1 + value_bytes;
            continue;
        }
        const unsigned code = r.u8(pos + 1);
        pos += 2;
        if (code == 0) { // end of line
            x = 0;
            ++y;
        } else if (code == 1) { // end of bitmap
            return nullptr;
        } else if (code == 2) { // delta
            if (!r.has(pos, 2))
                return "its compressed data ends inside a move";
            x += r.u8(pos);
            y += r.u8(pos + 1);
            pos += 2;
        } else { // absolute block of `code` pixels, padded to a 16-bit boundary
            const std::size_t bytes = direct ? 3 * code : four ? (code + 1) / 2 : code;
            if (!r.has(pos, bytes))
                return "its compressed data ends inside a block of pixels";
            for (unsigned i = 0; i < code; ++i)
                put(block_pixel(pos, i));
            pos += bytes + (bytes & 1);
        }
        if (y >= pic.height)
            return nullptr;
    }
    return "its compressed data ends before its end mark";
}

std::optional<Refusal> decode(Bytes bytes, long long max_pixels, Picture& pic)
{
    const Reader r(bytes);
    Header h;
    if (Why why = read_header(r, h))
        return Refusal { why };
    if (Why why = check_format(h))
        return Refusal { why };
    std::vector<std::uint32_t> palette;
    if (Why why = read_palette(r, h, palette))
        return Refusal { why };
    if (h.data_at < k_file_header + h.header_size || h.data_at >= r.size())
        return Refusal { "its pixel data is said to start outside the file or inside its header" };
    // A run of RLE data is a count and a value (one byte, three for RLE24) for at most 255 pixels;
    // uncompressed rows are checked whole below.
    const long long holds = h.rle()
                              ? static_cast<long long>(r.size() - h.data_at) * 255 / (h.coding == Coding::rle24 ? 4 : 2)
                              : h.width * h.height;
    if (auto why = size_refusal(h.width, h.height, max_pixels, holds))
        return why;
    pic.width = static_cast<int>(h.width);
    pic.height = static_cast<int>(h.height);
    const std::size_t last_row = (static_cast<std::size_t>(h.width) * h.bits + 7) / 8;
    if (!h.rle() && !r.has(h.data_at, row_stride(h) * (pic.height - 1) + last_row))
        return Refusal { "its pixel data is cut short" };
    pic.pixels.assign(static_cast<std::size_t>(pic.width) * pic.height, 0xFF000000u);
    if (Why why = h.rle() ? decode_rle(r, h, palette, pic) : decode_rows(r, h, palette, pic))
        return Refusal { why };
    return std::nullopt;
}

} // namespace

bool picture_size_ok(long long width, long long height)
{
    return width > 0 && height > 0 && width <= k_max_bitmap_side && height <= k_max_bitmap_side &&
           width * height <= k_max_bitmap_pixels;
}

std::optional<Picture> decode_bmp(Bytes bytes, Refusal* refusal, long long max_pixels)
{
    Picture pic;
    if (auto why = decode(bytes, max_pixels, pic)) {
        if (refusal)
            *refusal = std::move(*why);
        return std::nullopt;
    }
    return pic;
}

} // namespace vq::gdi
