// Writes the decoder corpus into a folder: valid BMP files of every header (Windows, OS/2 1.x and
// 2.x), depth and compression, PNG and JPEG files, broken files (truncated, inconsistent, absurdly
// large) made from them, and BMP files of kinds the decoder refuses (embedded JPEG or PNG, 64 bits);
// and into a second folder large pictures in about the fewest bytes each format allows.
// Usage: gdi_corpus CORPUS_DIR DENSE_DIR
#include "corpus_pattern.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using namespace vq::corpus;

namespace {

// The folder that save(), write_png() and write_jpeg() put their files in. main() sets it to
// CORPUS_DIR and switches it to DENSE_DIR for the last three pictures, so the order of calls there
// decides where a file lands.
std::string g_dir;
// Counts files that could not be written. A failure does not stop the run; main() turns a count
// above zero into exit code 1.
int g_failures = 0;

// Writes the whole vector as one file, replacing an older one. An empty vector is no failure: zero
// bytes written equals its size, which is how bad_empty.bmp comes out as a file of no bytes.
void save(const std::string& name, const Bytes& bytes)
{
    const std::string path = g_dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "gdi_corpus: cannot write %s\n", path.c_str());
        ++g_failures;
    }
    if (f)
        std::fclose(f);
}

// Returns an empty vector when the file cannot be opened; main() catches that with its test for at
// least 64 bytes.
Bytes load(const std::string& path)
{
    Bytes out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    return out;
}

// Appends the low 16 bits, low byte first, as BMP fields are stored: 0x1234 becomes 34 12.
void put16(Bytes& b, unsigned v) { b.insert(b.end(), { std::uint8_t(v), std::uint8_t(v >> 8) }); }
void put32(Bytes& b, std::uint32_t v)
{
    b.insert(b.end(), { std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24) });
}
// Overwrites four bytes in place, low byte first, without growing the vector, so at + 4 must not
// exceed its size. It patches header fields of files already built.
void set32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

// ---- BMP -----------------------------------------------------------------------------------

// The compression field's values; RLE24 and HUFFMAN are OS/2 2.x's, JPEG and PNG the Windows headers'.
enum Compression : std::uint32_t {
    RGB = 0,
    RLE8 = 1,
    RLE4 = 2,
    // Values 3 and 4 each have two names, so the number alone does not tell the kind: the header
    // size has to be looked at too, as is_rle() does.
    BITFIELDS = 3,
    HUFFMAN = 3,
    RLE24 = 4,
    JPEG = 4,
    PNG = 5,
};

bool is_rle(std::uint32_t compression, int header)
{
    // Value 4 means run lengths only under an OS/2 2.x header; under the Windows headers the same
    // number is JPEG.
    return compression == RLE8 || compression == RLE4 || (compression == RLE24 && (header == 16 || header == 64));
}

// The fields' order matters: layout() in main() and the RLE8 pictures fill this struct by
// position, so a field added or moved before `masks` changes what they set.
struct BmpSpec {
    int header = 40; // 12: OS/2 1.x; 16 and 64: OS/2 2.x; 40, 108, 124: Windows
    int bits = 24;
    std::uint32_t compression = RGB;
    bool top_down = false;
    int colors = 0; // palette entries (paletted pictures)
    std::uint32_t masks[3] = { 0, 0, 0 };
    bool busy_runs = false; // RLE of a picture whose every pixel changes (absolute runs)
};

// Packs a 0xRRGGBB colour into a pixel, masks in the order red, green, blue. Each mask must be one
// unbroken group of at most 8 ones, since a channel is cut to the mask's width by shifting right
// by 8 - bits. With 0xF800 the shift is 11 and the width 5, so red 0xFF becomes 31 << 11 = 0xF800.
std::uint32_t pack_bitfields(std::uint32_t rgb, const std::uint32_t (&masks)[3])
{
    std::uint32_t v = 0;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t channel = (rgb >> (16 - 8 * c)) & 0xFF;
        std::uint32_t m = masks[c];
        int shift = 0, bits = 0;
        // The test of m itself ends the loop for a zero mask, which would otherwise shift forever;
        // such a channel then adds nothing to the pixel.
        while (m && !(m & 1)) {
            m >>= 1;
            ++shift;
        }
        while (m & 1) {
            m >>= 1;
            ++bits;
        }
        v |= (channel >> (8 - bits)) << shift;
    }
    return v;
}

