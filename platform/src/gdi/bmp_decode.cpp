// Our BMP decoder: core (OS/2 1.x) and Windows V3, V4 and V5 headers; 1, 4, 8, 16, 24 and 32 bits;
// BI_RGB, BI_RLE4, BI_RLE8 and BI_BITFIELDS; bottom-up and top-down rows.
//
// Everything is read through bounds-checked accessors. Uncompressed pixel data must be present in
// full before the picture is allocated; RLE data may leave pixels unset (they stay black) but must
// end with its end-of-bitmap mark or fill the picture.
#include "gdi/picture.h"

#include <bit>

namespace vq::gdi {
namespace {

class Reader {
public:
    explicit Reader(Bytes b) : m_b(b) {}
    bool has(std::size_t at, std::size_t n) const { return at <= m_b.size() && n <= m_b.size() - at; }
    std::uint8_t u8(std::size_t at) const { return m_b[at]; }
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(m_b[at] | (m_b[at + 1] << 8)); }
    std::uint32_t u32(std::size_t at) const
    {
        return m_b[at] | (m_b[at + 1] << 8) | (m_b[at + 2] << 16) | (static_cast<std::uint32_t>(m_b[at + 3]) << 24);
    }
    std::size_t size() const { return m_b.size(); }

private:
    Bytes m_b;
};

constexpr std::size_t k_file_header = 14;

struct Header {
    std::uint32_t header_size = 0;
    long long width = 0, height = 0;
    bool top_down = false;
    int bits = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t colors_used = 0;
    std::uint32_t masks[3] = {};
    std::size_t palette_at = 0;
    int palette_entry = 4;
    std::size_t data_at = 0;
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
    out = Channel{mask, 0, 0};
    if (!mask)
        return true;
    out.shift = std::countr_zero(mask);
    const std::uint32_t run = mask >> out.shift;
    if ((run & (run + 1)) != 0) // not one contiguous run of ones
        return false;
    out.bits = std::popcount(run);
    return true;
}

bool read_header(const Reader& r, Header& h)
{
    if (!r.has(0, k_file_header + 4) || r.u8(0) != 'B' || r.u8(1) != 'M')
        return false;
    h.data_at = r.u32(10);
    h.header_size = r.u32(k_file_header);
    const std::size_t at = k_file_header;
    if (h.header_size == 12) {
        if (!r.has(at, 12))
            return false;
        h.width = r.u16(at + 4);
        h.height = r.u16(at + 6);
        if (r.u16(at + 8) != 1)
            return false;
        h.bits = r.u16(at + 10);
        h.palette_entry = 3;
    } else if (h.header_size == 40 || h.header_size == 52 || h.header_size == 56 || h.header_size == 108 ||
               h.header_size == 124) {
        if (!r.has(at, h.header_size))
            return false;
        h.width = static_cast<std::int32_t>(r.u32(at + 4));
        h.height = static_cast<std::int32_t>(r.u32(at + 8));
        if (r.u16(at + 12) != 1)
            return false;
        h.bits = r.u16(at + 14);
        h.compression = r.u32(at + 16);
        h.colors_used = r.u32(at + 32);
    } else {
        return false;
    }
    if (h.height < 0) {
        h.top_down = true;
        h.height = -h.height;
    }
    h.palette_at = at + h.header_size;
    if (h.compression == BI_BITFIELDS) {
        if (h.header_size == 40) { // the three masks follow the header
            if (!r.has(h.palette_at, 12))
                return false;
            h.palette_at += 12;
        }
        for (int i = 0; i < 3; ++i)
            h.masks[i] = r.u32(at + 40 + 4 * i);
    }
    return true;
}

bool valid_format(const Header& h)
{
    switch (h.compression) {
    case BI_RGB: return h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32;
    case BI_RLE8: return h.bits == 8 && !h.top_down;
    case BI_RLE4: return h.bits == 4 && !h.top_down;
    case BI_BITFIELDS: return (h.bits == 16 || h.bits == 32) && h.header_size != 12;
    default: return false;
    }
}

bool read_palette(const Reader& r, const Header& h, std::vector<std::uint32_t>& palette)
{
    if (h.bits > 8)
        return true;
    std::size_t count = h.colors_used ? h.colors_used : (1u << h.bits);
    count = std::min<std::size_t>(count, 256);
    if (!r.has(h.palette_at, count * h.palette_entry))
        return false;
    palette.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = h.palette_at + i * h.palette_entry;
        palette[i] = 0xFF000000u | (r.u8(e + 2) << 16) | (r.u8(e + 1) << 8) | r.u8(e);
    }
    return true;
}

std::uint32_t lookup_color(const std::vector<std::uint32_t>& palette, unsigned index)
{
    return index < palette.size() ? palette[index] : 0xFF000000u;
}

