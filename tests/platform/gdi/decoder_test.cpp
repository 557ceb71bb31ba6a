// The picture decoders against the corpus the repository ships (made by tools/gdi_corpus): every
// valid file decodes to its reference picture, every broken one to nothing.
#include "corpus_pattern.h"
#include "gdi/picture.h"

#include <gtest/gtest.h>

#include <cstdio> // jpeglib.h needs FILE first
#include <jpeglib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;
using namespace vq::corpus;

namespace {

// The folder is found from the path of this source file as the compiler saw it, so the tests read
// the corpus from the source tree whatever directory they run in.
fs::path corpus_dir() { return fs::path(__FILE__).parent_path() / "corpus"; }

// A path that cannot be opened gives an empty vector rather than an error, because an iterator
// over a failed stream equals the end iterator at once. Tests that need the file therefore check
// for empty bytes first.
std::vector<std::uint8_t> read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Gives the colour a 16-bit file can still hold, so that its decoded pixels can be compared with
// no tolerance.
std::uint32_t quantise(std::uint32_t rgb, int rbits, int gbits, int bbits)
{
    // The top bits of the channel are kept and stretched back to 0..255, rounding down. With 5
    // bits, 200 becomes 25, and 25 * 255 / 31 gives 205; 255 becomes 31 and returns as 255. The
    // decoder has to round the same way, as the 16-bit files are compared exactly.
    auto q = [](std::uint32_t c, int bits) { return (c >> (8 - bits)) * 255 / ((1u << bits) - 1); };
    return (q((rgb >> 16) & 0xFF, rbits) << 16) | (q((rgb >> 8) & 0xFF, gbits) << 8) | q(rgb & 0xFF, bbits);
}

std::uint32_t gray(std::uint32_t g) { return (g << 16) | (g << 8) | g; }

using Reference = std::function<std::uint32_t(int x, int y)>;

// One valid file and what it must decode to. The reference is asked for a pixel by x from the left
// and y from the top, whichever way the file stores its rows.
struct Valid {
    const char* file;
    int width, height;
    Reference expected; // 0x00RRGGBB
    // The largest difference allowed in a single colour channel; zero demands an exact match.
    int tolerance = 0;
    // When false, the picture must report no alpha and hold 0xFF in the top byte of its pixels.
    bool alpha = false;
};

Reference direct() { return direct_color; }
// The count n limits the indices, so a file with a short palette is never expected to use a
// missing entry. For n = 3 the pixel (4, 2) has index (4 + 6) % 3 = 1, which is the colour (50,
// 88, 26).
Reference indexed(int n)
{
    // n is captured by value because the returned function outlives this call.
    return [n](int x, int y) { return palette_color(index_at(x, y, n)); };
}
// The index changes only at each third pixel. In row 6 with n = 7, x of 0 to 2 gives index 6 and x
// of 3 to 5 wraps to index 0. A row of 13 pixels ends with a run of just one.
Reference runs(int n)
{
    return [n](int x, int y) { return palette_color(run_index_at(x, y, n)); };
}
Reference bits555()
{
    return [](int x, int y) { return quantise(direct_color(x, y), 5, 5, 5); };
}
Reference bits565()
{
    return [](int x, int y) { return quantise(direct_color(x, y), 5, 6, 5); };
}

// The delta file: bottom row two pixels of colour 1, a delta to (4, 1), two of colour 2, a new line,
// six of colour 3, end; everything else black.
std::uint32_t rle_delta(int x, int y)
{
    // y counts from the top here, while the file stores the bottom row first, so y == 3 is the row
    // its data begins with.
    if (y == 3)
        return x < 2 ? palette_color(1) : 0;
    // The delta moves two to the right and one row up from (2, 0), so the two pixels land at x = 4
    // and 5 and fill the row to its width of 6.
    if (y == 2)
        return x >= 4 ? palette_color(2) : 0;
    if (y == 1)
        return palette_color(3);
    // Pixels the data skips must be plain 0, not palette entry 0, which is (3, 5, 7) in this
    // palette.
    return 0;
}

const int W = k_width, H = k_height;

// The table is also the list of files allowed in the corpus folder: a file whose name does not
// start with bad_ needs an entry here, or the test of broken files fails. The absolute run-length
// files use references that change at each pixel, which leaves no runs to encode. Top-down files
// share the reference of the bottom-up ones, since decoded rows run from the top in both cases.
const Valid k_valid[] = {
    { "core_1.bmp", W, H, indexed(2) },
    { "core_2.bmp", W, H, indexed(4) },
    { "core_4.bmp", W, H, indexed(16) },
    { "core_8.bmp", W, H, indexed(256) },
    { "core_24.bmp", W, H, direct() },
    { "v3_1.bmp", W, H, indexed(2) },
    { "v3_2.bmp", W, H, indexed(4) },
    { "v3_2_short_palette.bmp", W, H, indexed(3) },
    { "v3_4.bmp", W, H, indexed(16) },
    { "v3_8.bmp", W, H, indexed(256) },
    { "v3_8_short_palette.bmp", W, H, indexed(5) },
    { "v3_8_top_down.bmp", W, H, indexed(256) },
    { "v3_16.bmp", W, H, bits555() },
    { "v3_16_565.bmp", W, H, bits565() },
    { "v3_24.bmp", W, H, direct() },
    { "v3_24_top_down.bmp", W, H, direct() },
    { "v3_32.bmp", W, H, direct() },
    { "v3_32_bitfields.bmp", W, H, direct() },
    { "v3_rle8.bmp", W, H, runs(7) },
    { "v3_rle4.bmp", W, H, runs(11) },
    { "v3_rle8_absolute.bmp", W, H, indexed(7) },
    { "v3_rle4_absolute.bmp", W, H, indexed(11) },
    { "v3_rle8_delta.bmp", 6, 4, rle_delta },
    { "v4_24.bmp", W, H, direct() },
    { "v4_16_565.bmp", W, H, bits565() },
    { "v5_32_bitfields.bmp", W, H, direct() },
    { "v5_8.bmp", W, H, indexed(256) },
    { "os2_1.bmp", W, H, indexed(2) },
    { "os2_2.bmp", W, H, indexed(4) },
    { "os2_4.bmp", W, H, indexed(16) },
    { "os2_8.bmp", W, H, indexed(256) },
    { "os2_24.bmp", W, H, direct() },
    { "os2_short_8.bmp", W, H, indexed(256) },
    { "os2_short_24.bmp", W, H, direct() },
    { "os2_rle8.bmp", W, H, runs(7) },
    { "os2_rle4.bmp", W, H, runs(11) },
    { "os2_rle24.bmp", W, H, run_color },
    { "os2_rle24_absolute.bmp", W, H, direct() },
    { "png_rgb.png", W, H, direct() },
    { "png_rgba.png", W, H, direct(), 0, true },
    { "png_palette.png", W, H, indexed(16) },
    { "png_gray.png", W, H, [](int x, int y) { return gray((direct_color(x, y) >> 8) & 0xFF); } },
    { "png_rgb16.png", W, H, direct() },
    { "png_interlaced.png", W, H, direct() },
    { "jpeg_rgb.jpg", 16, 16, smooth_color, 8 },
    { "jpeg_gray.jpg", 16, 16, [](int x, int y) { return gray((smooth_color(x, y) >> 8) & 0xFF); }, 8 },
};

// Returns the largest difference among the three colour channels, not their sum, so one bad
// channel cannot hide behind two good ones. For 0x102030 and 0x122031 it is 2. The top byte is
// ignored.
int channel_error(std::uint32_t a, std::uint32_t b)
{
    int worst = 0;
    for (int shift : { 0, 8, 16 })
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

} // namespace

TEST(GdiDecoders, ValidCorpusFilesDecodeToTheirReference)
{
    for (const Valid& v : k_valid) {
        const auto bytes = read_file(corpus_dir() / v.file);
        // A missing file stops the whole test, because it means the corpus was not generated; a
        // decoding failure below only moves on to the next file.
        ASSERT_FALSE(bytes.empty()) << v.file << " is missing: run tools/gdi_corpus";
        auto picture = vq::gdi::decode_picture(bytes);
        EXPECT_TRUE(picture.has_value()) << v.file;
        if (!picture)
            continue; // the other files still report
        EXPECT_EQ(picture->width, v.width) << v.file;
        EXPECT_EQ(picture->height, v.height) << v.file;
        // The comparison below indexes with the expected width, so a picture of another size would
        // be read at the wrong pixels or past its end.
        if (picture->width != v.width || picture->height != v.height)
            continue;
        EXPECT_EQ(picture->has_alpha, v.alpha) << v.file;
        int worst = 0, bad_alpha = 0;
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) {
                const std::uint32_t p = picture->pixels[static_cast<std::size_t>(y) * v.width + x];
                // The mask removes alpha, which is checked on its own in the next statement,
                // exactly and without the tolerance.
                worst = std::max(worst, channel_error(p & 0xFFFFFF, v.expected(x, y)));
                bad_alpha += (p >> 24) != (v.alpha ? alpha_at(x, y) : 0xFFu) ? 1 : 0;
            }
        // One check for the whole picture keeps a wrong file from printing a failure for each of
        // its pixels.
        EXPECT_LE(worst, v.tolerance) << v.file;
        EXPECT_EQ(bad_alpha, 0) << v.file;
    }
}