// One row of RLE8, RLE4 or RLE24: runs of equal values, absolute blocks of changing ones (three at
// least; shorter ones as runs of one), then an end of line. Values are palette indices, or 0xRRGGBB
// colours for RLE24.
void rle_row(Bytes& out, const std::vector<std::uint32_t>& values, std::uint32_t compression)
{
    // Output for the RLE8 row 1 2 3 3: the lone 1 and 2 are too few for an absolute block and
    // become 01 01 01 02, the pair becomes 02 03, and 00 00 ends the line.
    const bool four = compression == RLE4, direct = compression == RLE24;
    // A run's value; for RLE4 the byte's two nibbles alternate, the second unused by a run of one.
    auto put_run = [&](int count, std::uint32_t v) {
        out.push_back(std::uint8_t(count));
        if (direct)
            out.insert(out.end(), { std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16) });
        else
            out.push_back(std::uint8_t(four ? (v << 4) | (count > 1 ? v : 0) : v));
    };
    const int w = static_cast<int>(values.size());
    int i = 0;
    while (i < w) {
        // A run's count is one byte, so a longer run is split at 255 and goes on in the next pass
        // of the outer loop.
        int run = 1;
        while (i + run < w && values[i + run] == values[i] && run < 255)
            ++run;
        if (run >= 2) {
            put_run(run, values[i]);
            i += run;
            continue;
        }
        // Collects changing values up to the next equal pair, which is left for the following pass
        // to write as a run. The test i + n + 1 >= w lets the row's last value join the block
        // without reading past the end. The row 1 2 3 4 gives n = 4.
        int n = 1;
        while (i + n < w && n < 255 && (i + n + 1 >= w || values[i + n] != values[i + n + 1]))
            ++n;
        // After a zero byte the counts 0, 1 and 2 mean end of line, end of bitmap and delta, so an
        // absolute block cannot be shorter than three values.
        if (n < 3) {
            for (int k = 0; k < n; ++k)
                put_run(1, values[i + k]);
        } else {
            out.push_back(0);
            out.push_back(std::uint8_t(n));
            Bytes data;
            // RLE4 puts two values in a byte, the even one in the high nibble: 1 2 3 4 is stored
            // as 12 34. An odd k always finds the byte its predecessor pushed.
            for (int k = 0; k < n; ++k) {
                const std::uint32_t v = values[i + k];
                if (direct)
                    data.insert(data.end(), { std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16) });
                else if (!four)
                    data.push_back(std::uint8_t(v));
                else if (k % 2 == 0)
                    data.push_back(std::uint8_t(v << 4));
                else
                    data.back() |= std::uint8_t(v);
            }
            // Absolute blocks are padded to an even number of bytes: three RLE24 pixels take 9
            // bytes and get one more, five RLE4 pixels take 3 and get one more.
            if (data.size() % 2)
                data.push_back(0);
            out.insert(out.end(), data.begin(), data.end());
        }
        i += n;
    }
    out.insert(out.end(), { 0, 0 });
}

