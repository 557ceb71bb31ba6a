// The imaging library: images from streams, their size, thumbnails by area averaging, drawing.
#include "support/bmp_file.h"
#include "support/canvas.h"

#include <platform/imaging.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<BYTE> corpus(const char* name)
{
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "corpus" / name, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// A 24-bit bottom-up BMP of the given rows (top row first), built in memory.
std::vector<BYTE> make_bmp(int w, int h, const std::vector<COLORREF>& pixels)
{
    return vq::test::bmp24_file(w, h, [&](int x, int y) {
        const COLORREF c = pixels[static_cast<std::size_t>(y) * w + x];
        return vq::test::Rgb { GetRValue(c), GetGValue(c), GetBValue(c) };
    });
}

// Holds one reference to the factory for the length of a test. An image returned by from_bytes
// belongs to the caller, and a null one means the factory refused the bytes.
struct Imaging {
    IImagingFactory* factory = nullptr;
    Imaging() { EXPECT_EQ(CreateImagingFactory(&factory), S_OK); }
    ~Imaging() { factory->Release(); }
    IImage* from_bytes(const std::vector<BYTE>& bytes)
    {
        IStream* stream = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
        IImage* image = nullptr;
        HRESULT hr = factory->CreateImageFromStream(stream, &image);
        // The test gives up its stream before the image is used, so an image that still needs the
        // stream has to hold a reference of its own.
        stream->Release();
        return SUCCEEDED(hr) ? image : nullptr;
    }
};

} // namespace

TEST(GdiImaging, ImagesFromStreamsReportTheirSize)
{
    Imaging imaging;
    for (const char* name : { "jpeg_rgb.jpg", "png_rgba.png", "v3_24.bmp" }) {
        IImage* image = imaging.from_bytes(corpus(name));
        ASSERT_NE(image, nullptr) << name;
        ImageInfo info {};
        EXPECT_EQ(image->GetImageInfo(&info), S_OK);
        EXPECT_EQ(info.Width, std::string(name) == "jpeg_rgb.jpg" ? 16u : 13u) << name;
        EXPECT_EQ(info.Height, std::string(name) == "jpeg_rgb.jpg" ? 16u : 7u) << name;
        EXPECT_EQ((info.Flags & IMAGEINFO_HASALPHA) != 0, std::string(name) == "png_rgba.png") << name;
        image->Release();
    }
}