// Bytes per stored row: the bits rounded up to whole 32-bit words.
std::size_t row_stride(const Header& h) { return ((static_cast<std::size_t>(h.width) * h.bits + 31) / 32) * 4; }

bool decode_rows(const Reader& r, const Header& h, const std::vector<std::uint32_t>& palette, Picture& pic)
{
    const std::size_t stride = row_stride(h);
    Channel ch[3];
    if (h.compression == BI_BITFIELDS) {
        for (int i = 0; i < 3; ++i)
            if (!make_channel(h.masks[i], ch[i]))
                return false;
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
            case 1: out[x] = lookup_color(palette, (r.u8(src + x / 8) >> (7 - x % 8)) & 1); break;
            case 4: out[x] = lookup_color(palette, (r.u8(src + x / 2) >> (x % 2 ? 0 : 4)) & 0xF); break;
            case 8: out[x] = lookup_color(palette, r.u8(src + x)); break;
            case 16: {
                const std::uint32_t v = r.u16(src + 2 * x);
                out[x] = 0xFF000000u | (ch[0].get(v) << 16) | (ch[1].get(v) << 8) | ch[2].get(v);
                break;
            }
            case 24:
                out[x] = 0xFF000000u | (r.u8(src + 3 * x + 2) << 16) | (r.u8(src + 3 * x + 1) << 8) | r.u8(src + 3 * x);
                break;
            case 32: {
                const std::uint32_t v = r.u32(src + 4 * x);
                out[x] = h.compression == BI_BITFIELDS
                             ? 0xFF000000u | (ch[0].get(v) << 16) | (ch[1].get(v) << 8) | ch[2].get(v)
                             : 0xFF000000u | (v & 0xFFFFFF);
                break;
            }
            }
        }
    }
    return true;
}

// RLE8 and RLE4: runs and absolute blocks of palette indices, rows from the bottom.
bool decode_rle(const Reader& r, const Header& h, const std::vector<std::uint32_t>& palette, Picture& pic)
{
    const bool four = h.compression == BI_RLE4;
    std::size_t pos = h.data_at;
    long long x = 0, y = 0; // y counts rows from the bottom
    auto put = [&](unsigned index) {
        if (x < pic.width && y < pic.height)
            pic.pixels[static_cast<std::size_t>(pic.height - 1 - y) * pic.width + x] = lookup_color(palette, index);
        ++x;
    };
    while (r.has(pos, 2)) {
        const unsigned count = r.u8(pos), value = r.u8(pos + 1);
        pos += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // delta
            if (!r.has(pos, 2))
                return false;
            x += r.u8(pos);
            y += r.u8(pos + 1);
            pos += 2;
        } else { // absolute run of `value` indices, padded to a 16-bit boundary
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (!r.has(pos, bytes))
                return false;
            for (unsigned i = 0; i < value; ++i)
                put(four ? (i % 2 ? r.u8(pos + i / 2) & 0xF : r.u8(pos + i / 2) >> 4) : r.u8(pos + i));
            pos += bytes + (bytes & 1);
        }
        if (y >= pic.height)
            return true;
    }
    return false; // ran out of data before the end mark
}

} // namespace

bool picture_size_ok(long long width, long long height)
{
    return width > 0 && height > 0 && width <= k_max_bitmap_side && height <= k_max_bitmap_side &&
           width * height <= k_max_bitmap_pixels;
}

std::optional<Picture> decode_bmp(Bytes bytes)
{
    const Reader r(bytes);
    Header h;
    if (!read_header(r, h) || !valid_format(h) || !picture_size_ok(h.width, h.height))
        return std::nullopt;
    if (h.data_at < k_file_header + h.header_size || h.data_at >= r.size())
        return std::nullopt;
    std::vector<std::uint32_t> palette;
    if (!read_palette(r, h, palette))
        return std::nullopt;
    Picture pic;
    pic.width = static_cast<int>(h.width);
    pic.height = static_cast<int>(h.height);
    // Uncompressed data is checked against the file before this allocation; RLE is bounded by the size limit.
    if (h.compression != BI_RLE8 && h.compression != BI_RLE4 &&
        !r.has(h.data_at, row_stride(h) * (pic.height - 1) + (static_cast<std::size_t>(h.width) * h.bits + 7) / 8))
        return std::nullopt;
    pic.pixels.assign(static_cast<std::size_t>(pic.width) * pic.height, 0xFF000000u);
    const bool ok = (h.compression == BI_RLE8 || h.compression == BI_RLE4) ? decode_rle(r, h, palette, pic)
                                                                           : decode_rows(r, h, palette, pic);
    if (!ok)
        return std::nullopt;
    return pic;
}

} // namespace vq::gdi