// Builds only the pixel part of the file, run-length coded or as plain rows. `colors` must fit the
// depth, because the indices are put in place without being masked to the pixel's width.
Bytes pixel_data(const BmpSpec& s, int w, int h)
{
    Bytes data;
    if (is_rle(s.compression, s.header)) {
        for (int row = 0; row < h; ++row) {
            // RLE rows are written bottom row first whatever top_down says, as the coding has no
            // top-down form.
            const int y = h - 1 - row;
            std::vector<std::uint32_t> values(w);
            for (int x = 0; x < w; ++x) {
                if (s.compression == RLE24)
                    values[x] = s.busy_runs ? direct_color(x, y) : run_color(x, y);
                else
                    values[x] = std::uint32_t(s.busy_runs ? index_at(x, y, s.colors) : run_index_at(x, y, s.colors));
            }
            rle_row(data, values, s.compression);
        }
        // End of bitmap, after the end of line that rle_row() wrote for the last row.
        data.insert(data.end(), { 0, 1 });
        return data;
    }
    // Rows are rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, so (120 + 31) /
    // 32 = 4 units, or 16 bytes, the last one padding.
    const std::size_t stride = ((static_cast<std::size_t>(w) * s.bits + 31) / 32) * 4;
    for (int row = 0; row < h; ++row) {
        const int y = s.top_down ? row : h - 1 - row;
        // The line starts as zeros because the depths below 8 OR their pixels into shared bytes,
        // and because the padding stays as it is here.
        Bytes line(stride, 0);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = direct_color(x, y);
            switch (s.bits) {
            case 1:
                // The leftmost pixel takes the highest bits of a byte, here and in the 2- and
                // 4-bit cases: at 2 bits, pixels 0 to 3 are shifted by 6, 4, 2 and 0.
                line[x / 8] |= std::uint8_t(index_at(x, y, s.colors) << (7 - x % 8));
                break;
            case 2:
                line[x / 4] |= std::uint8_t(index_at(x, y, s.colors) << (6 - 2 * (x % 4)));
                break;
            case 4:
                line[x / 2] |= std::uint8_t(index_at(x, y, s.colors) << (x % 2 ? 0 : 4));
                break;
            case 8:
                line[x] = std::uint8_t(index_at(x, y, s.colors));
                break;
            case 16: {
                // Without masks of its own a 16-bit pixel is 5-5-5 with the top bit unused, so
                // white is 0x7FFF.
                const std::uint32_t v = s.compression == BITFIELDS ? pack_bitfields(c, s.masks)
                                                                   : pack_bitfields(c, { 0x7C00, 0x03E0, 0x001F });
                line[2 * x] = std::uint8_t(v);
                line[2 * x + 1] = std::uint8_t(v >> 8);
                break;
            }
            case 24:
                // Blue comes first in the file, so the low byte of 0xRRGGBB is written first.
                line[3 * x] = std::uint8_t(c);
                line[3 * x + 1] = std::uint8_t(c >> 8);
                line[3 * x + 2] = std::uint8_t(c >> 16);
                break;
            case 32: {
                const std::uint32_t v = s.compression == BITFIELDS ? pack_bitfields(c, s.masks) : c;
                for (int k = 0; k < 4; ++k)
                    line[4 * x + k] = std::uint8_t(v >> (8 * k));
                break;
            }
            case 64: // blue, green, red and alpha as 16-bit fixed point with 13 fraction bits
                for (int k = 0; k < 4; ++k) {
                    // 8192 stands for 1.0: a channel of 255 gives 8192, one of 128 gives 128 *
                    // 8192 / 255 = 4112, and alpha is always 1.0.
                    const std::uint32_t v = k == 3 ? 8192 : ((c >> (8 * k)) & 0xFF) * 8192 / 255;
                    line[8 * x + 2 * k] = std::uint8_t(v);
                    line[8 * x + 2 * k + 1] = std::uint8_t(v >> 8);
                }
                break;
            }
        }
        data.insert(data.end(), line.begin(), line.end());
    }
    return data;
}

Bytes make_bmp(const BmpSpec& s, int w = k_width, int h = k_height)
{
    // The pixels are made first because the longer headers record their size and the file header
    // needs the total.
    const Bytes data = pixel_data(s, w, h);
    Bytes info;
    // This header has 16-bit sizes and no fields for compression or colour count, so it suits only
    // uncompressed pictures with a full palette or none.
    if (s.header == 12) {
        put32(info, 12);
        put16(info, w);
        put16(info, h);
        put16(info, 1);
        put16(info, s.bits);
    } else if (s.header == 16) { // OS/2 2.x cut after its depth: the rest is taken as zero
        // Here too a compression or a short palette set in the spec would not reach the file, as
        // the header ends before those fields.
        put32(info, 16);
        put32(info, std::uint32_t(w));
        put32(info, std::uint32_t(h));
        put16(info, 1);
        put16(info, s.bits);
    } else {
        put32(info, s.header);
        put32(info, std::uint32_t(w));
        // A negative height marks a top-down picture: -4 is stored as 0xFFFFFFFC. It has to agree
        // with the row order pixel_data() chose from the same flag.
        put32(info, std::uint32_t(s.top_down ? -h : h));
        put16(info, 1);
        put16(info, s.bits);
        put32(info, s.compression);
        put32(info, std::uint32_t(data.size()));
        put32(info, 2835);
        put32(info, 2835);
        // Zero stands for a full palette, so 256 colours at 8 bits are written as 0 but 5 colours
        // as 5. Testing s.colors first also keeps 1 << s.bits from being evaluated at depths of 32
        // and 64, where the shift would be undefined.
        put32(info, s.colors && s.colors != (1 << s.bits) ? s.colors : 0);
        put32(info, 0);
        if (s.header == 64) {
            // The fields so far make 40 bytes, and 24 more reach the 64 the size field promises.
            // HUFFMAN has the same value as BITFIELDS, but this branch comes first, so no masks
            // are written for it.
            info.resize(info.size() + 24, 0); // OS/2 2.x: units, rendering, colour encoding: all defaults
        } else if (s.header >= 108) {
            // Three masks, the alpha mask, the colour space and 48 zero bytes take the 40 bytes to
            // 108; 16 more make 124.
            for (std::uint32_t m : s.masks)
                put32(info, m);
            put32(info, 0);                        // alpha mask
            put32(info, 0x73524742);               // 'sRGB'
            info.resize(info.size() + 36 + 12, 0); // end points, gamma
            if (s.header == 124)
                info.resize(info.size() + 16, 0); // intent, profile, reserved
        } else if (s.compression == BITFIELDS) {
            // With a 40-byte header the masks follow the header instead of belonging to it: the
            // size field stays 40, while the pixel offset below counts their 12 bytes because they
            // are part of `info`.
            for (std::uint32_t m : s.masks)
                put32(info, m);
        }
    }
    Bytes palette;
    for (int i = 0; i < s.colors; ++i) {
        const std::uint32_t c = palette_color(i);
        palette.insert(palette.end(), { std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16) });
        // Palette entries are blue, green, red, with a fourth byte in every header except the
        // 12-byte one.
        if (s.header != 12)
            palette.push_back(0);
    }
    Bytes file { 'B', 'M' };
    // The pixels start right after the 14-byte file header, the info header with any masks, and
    // the palette.
    const std::uint32_t offset = 14 + std::uint32_t(info.size() + palette.size());
    put32(file, offset + std::uint32_t(data.size()));
    put32(file, 0);
    put32(file, offset);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), palette.begin(), palette.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// A 6 x 4 RLE8 picture that uses a delta and leaves the top row unset.