// A stream of another maker, which cannot seek (so it cannot tell its length), is read to its end;
// a memory stream is read from where it stands, and is at its end afterwards, as reading it would
// leave it.
TEST(GdiImaging, ImagesComeFromAnyStreamFromItsPosition)
{
    class Unseekable final : public IStream {
    public:
        explicit Unseekable(std::vector<BYTE> bytes)
            : m_bytes(std::move(bytes))
        {
        }
        ULONG AddRef() override { return ++m_refs; }
        ULONG Release() override { return --m_refs; }
        HRESULT Read(void* buffer, ULONG size, ULONG* read) override
        {
            const std::size_t n = std::min<std::size_t>(size, m_bytes.size() - m_at);
            std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at), n, static_cast<BYTE*>(buffer));
            m_at += n;
            *read = static_cast<ULONG>(n);
            return n == size ? S_OK : S_FALSE;
        }
        HRESULT Seek(std::int64_t, DWORD, std::uint64_t*) override { return E_NOTIMPL; }

    private:
        std::vector<BYTE> m_bytes;
        std::size_t m_at = 0;
        ULONG m_refs = 1;
    };
    Imaging imaging;
    const std::vector<BYTE> bmp = corpus("v3_24.bmp");
    Unseekable other(bmp);
    IImage* image = nullptr;
    ASSERT_EQ(imaging.factory->CreateImageFromStream(&other, &image), S_OK);
    ImageInfo info {};
    EXPECT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 13u);
    image->Release();

    std::vector<BYTE> padded = { 1, 2, 3 };
    padded.insert(padded.end(), bmp.begin(), bmp.end());
    IStream* stream = SHCreateMemStream(padded.data(), static_cast<UINT>(padded.size()));
    ASSERT_EQ(stream->Seek(3, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(imaging.factory->CreateImageFromStream(stream, &image), S_OK);
    EXPECT_EQ(image->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Height, 7u);
    std::uint64_t at = 0;
    EXPECT_EQ(stream->Seek(0, STREAM_SEEK_CUR, &at), S_OK);
    EXPECT_EQ(at, padded.size());
    image->Release();
    stream->Release();
}

TEST(GdiImaging, BadStreamsAndArgumentsFailCleanly)
{
    Imaging imaging;
    EXPECT_EQ(imaging.from_bytes(corpus("bad_jpeg_truncated.jpg")), nullptr);
    EXPECT_EQ(imaging.from_bytes({}), nullptr);
    IImage* image = reinterpret_cast<IImage*>(1);
    EXPECT_EQ(imaging.factory->CreateImageFromStream(nullptr, &image), E_INVALIDARG);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(imaging.factory->CreateImageFromBuffer(nullptr, 10, &image), E_INVALIDARG);
    EXPECT_EQ(imaging.factory->CreateImageFromStream(nullptr, nullptr), E_POINTER);
    IImage* good = imaging.from_bytes(corpus("v3_24.bmp"));
    ASSERT_NE(good, nullptr);
    IImage* thumb = reinterpret_cast<IImage*>(1);
    EXPECT_EQ(good->GetThumbnail(0, 52, &thumb), E_INVALIDARG);
    EXPECT_EQ(thumb, nullptr);
    RECT r { 0, 0, 4, 4 };
    EXPECT_EQ(good->Draw(nullptr, &r, nullptr), E_INVALIDARG);
    good->Release();
}

// A 2 x 2 black and white checker averaged to one pixel is grey; nearest pixel would pick a side.
TEST(GdiImaging, ThumbnailsAverageTheAreaTheyCover)
{
    Imaging imaging;
    const COLORREF k = RGB(0, 0, 0), w = RGB(255, 255, 255);
    IImage* image = imaging.from_bytes(make_bmp(4, 4, { k, w, k, w, w, k, w, k, k, w, k, w, w, k, w, k }));
    ASSERT_NE(image, nullptr);
    IImage* thumb = nullptr;
    ASSERT_EQ(image->GetThumbnail(2, 2, &thumb), S_OK);
    vq::test::Canvas canvas(2, 2, RGB(9, 9, 9));
    RECT r { 0, 0, 2, 2 };
    ASSERT_EQ(thumb->Draw(canvas.dc(), &r, nullptr), S_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_NEAR(GetRValue(canvas.at(x, y)), 128, 1);
            EXPECT_EQ(GetRValue(canvas.at(x, y)), GetBValue(canvas.at(x, y)));
        }
    thumb->Release();
    image->Release();
}

// The thumbnails made before are kept by picture and size: the same picture's thumbnail again is
// the same, a picture that differs in one pixel gets its own, and another size its own.
TEST(GdiImaging, KeptThumbnailsAreFoundByPictureAndSize)
{
    Imaging imaging;
    auto pixels_of = [](IImage* thumb, int side) {
        vq::test::Canvas canvas(side, side, RGB(9, 9, 9));
        RECT r { 0, 0, side, side };
        EXPECT_EQ(thumb->Draw(canvas.dc(), &r, nullptr), S_OK);
        std::vector<COLORREF> out;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                out.push_back(canvas.at(x, y));
        thumb->Release();
        return out;
    };
    auto thumbnail = [&](const std::vector<BYTE>& bytes, UINT side) {
        IImage* image = imaging.from_bytes(bytes);
        EXPECT_NE(image, nullptr);
        IImage* thumb = nullptr;
        EXPECT_EQ(image->GetThumbnail(side, side, &thumb), S_OK);
        image->Release();
        return pixels_of(thumb, int(side));
    };
    std::vector<COLORREF> grey(64, RGB(100, 100, 100)), marked = grey;
    marked[0] = RGB(255, 0, 0);
    const auto first = thumbnail(make_bmp(8, 8, grey), 2);
    EXPECT_EQ(thumbnail(make_bmp(8, 8, grey), 2), first);
    const auto other = thumbnail(make_bmp(8, 8, marked), 2);
    EXPECT_NE(other, first);
    EXPECT_NEAR(GetRValue(other[0]), (255 + 15 * 100) / 16, 1); // a 4 x 4 block averaged
    const auto larger = thumbnail(make_bmp(8, 8, marked), 4);   // each pixel averages 2 x 2
    ASSERT_EQ(larger.size(), 16u);
    EXPECT_NEAR(GetRValue(larger[0]), (255 + 3 * 100) / 4, 1);
    EXPECT_EQ(larger[1], RGB(100, 100, 100));
}

// A picture opened again once its thumbnail is kept is not decoded at once, yet it behaves the
// same: its size, a thumbnail of another size and drawing it whole all come from its own pixels.
TEST(GdiImaging, APictureWithAKeptThumbnailStillDrawsWhole)
{
    Imaging imaging;
    std::vector<COLORREF> pixels(6 * 4, RGB(10, 200, 30));
    pixels[0] = RGB(250, 0, 0); // the top left pixel
    const std::vector<BYTE> bytes = make_bmp(6, 4, pixels);
    IImage* first = imaging.from_bytes(bytes);
    ASSERT_NE(first, nullptr);
    IImage* thumb = nullptr;
    // Asking once is what gets the 3 x 2 thumbnail kept; both objects are then released, so
    // nothing of the first opening is held by the test.
    ASSERT_EQ(first->GetThumbnail(3, 2, &thumb), S_OK);
    thumb->Release();
    first->Release();

    IImage* again = imaging.from_bytes(bytes);
    ASSERT_NE(again, nullptr);
    ImageInfo info {};
    ASSERT_EQ(again->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 6u);
    EXPECT_EQ(info.Height, 4u);
    vq::test::Canvas canvas(6, 4, RGB(9, 9, 9));
    RECT whole { 0, 0, 6, 4 };
    ASSERT_EQ(again->Draw(canvas.dc(), &whole, nullptr), S_OK);
    // The corner pixel keeps its exact colour only if the whole picture is drawn. Enlarging the 3
    // x 2 thumbnail would blend it with its three green neighbours.
    EXPECT_EQ(canvas.at(0, 0), RGB(250, 0, 0));
    EXPECT_EQ(canvas.at(5, 3), RGB(10, 200, 30));
    IImage* other = nullptr;
    // 6 x 4 is not the kept size, so this has to be made from the picture itself, and at full size
    // no averaging changes the corner.
    ASSERT_EQ(again->GetThumbnail(6, 4, &other), S_OK);
    vq::test::Canvas small(6, 4, RGB(9, 9, 9));
    ASSERT_EQ(other->Draw(small.dc(), &whole, nullptr), S_OK);
    EXPECT_EQ(small.at(0, 0), RGB(250, 0, 0));
    other->Release();
    again->Release();
}

// A wide picture keeps its proportions: the thumbnail's margins are transparent, so drawing it
// over a background colour shows that colour above and below.
TEST(GdiImaging, ThumbnailsKeepProportionsWithTransparentMargins)
{
    Imaging imaging;
    const COLORREF red = RGB(255, 0, 0);
    IImage* image = imaging.from_bytes(make_bmp(8, 4, std::vector<COLORREF>(32, red)));
    IImage* thumb = nullptr;
    ASSERT_EQ(image->GetThumbnail(4, 4, &thumb), S_OK);
    ImageInfo info {};
    thumb->GetImageInfo(&info);
    EXPECT_EQ(info.Width, 4u);
    EXPECT_EQ(info.Height, 4u);
    vq::test::Canvas canvas(4, 4, RGB(255, 255, 255));
    RECT r { 0, 0, 4, 4 };
    thumb->Draw(canvas.dc(), &r, nullptr);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(canvas.at(x, 0), RGB(255, 255, 255)) << x;
        EXPECT_EQ(canvas.at(x, 1), red) << x;
        EXPECT_EQ(canvas.at(x, 2), red) << x;
        EXPECT_EQ(canvas.at(x, 3), RGB(255, 255, 255)) << x;
    }
    thumb->Release();
    image->Release();
}

