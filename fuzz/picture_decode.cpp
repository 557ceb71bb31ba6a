// Fuzz target: the picture decoders (BMP, PNG, JPEG by signature) through the imaging factory,
// with a thumbnail of every picture that decodes.
#include <platform/imaging.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static IImagingFactory* factory = [] {
        IImagingFactory* f = nullptr;
        CreateImagingFactory(&f);
        return f;
    }();
    IImage* image = nullptr;
    if (!factory || FAILED(factory->CreateImageFromBuffer(data, static_cast<UINT>(size), &image)))
        return 0;
    ImageInfo info {};
    if (FAILED(image->GetImageInfo(&info)) || info.Width == 0 || info.Height == 0)
        __builtin_trap();
    // No picture holds more than deflate's 1032 bytes a byte of 1-bit pixels.
    if (std::uint64_t(info.Width) * info.Height > std::uint64_t(1032) * 8 * size)
        __builtin_trap();
    IImage* thumb = nullptr;
    if (SUCCEEDED(image->GetThumbnail(52, 52, &thumb)))
        thumb->Release();
    image->Release();
    return 0;
}