TEST(GdiDecoders, BrokenCorpusFilesDecodeToNothing)
{
    int broken = 0;
    std::set<std::string> known;
    for (const Valid& v : k_valid)
        known.insert(v.file);
    for (const auto& entry : fs::directory_iterator(corpus_dir())) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the name begins with bad_.
        if (name.rfind("bad_", 0) != 0) {
            EXPECT_TRUE(known.count(name)) << name << " is in the corpus but not in the table of valid files";
            continue;
        }
        ++broken;
        const auto bytes = read_file(entry.path());
        // The file goes to each decoder whatever its extension says, so a decoder must also refuse
        // bytes of a format that is not its own.
        EXPECT_FALSE(vq::gdi::decode_picture(bytes).has_value()) << name;
        vq::gdi::Refusal refusal;
        // A broken PNG or JPEG is no BMP either, and the BMP decoder still has to give a reason
        // for refusing it.
        EXPECT_FALSE(vq::gdi::decode_bmp(bytes, &refusal).has_value()) << name;
        EXPECT_FALSE(refusal.why.empty()) << name << " is refused without a reason";
        EXPECT_FALSE(vq::gdi::decode_png(bytes).has_value()) << name;
        EXPECT_FALSE(vq::gdi::decode_jpeg(bytes).has_value()) << name;
    }
    // Without this count the test would pass on a folder that holds no broken files at all.
    EXPECT_GT(broken, 0) << "no broken files found in " << corpus_dir();
}

