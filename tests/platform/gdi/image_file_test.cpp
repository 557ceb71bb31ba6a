// The image file loader over device paths, and bitmaps from the executable's resources.
#include "support/device_fixture.h"

#include <platform/gdi.h>
#include <platform/shell.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

fs::path corpus(const char* name) { return fs::path(__FILE__).parent_path() / "corpus" / name; }

// A null or foreign handle gives -1 x -1, a size no bitmap has, so a failed load shows up as a
// failed comparison in the caller.
SIZE size_of(HBITMAP bitmap)
{
    BITMAP info {};
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != sizeof info)
        return SIZE { -1, -1 };
    return SIZE { info.bmWidth, info.bmHeight };
}

// A 1-bit BMP of w x h pixels, all of its first colour.
std::string one_bit_bmp(int w, int h)
{
    // Rows are padded to whole 32-bit units: 33 pixels need (33 + 31) / 32 * 4 = 8 bytes. The
    // pixels start at 62, after the file header, the info header and two palette entries of 4
    // bytes.
    const std::uint32_t stride = (std::uint32_t(w) + 31) / 32 * 4, data_at = 14 + 40 + 8;
    // The zero fill does much of the work: both palette entries are black, each pixel is index 0
    // and the compression field says uncompressed. Only fields that are not zero are put below.
    std::string f(data_at + stride * std::uint32_t(h), '\0');
    auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            f[at + i] = char(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put(2, std::uint32_t(f.size()), 4);
    put(10, data_at, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(w), 4);
    // A positive height means bottom-up rows, which makes no difference here as the rows are
    // alike.
    put(22, std::uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 1, 2);
    return f;
}

class ImageFile : public DeviceTest {};

TEST_F(ImageFile, LoadsEachFormatByDevicePathAndRefusesTheRest)
{
    for (const char* name : { "core_24.bmp", "png_gray.png", "jpeg_rgb.jpg", "bad_truncated_rows.bmp" })
        fs::copy_file(corpus(name), fs::path(root()) / name);
    // The folder must exist before the copy, which does not create it.
    fs::create_directories(fs::path(root()) / "Skin");
    fs::copy_file(corpus("core_24.bmp"), fs::path(root()) / "Skin" / "VQ_X.bmp");
    vq::test::write_file(root() + "/empty.bmp", "");

    struct Case {
        const char16_t* path;
        bool loads;
    } cases[] = {
        { u"\\core_24.bmp", true },
        { u"\\png_gray.png", true },
        { u"\\jpeg_rgb.jpg", true },
        { u"\\Skin\\VQ_X.bmp", true },
        { u"\\missing.bmp", false },
        { u"\\empty.bmp", false },
        { u"\\bad_truncated_rows.bmp", false },
        { u"\\Skin\\..\\..\\core_24.bmp", false }, // leaves its mount
    };
    for (const Case& c : cases) {
        HBITMAP bitmap = SHLoadImageFile(c.path);
        // The path is narrowed unit by unit for the message, which is enough for the ASCII paths
        // in the table.
        EXPECT_EQ(bitmap != nullptr, c.loads)
            << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)).c_str();
        if (bitmap) {
            EXPECT_GT(size_of(bitmap).cx, 0);
            DeleteObject(bitmap);
        }
    }
    EXPECT_EQ(SHLoadImageFile(nullptr), nullptr);
}

