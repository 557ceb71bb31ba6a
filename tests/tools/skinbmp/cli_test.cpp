// The converter as the build runs it: outputs for good input, a message and no output for bad.
#include "bmp.h"
#include "support/process.h"

#include <png.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vq::skinbmp;

namespace {

// Runs the converter as a separate process on a small PNG and judges it by exit status, messages
// and the files it leaves. Setup makes a folder and the PNG in it; each test passes paths in that
// folder to the converter, then decodes or compares the results. Messages go through a file there,
// so they are read after the run has ended, and teardown removes the folder with everything in it.
class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_dir = fs::temp_directory_path() / ("vq_skinbmp_cli_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        // 2 x 1: an opaque red pixel and a fully transparent one.
        std::uint8_t pixels[] = { 255, 0, 0, 255, 0, 0, 255, 0 };
        png_image png {};
        // libpng's simplified API refuses a png_image whose version is not set.
        png.version = PNG_IMAGE_VERSION;
        png.width = 2;
        png.height = 1;
        png.format = PNG_FORMAT_RGBA;
        // A row stride of 0 tells libpng that the rows are tightly packed. A fatal failure here
        // makes GoogleTest skip the test body, which needs this picture.
        ASSERT_TRUE(png_image_write_to_file(&png, path("art.png").c_str(), 0, pixels, 0, nullptr));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const char* name) const { return (m_dir / name).string(); }

    // Exit status of the converter; its messages go to err.txt.
    int run(std::vector<std::string> args) const
    {
        // The program's own path goes first because argv[0] is part of the argument list.
        args.insert(args.begin(), VQ_SKINBMP_EXE);
        return vq::test::Process({ .argv = args, .err = vq::test::Stream::file(path("err.txt")) }).wait().exit_code;
    }
    std::string messages() const
    {
        std::ifstream f(path("err.txt"));
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // An unreadable file counts as empty bytes and an undecodable one gives a default image, so a
    // missing output shows as a pixel mismatch in the caller instead of an access to an absent
    // value.
    RgbImage bmp(const char* name) const
    {
        auto bytes = read_file(path(name));
        auto decoded = decode_bmp(bytes.value.value_or(Bytes {}));
        return decoded ? decoded.value->image : RgbImage();
    }

    fs::path m_dir;
};

TEST_F(Cli, EachModeWritesItsFiles)
{
    // The transparent pixel is blue underneath, so green in the result proves that the background
    // replaced it and its hidden colour did not leak through.
    ASSERT_EQ(run({ "flat", path("art.png"), path("flat.bmp"), "00FF00" }), 0) << messages();
    EXPECT_EQ(bmp("flat.bmp").pixels, (std::vector<Rgb> { { 255, 0, 0 }, { 0, 255, 0 } }));

    // In the pair, the transparent pixel is black in the image and white in the mask; the opaque
    // one is black in the mask.
    ASSERT_EQ(run({ "masked", path("art.png"), path("img.bmp"), path("mask.bmp") }), 0) << messages();
    EXPECT_EQ(bmp("img.bmp").pixels, (std::vector<Rgb> { { 255, 0, 0 }, { 0, 0, 0 } }));
    EXPECT_EQ(bmp("mask.bmp").pixels, (std::vector<Rgb> { { 0, 0, 0 }, { 255, 255, 255 } }));

    ASSERT_EQ(run({ "indexed", path("art.png"), path("eight.bmp") }), 0) << messages();
    auto eight = decode_bmp(*read_file(path("eight.bmp")).value);
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight.value->bits_per_pixel, 8);
    // No background is given here, and the transparent pixel comes out white.
    EXPECT_EQ(eight.value->image.pixels, (std::vector<Rgb> { { 255, 0, 0 }, { 255, 255, 255 } }));

    // This mode takes the output first and then one or more pictures, unlike the others, where the
    // input leads.
    ASSERT_EQ(run({ "icon", path("app.ico"), path("art.png"), path("art.png") }), 0) << messages();
    EXPECT_TRUE(fs::exists(path("app.ico")));
}

TEST_F(Cli, BadInputGivesAMessageAndLeavesNoOutput)
{
    // Status 1 is for a well-formed command whose input or output fails, 2 for a wrong command
    // line: "masked" lacks its mask path and "stretch" is no known mode.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        { { "flat", path("missing.png"), path("out.bmp") }, 1, "missing.png" },
        { { "flat", path("art.png"), path("out.bmp"), "12345" }, 1, "not a colour" },
        { { "flat", path("art.png"), path("no/such/dir/out.bmp") }, 1, "cannot create" },
        { { "masked", path("art.png"), path("out.bmp") }, 2, "usage" },
        { { "stretch", path("art.png"), path("out.bmp") }, 2, "usage" },
        { { "icon", path("out.bmp"), path("missing.png") }, 1, "missing.png" },
        { {}, 2, "usage" },
    };
    for (const Case& c : cases) {
        const std::string args = ::testing::PrintToString(c.args);
        EXPECT_EQ(run(c.args), c.status) << args;
        EXPECT_NE(messages().find(c.message), std::string::npos) << args << ": " << messages();
        // The cases share this output name, so a file left by one would also fail the ones after
        // it.
        EXPECT_FALSE(fs::exists(path("out.bmp"))) << args;
        EXPECT_FALSE(fs::exists(path("out.bmp.tmp"))) << args;
    }
}

TEST_F(Cli, AFailedRunKeepsThePreviousOutput)
{
    ASSERT_EQ(run({ "flat", path("art.png"), path("keep.bmp") }), 0) << messages();
    auto before = read_file(path("keep.bmp"));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // converter starts.
    std::ofstream(path("broken.png")) << "not a png";
    EXPECT_EQ(run({ "flat", path("broken.png"), path("keep.bmp") }), 1);
    EXPECT_EQ(read_file(path("keep.bmp")).value, before.value);
}

} // namespace