// What the decoder says of the files it refuses; the kinds it does not draw say so and what to do.
TEST(GdiDecoders, RefusedBmpFilesSayWhy)
{
    const struct {
        const char* file;
        const char* reason; // a part of it
    } cases[] = {
        { "bad_embedded_jpeg.bmp", "holds a JPEG picture, which is not drawn from a BMP file: save it as a plain BMP" },
        { "bad_embedded_png.bmp", "holds a PNG picture, which is not drawn from a BMP file: save it as a plain BMP" },
        { "bad_64_bits.bmp", "64 bits per pixel, which are not supported: save it with 32 or 24" },
        { "bad_os2_huffman.bmp", "Huffman 1D compression, which is not supported" },
        { "bad_rle24_wrong_depth.bmp", "bits per pixel do not go with its compression" },
        { "bad_rle24_truncated.bmp", "ends before its end mark" },
        { "bad_rle24_run_cut.bmp", "ends inside a run" },
        { "bad_rle_absolute_past_end.bmp", "ends inside a block of pixels" },
        { "bad_rle_top_down.bmp", "top-down" },
        { "bad_magic.bmp", "not a BMP file" },
        { "bad_header_size.bmp", "header is of a size no BMP header has" },
        { "bad_compression_unknown.bmp", "compression is not a BMP's" },
        { "bad_truncated_rows.bmp", "pixel data is cut short" },
        { "bad_truncated_palette.bmp", "palette is cut short" },
        { "bad_absurd_size.bmp", "larger than a bitmap may be" },
        { "bad_bitfields_gappy_mask.bmp", "not one run of bits" },
    };
    for (const auto& c : cases) {
        vq::gdi::Refusal refusal;
        EXPECT_FALSE(vq::gdi::decode_bmp(read_file(corpus_dir() / c.file), &refusal).has_value()) << c.file;
        // Only a part of the message is compared, so the words around it may change, but the part
        // listed here has to stay as it is.
        EXPECT_NE(refusal.why.find(c.reason), std::string::npos) << c.file << ": " << refusal.why;
    }
}