// A skin's author learns which file was not drawn and why.
TEST_F(ImageFile, AFileThatCannotBeDrawnIsNamedWithTheReason)
{
    struct Case {
        const char* corpus_file;
        const char16_t* path;
        const char* says;
    } cases[] = {
        { "bad_64_bits.bmp", u"\\Skin\\VQ_Deep.bmp", "cannot draw \\Skin\\VQ_Deep.bmp: it has 64 bits per pixel" },
        { "bad_embedded_png.bmp", u"\\Skin\\VQ_Png.bmp", "cannot draw \\Skin\\VQ_Png.bmp: it holds a PNG picture" },
        { "bad_png_crc.png", u"\\photo.png", "cannot draw \\photo.png: its PNG data is damaged" },
        { "bad_unknown_format.bin", u"\\photo.gif", "cannot draw \\photo.gif: it is not a BMP, PNG or JPEG file" },
    };
    fs::create_directories(fs::path(root()) / "Skin");
    for (const Case& c : cases) {
        // The device path is turned into the host's, so the file lands where the loader will look
        // for it. Its corpus name differs from its device name, and the message has to give the
        // latter.
        std::string host = vq::fs::to_host(c.path).path;
        fs::copy_file(corpus(c.corpus_file), host);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(SHLoadImageFile(c.path), nullptr) << c.corpus_file;
        // Each capture is ended before the next begins, since GoogleTest allows one stderr capture
        // at a time.
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.says), std::string::npos) << c.corpus_file << ": " << said;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SHLoadImageFile(u"\\missing.bmp"), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a missing file is no fault of its maker";
}

// A bitmap has no use beyond a few screens: a larger picture is refused as too large, and said so.
TEST_F(ImageFile, APictureOfMoreThanFourScreensIsRefusedAsTooLarge)
{
    // Twice the width by twice the height is exactly four screens, the largest size that must
    // still load; one more column goes over. At one bit per pixel the files stay small: for a 240
    // x 320 screen, 480 x 640 pixels take 60 * 640 + 62 = 38462 bytes.
    const int w = GetSystemMetrics(SM_CXSCREEN) * 2, h = GetSystemMetrics(SM_CYSCREEN) * 2;
    vq::test::write_file(root() + "/four.bmp", one_bit_bmp(w, h));
    vq::test::write_file(root() + "/more.bmp", one_bit_bmp(w + 1, h));
    HBITMAP four = SHLoadImageFile(u"\\four.bmp");
    // If the load failed, `size_of` returns -1 and this fails, so no separate null check is
    // needed.
    EXPECT_EQ(size_of(four).cx, w);
    DeleteObject(four);
    ::testing::internal::CaptureStderr();
    // Clears the last error, so that the value read below was set by this load and not by an
    // earlier call.
    SetLastError(0);
    EXPECT_EQ(SHLoadImageFile(u"\\more.bmp"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot draw \\more.bmp: it is " + std::to_string(w + 1) + " x " + std::to_string(h)),
              std::string::npos)
        << said;
    // The refusal above left ERROR_NOT_ENOUGH_MEMORY behind; without this reset it could still be
    // there after the missing file and fail the check.
    SetLastError(0);
    EXPECT_EQ(SHLoadImageFile(u"\\missing.bmp"), nullptr);
    EXPECT_NE(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY)) << "a missing file is not too large";
}

TEST_F(ImageFile, BitmapResourcesAreWholeBmpFiles)
{
    std::string bytes = vq::test::read_file(corpus("core_24.bmp").string());
    // Both entries point into `bytes`, which has to outlive their registration. The second claims
    // only 10 of those bytes, less than the 14-byte file header.
    const VQ_RESOURCE table[] = {
        { RT_BITMAP, MAKEINTRESOURCEW(200), reinterpret_cast<const BYTE*>(bytes.data()),
          static_cast<DWORD>(bytes.size()) },
        { RT_BITMAP, MAKEINTRESOURCEW(201), reinterpret_cast<const BYTE*>(bytes.data()), 10 },
    };
    RegisterModuleResources(table, 2);
    fs::copy_file(corpus("core_24.bmp"), fs::path(root()) / "same.bmp");
    // The same bytes loaded as a file give the size to expect, so the test does not depend on the
    // picture's dimensions.
    HBITMAP reference = SHLoadImageFile(u"\\same.bmp");
    HBITMAP resource = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(size_of(resource).cx, size_of(reference).cx);
    EXPECT_EQ(size_of(resource).cy, size_of(reference).cy);
    EXPECT_EQ(LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(201)), nullptr) << "a cut resource";
    EXPECT_EQ(LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(202)), nullptr) << "no such resource";
    DeleteObject(resource);
    DeleteObject(reference);
    // Takes the table back before `bytes` goes out of scope, so no later test can reach a resource
    // whose data is gone.
    RegisterModuleResources(nullptr, 0);
}

} // namespace
