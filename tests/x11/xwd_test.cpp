// The XWD reader on small synthetic dumps: each pixel layout, then one table of malformed files.
#include "xwd.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The defaults describe a valid 2x2 dump at 32 bits per pixel, so a test changes just the field it
// is about and calls `bytes()` to get the file.
struct Dump {
    std::uint32_t width = 2, height = 2, bpp = 32, byte_order = 0, visual = 4, version = 7, format = 2;
    std::uint32_t masks[3] = { 0xFF0000, 0x00FF00, 0x0000FF };
    std::uint32_t ncolors = 2;
    std::uint32_t bytes_per_line = 0; // 0: width * bpp / 8
    std::string name = "win";
    std::vector<std::uint32_t> values = { 0x112233, 0x445566, 0x778899, 0xAABBCC };

    std::vector<std::uint8_t> bytes() const
    {
        std::vector<std::uint8_t> out;
        auto word = [&out](std::uint32_t v) {
            for (int s = 24; s >= 0; s -= 8)
                out.push_back(std::uint8_t(v >> s));
        };
        std::uint32_t bpl = bytes_per_line ? bytes_per_line : width * bpp / 8;
        // The name and its terminating zero count as header: "win" gives 100 + 3 + 1 = 104.
        std::uint32_t header_size = 100 + static_cast<std::uint32_t>(name.size()) + 1;
        // Order matters here: a position in this array is the word index `parse` reads and the
        // index the malformed cases pass to `field`, such as 13 for the visual class.
        std::uint32_t header[25] = { header_size, version, format, 24,     width,  height,   0,        byte_order, 32,
                                     byte_order,  32,      bpp,    bpl,    visual, masks[0], masks[1], masks[2],   8,
                                     256,         ncolors, width,  height, 0,      0,        0 };
        for (std::uint32_t w : header)
            word(w);
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        // Colour map entries are nonzero filler, so pixels read from too early an offset would not
        // pass for black or padding.
        out.resize(out.size() + ncolors * 12, 0xEE);
        int bytes = static_cast<int>(bpp / 8);
        for (std::uint32_t y = 0; y < height; ++y) {
            std::size_t row = out.size();
            for (std::uint32_t x = 0; x < width; ++x) {
                std::uint32_t v = values[(y * width + x) % values.size()];
                for (int i = 0; i < bytes; ++i)
                    out.push_back(std::uint8_t(v >> (byte_order ? 8 * (bytes - 1 - i) : 8 * i)));
            }
            // Pads the row with zeros up to `bpl`; a `bpl` below the pixel bytes would cut the row
            // instead.
            out.resize(row + bpl, 0);
        }
        return out;
    }
};

// Uses EXPECT because the ASSERT macros need a function returning void. If parsing fails, the
// image stays 0x0, `pixel` refuses the point too, and the caller gets 0xDEAD.
std::uint32_t read_pixel(const std::vector<std::uint8_t>& file, int x, int y)
{
    vq::xwd::Image image;
    std::string error;
    std::uint32_t rgb = 0xDEAD;
    EXPECT_TRUE(vq::xwd::parse(file, image, error)) << error;
    EXPECT_TRUE(vq::xwd::pixel(image, x, y, rgb, error)) << error;
    return rgb;
}

TEST(Xwd, ReadsEachTrueColourLayout)
{
    Dump lsb32;
    Dump msb32;
    msb32.byte_order = 1;
    Dump rgb24;
    rgb24.bpp = 24;
    Dump padded = rgb24;
    // Two 24-bit pixels take 6 bytes, leaving 2 of padding, so (0, 1) reads correctly only if rows
    // are stepped by their stored length.
    padded.bytes_per_line = 8;
    Dump bgr32;
    // With red and blue swapped, the stored 0x445566 must come back as 0x665544.
    bgr32.masks[0] = 0x0000FF;
    bgr32.masks[2] = 0xFF0000;
    Dump rgb565;
    rgb565.bpp = 16;
    rgb565.masks[0] = 0xF800;
    rgb565.masks[1] = 0x07E0;
    rgb565.masks[2] = 0x001F;
    rgb565.values = { 0xF800, 0x07E0, 0x001F, 0x8410 };
    struct Case {
        const char* what;
        // A reference is enough, as the dumps above are locals that outlive the table.
        const Dump& dump;
        std::uint32_t at_1_0, at_0_1;
    } cases[] = {
        { "32 bits LSB first", lsb32, 0x445566, 0x778899 }, { "32 bits MSB first", msb32, 0x445566, 0x778899 },
        { "24 bits", rgb24, 0x445566, 0x778899 },           { "24 bits, padded rows", padded, 0x445566, 0x778899 },
        { "32 bits BGR masks", bgr32, 0x665544, 0x998877 }, { "16 bits 5-6-5", rgb565, 0x00FF00, 0x0000FF },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = c.dump.bytes();
        EXPECT_EQ(read_pixel(file, 1, 0), c.at_1_0);
        EXPECT_EQ(read_pixel(file, 0, 1), c.at_0_1);
    }
}