TEST(GdiImaging, DrawScalesIntoTheTargetAndClips)
{
    Imaging imaging;
    const COLORREF a = RGB(10, 20, 30), b = RGB(200, 100, 0);
    IImage* image = imaging.from_bytes(make_bmp(2, 1, { a, b }));
    vq::test::Canvas canvas(6, 3, RGB(255, 255, 255));
    RECT r { 1, 1, 5, 3 };
    ASSERT_EQ(image->Draw(canvas.dc(), &r, nullptr), S_OK);
    EXPECT_EQ(canvas.at(1, 1), a);
    EXPECT_EQ(canvas.at(4, 2), b);
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.at(5, 1), RGB(255, 255, 255));
    // Only the second pixel, drawn into the whole canvas and beyond it.
    RECT source { 1, 0, 2, 1 }, huge { -10, -10, 20, 20 };
    ASSERT_EQ(image->Draw(canvas.dc(), &huge, &source), S_OK);
    EXPECT_EQ(canvas.count_not(b), 0);
    RECT outside { 5, 5, 9, 9 };
    EXPECT_EQ(image->Draw(canvas.dc(), &huge, &outside), E_INVALIDARG);
    image->Release();
}

TEST(GdiImaging, MemStreamsSeekAndReadToTheEnd)
{
    const BYTE bytes[] = { 1, 2, 3, 4, 5 };
    IStream* s = SHCreateMemStream(bytes, 5);
    std::uint64_t pos = 0;
    EXPECT_EQ(s->Seek(0, STREAM_SEEK_END, &pos), S_OK);
    EXPECT_EQ(pos, 5u);
    EXPECT_EQ(s->Seek(-2, STREAM_SEEK_CUR, &pos), S_OK);
    BYTE out[4] = {};
    ULONG read = 0;
    EXPECT_EQ(s->Read(out, 4, &read), S_FALSE);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(s->Seek(-1, STREAM_SEEK_SET, &pos), E_INVALIDARG);
    s->Release();
}