// Every prefix of a valid file is a truncated file: none may crash or claim success with rows missing.
TEST(GdiDecoders, EveryTruncationOfAnUncompressedBmpFails)
{
    const auto bytes = read_file(corpus_dir() / "v3_24.bmp");
    ASSERT_FALSE(bytes.empty());
    // Starts with an empty span and ends three bytes short of the whole file. A row of 13 pixels
    // takes 39 bytes and is padded to 40, so the last byte of a row carries no colour. Writing n +
    // 2 on the left avoids subtracting from an unsigned size.
    for (std::size_t n = 0; n + 2 < bytes.size(); ++n)
        EXPECT_FALSE(vq::gdi::decode_bmp(std::span(bytes.data(), n)).has_value()) << n;
}

// The loader's in-memory core: a valid file becomes a bitmap of its size and pixels, a broken one nothing.
TEST(GdiDecoders, BytesBecomeABitmapOrNothing)
{
    for (const char* name : { "v3_8.bmp", "png_rgb.png", "v3_rle4.bmp" }) {
        const auto bytes = read_file(corpus_dir() / name);
        HBITMAP bitmap = vq::gdi::bitmap_from_bytes(bytes);
        ASSERT_NE(bitmap, nullptr) << name;
        BITMAP info {};
        // GetObjectW returns the number of bytes it wrote, so a full BITMAP is the sign of
        // success.
        ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, W) << name;
        EXPECT_EQ(info.bmHeight, H) << name;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        const auto picture = vq::gdi::decode_picture(bytes);
        // Three corners and an inner point are enough to show rows that are upside down, columns
        // that are mirrored or a wrong row length.
        for (POINT p : { POINT { 0, 0 }, POINT { W - 1, 0 }, POINT { 5, 3 }, POINT { W - 1, H - 1 } }) {
            const std::uint32_t px = picture->pixels[static_cast<std::size_t>(p.y) * W + p.x];
            // RGB keeps the low byte of each argument, so the shifted values need no masks. It
            // also puts red in the lowest byte, which is why the pixel cannot be compared
            // directly.
            EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(px >> 16, px >> 8, px)) << name;
        }
        // The bitmap has to leave the device context before it is deleted, as GDI does not delete
        // a bitmap that is still selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    for (const char* name : { "bad_truncated_rows.bmp", "bad_png_crc.png", "bad_unknown_format.bin" })
        EXPECT_EQ(vq::gdi::bitmap_from_bytes(read_file(corpus_dir() / name)), nullptr) << name;
}

