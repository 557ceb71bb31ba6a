// PNG input: straight RGBA as written, and clear errors for files that are not PNGs.
#include "png_read.h"

#include <png.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vq::skinbmp;

namespace {

// Writes small files to the temporary folder, reads them back through the PNG reader and compares
// pixels or the error text. The process id in each name keeps parallel test processes apart.
std::string temp_path(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("vq_png_") + std::to_string(::getpid()) + name))
        .string();
}

TEST(ReadPng, ReturnsStraightRgbaTopRowFirst)
{
    std::uint8_t pixels[] = { 255, 0, 0,   255, 0, 255, 0, 128,   // top row
                              0,   0, 255, 0,   9, 8,   7, 255 }; // bottom row
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = 2;
    png.height = 2;
    png.format = PNG_FORMAT_RGBA;
    std::string path = temp_path("ok.png");
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, pixels, 0, nullptr));

    auto img = read_png(path);
    // Removed before the assertions, as a failed ASSERT leaves the test at once and would leave
    // the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(img) << img.error;
    ASSERT_EQ(img.value->width, 2);
    ASSERT_EQ(img.value->height, 2);
    // Green stays 255 beside alpha 128; premultiplied output would have 128 there.
    EXPECT_EQ(img.value->at(1, 0), (Rgba { 0, 255, 0, 128 }));
    EXPECT_EQ(img.value->at(1, 1), (Rgba { 9, 8, 7, 255 }));
    // For the fully transparent pixel just the alpha is checked, not the colour.
    EXPECT_EQ(img.value->at(0, 1).a, 0);
}

TEST(ReadPng, MissingOrBrokenFilesGiveAnErrorNamingTheFile)
{
    std::string broken = temp_path("broken.png");
    // Begins with the genuine eight-byte PNG signature, so a check of the signature alone would
    // accept this file; what follows is not a valid chunk.
    std::ofstream(broken, std::ios::binary) << "\x89PNG\r\n\x1a\nnot really";
    for (const std::string& path : { temp_path("missing.png"), broken }) {
        auto img = read_png(path);
        EXPECT_FALSE(img) << path;
        EXPECT_NE(img.error.find(path), std::string::npos) << img.error;
    }
    std::filesystem::remove(broken);
}

} // namespace