TEST(Xwd, PointOutsideTheImageIsAnError)
{
    vq::xwd::Image image;
    std::string error;
    ASSERT_TRUE(vq::xwd::parse(Dump {}.bytes(), image, error)) << error;
    std::uint32_t rgb = 0;
    // The values 2 and -1 are the nearest ones outside on each axis of the 2x2 image.
    for (auto [x, y] : { std::pair { 2, 0 }, { 0, 2 }, { -1, 0 }, { 0, -1 } }) {
        EXPECT_FALSE(vq::xwd::pixel(image, x, y, rgb, error));
        EXPECT_NE(error.find("outside"), std::string::npos);
    }
}

TEST(Xwd, MalformedDumpsAreRefusedWithAReason)
{
    using Edit = std::function<void(Dump&, std::vector<std::uint8_t>&)>;
    // Overwrites one big-endian header word in the finished bytes and leaves the rest valid. The
    // inner lambda captures by copy because it runs after `field` has returned.
    auto field = [](int index, std::uint32_t value) {
        return Edit([=](Dump&, std::vector<std::uint8_t>& b) {
            for (int i = 0; i < 4; ++i)
                b[index * 4 + i] = std::uint8_t(value >> (24 - 8 * i));
        });
    };
    // Each `reason` is a piece of the message from the check that should refuse the file. Short
    // rows, for example, declare 4 bytes where two 32-bit pixels need 8.
    struct Case {
        const char* what;
        Edit edit;
        const char* reason;
    } cases[] = {
        { "empty", [](Dump&, auto& b) { b.clear(); }, "too short" },
        { "header cut", [](Dump&, auto& b) { b.resize(60); }, "too short" },
        { "old version", field(1, 6), "version" },
        { "header past the end", field(0, 0xFFFFFF00), "header size" },
        { "header too small", field(0, 40), "header size" },
        { "XY pixmap", field(2, 1), "ZPixmap" },
        { "palette visual", field(13, 3), "true colour" },
        { "8 bits", field(11, 8), "bits per pixel" },
        { "zero width", field(4, 0), "out of range" },
        { "huge height", field(5, 0xFFFFFFFF), "out of range" },
        { "short rows", field(12, 4), "too short for the width" },
        { "no red mask", field(14, 0), "mask" },
        { "split green mask", field(15, 0x00F0F0), "mask" },
        { "mask beyond 16 bits",
          [](Dump& d, auto& b) {
              // Rebuilding the file makes the rows 4 bytes long to match 16 bits, so the row check
              // passes and the default red mask 0xFF0000, which lies above bit 15, is what gets
              // refused.
              d.bpp = 16;
              b = d.bytes();
          },
          "mask" },
        { "pixels cut", [](Dump&, auto& b) { b.pop_back(); }, "cut short" },
        { "colour map past the end", field(19, 0x40000000), "cut short" },
    };
    // A fresh dump for each case keeps one edit from leaking into the next.
    for (const Case& c : cases) {
        Dump d;
        auto bytes = d.bytes();
        c.edit(d, bytes);
        vq::xwd::Image image;
        std::string error;
        EXPECT_FALSE(vq::xwd::parse(bytes, image, error)) << c.what;
        // Matching the text shows that the intended check refused the file, not an earlier one.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

} // namespace