TEST(GdiDecoders, BitmapFromPictureCompositesAlphaOverBlack)
{
    // The colours are not multiplied by alpha beforehand: the first pixel is full red at alpha
    // 128, so over black it becomes 255 * 128 / 255 = 128. The second is opaque and must stay as
    // it is.
    vq::gdi::Picture picture { 2, 1, { 0x80FF0000u, 0xFF00FF00u }, true };
    HBITMAP bitmap = vq::gdi::bitmap_from_picture(picture);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(128, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

namespace {

// A smooth 640 x 480 picture as a camera would save it: JPEG of quality 95, 4:2:0.
std::vector<std::uint8_t> smooth_jpeg(int width, int height)
{
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
            p[0] = std::uint8_t(x * 255 / width);
            p[1] = std::uint8_t(y * 255 / height);
            // Blue is a sawtooth that keeps within 29..227. It climbs from 128 to 227 while x + y
            // goes from 0 to 99, drops back to 128 at 100, falls to 29 at 199 and jumps to 128
            // again. These jumps are the hard edges that the scale test has to tolerate.
            p[2] = std::uint8_t(128 + 100 * ((x + y) % 200 < 100 ? 1 : -1) * ((x + y) % 100) / 100);
        }
    jpeg_compress_struct c {};
    jpeg_error_mgr errors {};
    // The error manager must be in place before the compressor is created, because creation can
    // already report an error.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and zero size the library allocates the output itself and leaves it to
    // the caller to free.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality comes
    // after, or the defaults would replace it. The 4:2:0 sampling is part of these defaults.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // The library advances next_scanline as it takes rows, which both selects the next row and
        // ends the loop.
        JSAMPROW row = &rgb[std::size_t(c.next_scanline) * width * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The buffer pointer and size are final only after jpeg_finish_compress, since the library may
    // move to a larger buffer while it writes.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

} // namespace

// A picture wanted small is decoded at the smallest of the decoder's scales that still covers the
// size asked for, and shrinking that gives what shrinking the whole picture gives.
TEST(GdiDecoders, JpegsWantedSmallDecodeAtAReducedScale)
{
    const auto bytes = smooth_jpeg(640, 480);
    int width = 0, height = 0;
    ASSERT_TRUE(vq::gdi::read_jpeg_size(bytes, width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    struct Case {
        // The first pair is the box the caller wants to fill, the second the size the decoder must
        // return.
        int fit_width, fit_height, width, height;
    };
    // The picture is fitted into the box with its proportions kept, and the scales go in eighths.
    // A box of 200 x 480 needs 200 x 150: two eighths give 160 x 120, too small, so three eighths,
    // 240 x 180, are expected. A box of 700 x 700 would need enlarging, so the picture stays
    // whole.
    for (const Case& c : { Case { 52, 52, 80, 60 }, Case { 100, 100, 160, 120 }, Case { 200, 480, 240, 180 },
                           Case { 700, 700, 640, 480 } }) {
        const auto reduced = vq::gdi::decode_jpeg(bytes, c.fit_width, c.fit_height);
        ASSERT_TRUE(reduced.has_value()) << c.fit_width;
        EXPECT_EQ(reduced->width, c.width) << c.fit_width;
        EXPECT_EQ(reduced->height, c.height) << c.fit_width;
    }
    const auto whole = vq::gdi::decode_jpeg(bytes);
    const auto reduced = vq::gdi::decode_jpeg(bytes, 52, 52);
    ASSERT_TRUE(whole && reduced);
    // 52 x 39 is what 640 x 480 becomes in a box of 52 x 52, as 52 * 480 / 640 = 39.
    const auto a = vq::gdi::resample_area(*whole, 52, 39), b = vq::gdi::resample_area(*reduced, 52, 39);
    // The sharp ramps differ by a few levels where a block straddles them; the rest agrees.
    int worst = 0;
    double total = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : { 0, 8, 16 }) {
            const int d = std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF));
            worst = std::max(worst, d);
            total += d;
        }
    // Two limits work together: a single channel may be off by 16 levels at an edge, while the
    // mean over the three channels of all pixels has to stay within 1.5, so a general shift in
    // colour still fails.
    EXPECT_LE(worst, 16);
    EXPECT_LE(total / double(a.pixels.size() * 3), 1.5);
    int ignored = 0;
    EXPECT_FALSE(vq::gdi::read_jpeg_size(read_file(corpus_dir() / "bad_jpeg_soi_only.jpg"), ignored, ignored));
}