Bytes make_rle8_delta()
{
    // make_bmp() supplies the headers and a four-colour palette; the pixels it made are cut off
    // and replaced, and the file size is set again.
    BmpSpec s { 40, 8, RLE8 };
    s.colors = 4;
    Bytes file = make_bmp(s, 6, 4);
    // Two bytes of the offset field are enough, the offset being 14 + 40 + 4 * 4 = 70.
    const std::size_t data_at = file[10] | (file[11] << 8);
    file.resize(data_at);
    // Two pixels of index 1 on the bottom row, then a delta of 2 right and 1 up to column 4 of the
    // second row, two pixels of index 2, end of line, six pixels of index 3 on the third row, end
    // of bitmap. The fourth row is never reached.
    const Bytes data { 2, 1, 0, 2, 2, 1, 2, 2, 0, 0, 6, 3, 0, 1 };
    file.insert(file.end(), data.begin(), data.end());
    set32(file, 2, std::uint32_t(file.size()));
    return file;
}

// A BMP file whose pixel data is a whole JPEG or PNG file, as Windows headers allow for printers.
Bytes make_embedded(const Bytes& picture, std::uint32_t compression)
{
    Bytes file { 'B', 'M' };
    put32(file, 14 + 40 + std::uint32_t(picture.size()));
    put32(file, 0);
    put32(file, 14 + 40);
    put32(file, 40);
    put32(file, k_width);
    put32(file, k_height);
    put16(file, 1);
    put16(file, 0); // the depth is the embedded picture's
    put32(file, compression);
    put32(file, std::uint32_t(picture.size()));
    // Horizontal and vertical resolution, then zero for the colours used and the colours that
    // matter.
    for (int i = 0; i < 4; ++i)
        put32(file, i < 2 ? 2835 : 0);
    file.insert(file.end(), picture.begin(), picture.end());
    return file;
}

// ---- PNG and JPEG --------------------------------------------------------------------------

std::uint32_t crc32(const std::uint8_t* p, std::size_t n)
{
    // The bitwise form of the CRC that PNG chunks carry. 0u - (c & 1) is all ones when the low bit
    // is set and zero otherwise, so the polynomial is applied only for a set bit, without a
    // branch.
    std::uint32_t c = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// A PNG of the corpus pattern, or a black one (`black`) in about the fewest bytes PNG allows:
// rows of zeros, unfiltered, at deflate's best.
void write_png(const std::string& name, int color_type, int depth, bool interlace, int w = k_width, int h = k_height,
               bool black = false)
{
    const std::string path = g_dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports an error by jumping back to this setjmp, which
    // then returns non-zero; the picture is counted as failed and the run goes on.
    if (!f || setjmp(png_jmpbuf(png))) {
        ++g_failures;
        return;
    }
    png_init_io(png, f);
    if (black) {
        png_set_compression_level(png, 9);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_IHDR(png, info, w, h, depth, color_type, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(16);
    if (color_type == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t c = palette_color(i);
            palette[i] = png_color { png_byte(c >> 16), png_byte(c >> 8), png_byte(c) };
        }
        png_set_PLTE(png, info, palette.data(), 16);
    }
    png_write_info(png, info);
    // Transformations such as this one have to be set after png_write_info() and before the first
    // row.
    if (depth == 16)
        png_set_swap(png); // rows below are little-endian 16-bit samples
    const int channels = color_type == PNG_COLOR_TYPE_RGB ? 3 : color_type == PNG_COLOR_TYPE_RGBA ? 4 : 1;
    // Depths below 8 would give 0 bytes per sample, so only 8 and 16 work here.
    const int bytes = depth / 8;
    // The rows start as zeros, which already is the black picture; the loop that fills them is
    // skipped for it.
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(std::size_t(w) * channels * bytes));
    for (int y = 0; y < h && !black; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = direct_color(x, y);
            png_byte v[4] = { png_byte(c >> 16), png_byte(c >> 8), png_byte(c), alpha_at(x, y) };
            if (color_type == PNG_COLOR_TYPE_GRAY)
                v[0] = png_byte(c >> 8);
            if (color_type == PNG_COLOR_TYPE_PALETTE)
                v[0] = png_byte(index_at(x, y, 16));
            // A 16-bit sample gets the 8-bit value in both bytes: 0xAB becomes 0xABAB, which is
            // the value times 257 and maps 255 exactly to 65535.
            for (int k = 0; k < channels; ++k)
                for (int b = 0; b < bytes; ++b)
                    rows[y][(x * channels + k) * bytes + b] = v[k];
        }
    // png_write_image() wants all rows at once, since an interlaced picture goes over them in
    // several passes. The pointers refer into `rows`, which must not change until it returns.
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// A JPEG of w x h pixels of `color` (grey pictures take its green): baseline at quality 95, or
// progressive with Huffman tables made for the picture.
void write_jpeg(const std::string& name, int w, int h, bool gray, bool progressive,
                const std::function<std::uint32_t(int, int)>& color)
{
    const std::string path = g_dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        ++g_failures;
        return;
    }
    jpeg_compress_struct c {};
    jpeg_error_mgr err {};
    // libjpeg's standard error handler prints a message and ends the process, so unlike a failed
    // open, an error in the calls below never reaches g_failures.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = gray ? 1 : 3;
    c.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, which must be set before this call; quality
    // and progression change those defaults and so come after it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive) {
        c.optimize_coding = TRUE;
        jpeg_simple_progression(&c);
    }
    jpeg_start_compress(&c, TRUE);
    // Sized for three samples per pixel; a grey picture uses only the first w.
    std::vector<JSAMPLE> row(std::size_t(w) * 3);
    // jpeg_write_scanlines() advances next_scanline, which ends the loop and also gives the row to
    // draw.
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t px = color(x, y);
            if (gray) {
                row[x] = JSAMPLE(px >> 8);
            } else {
                row[3 * x] = JSAMPLE(px >> 16);
                row[3 * x + 1] = JSAMPLE(px >> 8);
                row[3 * x + 2] = JSAMPLE(px);
            }
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

// Takes its own copy, so one good file can be the source of many broken ones. A `keep` beyond the
// end leaves the file whole instead of padding it.
Bytes cut(Bytes b, std::size_t keep)
{
    b.resize(std::min(keep, b.size()));
    return b;
}

Bytes with(Bytes b, const std::function<void(Bytes&)>& change)
{
    change(b);
    return b;
}


// The PNG file with the size in its header changed (and the header's checksum made to match).
Bytes png_sized(Bytes b, std::uint32_t width, std::uint32_t height)
{
    // After the 8-byte signature and the chunk's length and type, width is at 16 and height at 20,
    // both high byte first.
    for (int i = 0; i < 4; ++i) {
        b[16 + i] = std::uint8_t(width >> (24 - 8 * i));
        b[20 + i] = std::uint8_t(height >> (24 - 8 * i));
    }
    // The checksum covers the 4 bytes of the chunk type and its 13 bytes of data, 17 from offset
    // 12, and is stored right behind them at 29. Without the update a decoder would reject the
    // file for its checksum before looking at the size.
    const std::uint32_t crc = crc32(b.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        b[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
    return b;
}

// The JPEG file with the size in its frame header changed.
Bytes jpeg_sized(Bytes b, unsigned width, unsigned height)
{
    // Looks for the baseline frame marker FF C0. Height and then width follow its two marker
    // bytes, the two-byte length and the precision byte, high byte first. A progressive file has
    // another marker and would come back unchanged.
    for (std::size_t i = 2; i + 8 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            b[i + 5] = std::uint8_t(height >> 8);
            b[i + 6] = std::uint8_t(height);
            b[i + 7] = std::uint8_t(width >> 8);
            b[i + 8] = std::uint8_t(width);
            break;
        }
    return b;
}

// An RLE8 picture of 4096 x 4096 in about a kilobyte: a few rows of runs, the rest left unset.
Bytes make_rle8_more_than_it_holds()
{
    // The 1 x 1 picture only provides headers and a palette; offsets 18 and 22 are the width and
    // height in the info header.
    BmpSpec s { 40, 8, RLE8 };
    s.colors = 2;
    Bytes file = make_bmp(s, 1, 1);
    set32(file, 18, 4096);
    set32(file, 22, 4096);
    const std::size_t data_at = file[10] | (file[11] << 8);
    file.resize(data_at);
    // Each row is one run of 255 pixels and an end of line. The file is 62 + 240 * 4 + 2 = 1024
    // bytes and sets 61200 of its 16777216 pixels.
    for (int row = 0; row < 240; ++row)
        file.insert(file.end(), { 255, 1, 0, 0 });
    file.insert(file.end(), { 0, 1 });
    set32(file, 2, std::uint32_t(file.size()));
    return file;
}
} // namespace

// Both folders must already exist, as opening a file does not create them. Returns 2 for wrong
// usage, and 1 if a file could not be written or the PNG and JPEG files could not be read back.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gdi_corpus CORPUS_DIR DENSE_DIR\n");
        return 2;
    }
    g_dir = argv[1];

    // Valid BMP files: every header, depth and compression.
    const std::uint32_t rgb565[3] = { 0xF800, 0x07E0, 0x001F };
    // Red is in the top byte and the lowest byte is unused, unlike plain 32-bit pixels, so a
    // decoder that ignores the masks shows wrong colours.
    const std::uint32_t xbgr[3] = { 0xFF000000, 0x00FF0000, 0x0000FF00 };
    // `colors` comes before `top_down` here but after it in BmpSpec; the initialiser puts them in
    // the struct's order.
    auto layout = [](int header, int bits, std::uint32_t compression, int colors, bool top_down = false) {
        BmpSpec s { header, bits, compression, top_down, colors };
        return s;
    };
    auto with_masks = [](BmpSpec s, const std::uint32_t(&m)[3]) {
        std::copy(m, m + 3, s.masks);
        return s;
    };
    save("core_1.bmp", make_bmp(layout(12, 1, RGB, 2)));
    save("core_2.bmp", make_bmp(layout(12, 2, RGB, 4)));
    save("core_4.bmp", make_bmp(layout(12, 4, RGB, 16)));
    save("core_8.bmp", make_bmp(layout(12, 8, RGB, 256)));
    save("core_24.bmp", make_bmp(layout(12, 24, RGB, 0)));
    save("v3_1.bmp", make_bmp(layout(40, 1, RGB, 2)));
    save("v3_2.bmp", make_bmp(layout(40, 2, RGB, 4)));
    save("v3_2_short_palette.bmp", make_bmp(layout(40, 2, RGB, 3)));
    save("v3_4.bmp", make_bmp(layout(40, 4, RGB, 16)));
    save("v3_8.bmp", make_bmp(layout(40, 8, RGB, 256)));
    save("v3_8_short_palette.bmp", make_bmp(layout(40, 8, RGB, 5)));
    save("v3_8_top_down.bmp", make_bmp(layout(40, 8, RGB, 256, true)));
    save("v3_16.bmp", make_bmp(layout(40, 16, RGB, 0)));
    save("v3_16_565.bmp", make_bmp(with_masks(layout(40, 16, BITFIELDS, 0), rgb565)));
    save("v3_24.bmp", make_bmp(layout(40, 24, RGB, 0)));
    save("v3_24_top_down.bmp", make_bmp(layout(40, 24, RGB, 0, true)));
    save("v3_32.bmp", make_bmp(layout(40, 32, RGB, 0)));
    save("v3_32_bitfields.bmp", make_bmp(with_masks(layout(40, 32, BITFIELDS, 0), xbgr)));
    save("v3_rle8.bmp", make_bmp(layout(40, 8, RLE8, 7)));
    save("v3_rle4.bmp", make_bmp(layout(40, 4, RLE4, 11)));
    BmpSpec busy8 = layout(40, 8, RLE8, 7), busy4 = layout(40, 4, RLE4, 11);
    busy8.busy_runs = busy4.busy_runs = true;
    save("v3_rle8_absolute.bmp", make_bmp(busy8));
    save("v3_rle4_absolute.bmp", make_bmp(busy4));
    save("v3_rle8_delta.bmp", make_rle8_delta());
    save("v4_24.bmp", make_bmp(layout(108, 24, RGB, 0)));
    save("v4_16_565.bmp", make_bmp(with_masks(layout(108, 16, BITFIELDS, 0), rgb565)));
    save("v5_32_bitfields.bmp", make_bmp(with_masks(layout(124, 32, BITFIELDS, 0), xbgr)));
    save("v5_8.bmp", make_bmp(layout(124, 8, RGB, 256)));
    save("os2_1.bmp", make_bmp(layout(64, 1, RGB, 2)));
    save("os2_2.bmp", make_bmp(layout(64, 2, RGB, 4)));
    save("os2_4.bmp", make_bmp(layout(64, 4, RGB, 16)));
    save("os2_8.bmp", make_bmp(layout(64, 8, RGB, 256)));
    save("os2_24.bmp", make_bmp(layout(64, 24, RGB, 0)));
    save("os2_short_8.bmp", make_bmp(layout(16, 8, RGB, 256)));
    save("os2_short_24.bmp", make_bmp(layout(16, 24, RGB, 0)));
    save("os2_rle8.bmp", make_bmp(layout(64, 8, RLE8, 7)));
    save("os2_rle4.bmp", make_bmp(layout(64, 4, RLE4, 11)));
    save("os2_rle24.bmp", make_bmp(layout(64, 24, RLE24, 0)));
    BmpSpec busy24 = layout(64, 24, RLE24, 0);
    busy24.busy_runs = true;
    save("os2_rle24_absolute.bmp", make_bmp(busy24));

    // Broken BMP files.
    const Bytes good24 = make_bmp(layout(40, 24, RGB, 0));
    const Bytes good8 = make_bmp(layout(40, 8, RGB, 256));
    const Bytes rle8 = make_bmp(layout(40, 8, RLE8, 7));
    save("bad_empty.bmp", {});
    save("bad_short_header.bmp", cut(good24, 20));
    save("bad_magic.bmp", with(good24, [](Bytes& b) { b[0] = 'X'; }));
    save("bad_header_size.bmp", with(good24, [](Bytes& b) { set32(b, 14, 99); }));
    save("bad_planes.bmp", with(good24, [](Bytes& b) { b[26] = 2; }));
    save("bad_bits.bmp", with(good24, [](Bytes& b) { b[28] = 7; }));
    save("bad_width_zero.bmp", with(good24, [](Bytes& b) { set32(b, 18, 0); }));
    save("bad_height_zero.bmp", with(good24, [](Bytes& b) { set32(b, 22, 0); }));
    // Read as a signed number this is -16.
    save("bad_width_negative.bmp", with(good24, [](Bytes& b) { set32(b, 18, 0xFFFFFFF0); }));
    // The lowest 32-bit integer, which has no positive counterpart: negating it to get the row
    // count overflows.
    save("bad_height_min.bmp", with(good24, [](Bytes& b) { set32(b, 22, 0x80000000); }));
    // 100000 x 100000 pixels of 3 bytes are 30000000000 bytes, more than 32 bits can count.
    save("bad_absurd_size.bmp", with(good24, [](Bytes& b) {
             set32(b, 18, 100000);
             set32(b, 22, 100000);
         }));
    // A plausible size, but it calls for 48000000 bytes of pixels that the file does not have.
    save("bad_large_truncated.bmp", with(good24, [](Bytes& b) {
             set32(b, 18, 4000);
             set32(b, 22, 4000);
         }));
    save("bad_truncated_rows.bmp", cut(good24, good24.size() - 40));
    // Of the 256 palette entries, 300 bytes leave 75, and no pixels at all.
    save("bad_truncated_palette.bmp", cut(good8, 14 + 40 + 300));
    save("bad_offset_beyond.bmp", with(good24, [](Bytes& b) { set32(b, 10, 0x7FFFFFFF); }));
    save("bad_offset_zero.bmp", with(good24, [](Bytes& b) { set32(b, 10, 0); }));
    save("bad_rle_wrong_depth.bmp", with(good24, [](Bytes& b) { set32(b, 30, RLE8); }));
    save("bad_rle_top_down.bmp", with(rle8, [](Bytes& b) { set32(b, 22, std::uint32_t(-k_height)); }));
    save("bad_rle_truncated.bmp", cut(rle8, rle8.size() - 12));
    // Keeps the headers and the 7 palette entries of 4 bytes, then adds an absolute block that
    // announces 200 pixels and brings two.
    save("bad_rle_absolute_past_end.bmp", with(cut(rle8, 14 + 40 + 28), [](Bytes& b) {
             b.insert(b.end(), { 0, 200, 1, 2 });
         }));
    // The first mask sits at 54, right after the 40-byte header. Its new value has two separate
    // groups of ones.
    save("bad_bitfields_gappy_mask.bmp",
         with(make_bmp(with_masks(layout(40, 32, BITFIELDS, 0), xbgr)), [](Bytes& b) { set32(b, 54, 0xF0F00000); }));
    save("bad_bitfields_on_8_bits.bmp", with(good8, [](Bytes& b) { set32(b, 30, BITFIELDS); }));
    save("bad_compression_unknown.bmp", with(good24, [](Bytes& b) { set32(b, 30, 9); }));
    const Bytes rle24 = make_bmp(layout(64, 24, RLE24, 0));
    save("bad_rle24_truncated.bmp", cut(rle24, rle24.size() - 12));
    save("bad_rle24_wrong_depth.bmp", with(make_bmp(layout(64, 8, RGB, 256)), [](Bytes& b) { set32(b, 30, RLE24); }));
    save("bad_rle8_more_than_it_holds.bmp", make_rle8_more_than_it_holds());
    // A run of three pixels whose colour has only two of its three bytes, directly after the
    // headers.
    save("bad_rle24_run_cut.bmp", with(cut(rle24, 14 + 64), [](Bytes& b) { b.insert(b.end(), { 3, 0x10, 0x20 }); }));

    // Kinds of BMP file the decoder refuses on purpose.
    save("bad_64_bits.bmp", make_bmp(layout(40, 64, RGB, 0)));
    // Only the compression field says Huffman; the pixels are plain 1-bit rows.
    save("bad_os2_huffman.bmp", make_bmp(layout(64, 1, HUFFMAN, 2)));

    // PNG and JPEG files, valid and broken.
    write_png("png_rgb.png", PNG_COLOR_TYPE_RGB, 8, false);
    write_png("png_rgba.png", PNG_COLOR_TYPE_RGBA, 8, false);
    write_png("png_palette.png", PNG_COLOR_TYPE_PALETTE, 8, false);
    write_png("png_gray.png", PNG_COLOR_TYPE_GRAY, 8, false);
    write_png("png_rgb16.png", PNG_COLOR_TYPE_RGB, 16, false);
    write_png("png_interlaced.png", PNG_COLOR_TYPE_RGB, 8, true);
    write_jpeg("jpeg_rgb.jpg", 16, 16, false, false, smooth_color);
    write_jpeg("jpeg_gray.jpg", 16, 16, true, false, smooth_color);
    // Read back from disk, so both files must have been written into the same g_dir before this
    // point.
    const Bytes png = load(g_dir + "/png_rgb.png");
    const Bytes jpeg = load(g_dir + "/jpeg_rgb.jpg");
    if (png.size() < 64 || jpeg.size() < 64) {
        std::fprintf(stderr, "gdi_corpus: PNG or JPEG output missing\n");
        return 1;
    }
    save("bad_png_signature_only.png", cut(png, 8));
    save("bad_png_truncated.png", cut(png, png.size() / 2));
    // The last 12 bytes are the IEND chunk and the 4 before it a checksum, so this byte is in the
    // picture data, which then no longer matches its checksum.
    save("bad_png_crc.png", with(png, [](Bytes& b) { b[b.size() - 20] ^= 0x55; }));
    save("bad_png_absurd_size.png", png_sized(png, 100000, 100000));
    // Larger than the picture can be, not than a bitmap may be: its few bytes cannot hold 4096 x 4096.
    save("bad_png_more_than_it_holds.png", png_sized(png, 4096, 4096));
    save("bad_embedded_jpeg.bmp", make_embedded(jpeg, JPEG));
    save("bad_embedded_png.bmp", make_embedded(png, PNG));
    save("bad_jpeg_soi_only.jpg", cut(jpeg, 3));
    save("bad_jpeg_truncated.jpg", cut(jpeg, jpeg.size() / 2));
    // The frame header holds sizes in 16 bits, so 65000 still fits; the picture would have
    // 4225000000 pixels.
    save("bad_jpeg_absurd_size.jpg", jpeg_sized(jpeg, 65000, 65000));
    save("bad_jpeg_more_than_it_holds.jpg", jpeg_sized(jpeg, 4096, 4096));
    save("bad_unknown_format.bin", Bytes { 'G', 'I', 'F', '8', '9', 'a', 0, 0 });

    // Pictures of as many pixels as about the fewest bytes of each format hold, apart from the
    // corpus (whose files the fuzz targets start from, and decode again and again).
    g_dir = argv[2];
    BmpSpec flat8 = layout(40, 8, RLE8, 1); // one colour: runs of 255 pixels, as few bytes as RLE takes
    save("rle8_flat.bmp", make_bmp(flat8, 4096, 64));
    write_png("png_flat.png", PNG_COLOR_TYPE_GRAY, 8, false, 4096, 4096, true);
    // JPEG subtracts 128 from each sample before its transform, so a grey of 0x80 makes every
    // coefficient zero.
    write_jpeg("jpeg_flat.jpg", 4096, 4096, true, true, [](int, int) { return 0x808080u; });
    return g_failures ? 1 : 0;
}
