// The imaging factory and its images: decoded pictures behind reference-counted interfaces.
#include <platform/imaging.h>

#include "gdi/dib.h"
#include "gdi/mem_stream.h"
#include "gdi/picture.h"
#include "gdi/ref_counted.h"
#include "gdi/thumbnail_cache.h"

#include <algorithm>
#include <new>

namespace vq::gdi {
namespace {

// Streams longer than this are not pictures we show.
constexpr std::size_t k_max_stream_bytes = 64u * 1024 * 1024;

// A picture, decoded when it is made or, for a JPEG and for a picture whose thumbnails are kept
// already (it decoded before), only once something needs its pixels: a list asks for thumbnails,
// which a JPEG decodes at a reduced scale, or finds kept.
class Image final : public RefCounted<IImage> {
public:
    explicit Image(Picture picture, std::optional<PictureKey> key = std::nullopt)
        : m_info { picture.width, picture.height, picture.has_alpha }
        , m_picture(std::move(picture))
        , m_key(key)
    {
    }
    Image(std::vector<std::uint8_t> bytes, const PictureInfo& info, const PictureKey& key)
        : m_info(info)
        , m_bytes(std::move(bytes))
        , m_key(key)
    {
    }

    HRESULT GetImageInfo(ImageInfo* info) override
    {
        if (!info)
            return E_POINTER;
        *info = ImageInfo { static_cast<UINT>(m_info.width), static_cast<UINT>(m_info.height),
                            m_info.has_alpha ? static_cast<UINT>(IMAGEINFO_HASALPHA) : 0u };
        return S_OK;
    }

    HRESULT GetThumbnail(UINT width, UINT height, IImage** thumbnail) override
    {
        if (!thumbnail)
            return E_POINTER;
        *thumbnail = nullptr;
        if (!picture_size_ok(width, height))
            return E_INVALIDARG;
        if (m_key)
            if (std::optional<Picture> kept = find_thumbnail(*m_key, int(width), int(height))) {
                *thumbnail = new (std::nothrow) Image(std::move(*kept));
                return *thumbnail ? S_OK : E_OUTOFMEMORY;
            }
        // A JPEG not decoded yet is decoded at the reduced scale the thumbnail needs.
        std::optional<Picture> reduced;
        if (!m_picture && !m_bytes.empty())
            reduced = decode_jpeg(m_bytes, int(width), int(height));
        const Picture* picture = reduced ? &*reduced : pixels();
        if (!picture)
            return E_FAIL;
        // Fit inside width x height with the proportions kept; at least one pixel each way.
        const double scale = std::min(static_cast<double>(width) / picture->width,
                                      static_cast<double>(height) / picture->height);
        const int w = std::clamp(static_cast<int>(picture->width * scale + 0.5), 1, static_cast<int>(width));
        const int h = std::clamp(static_cast<int>(picture->height * scale + 0.5), 1, static_cast<int>(height));
        Picture fitted = resample_area(*picture, w, h);
        Picture out;
        out.width = static_cast<int>(width);
        out.height = static_cast<int>(height);
        out.has_alpha = picture->has_alpha || w != out.width || h != out.height;
        out.pixels.assign(static_cast<std::size_t>(width) * height, 0);
        const int x0 = (out.width - w) / 2, y0 = (out.height - h) / 2;
        for (int y = 0; y < h; ++y)
            std::copy_n(fitted.pixels.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                        out.pixels.begin() + static_cast<std::ptrdiff_t>(y0 + y) * out.width + x0);
        if (m_key)
            keep_thumbnail(*m_key, m_info, int(width), int(height), out);
        *thumbnail = new (std::nothrow) Image(std::move(out));
        return *thumbnail ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT Draw(HDC handle, const RECT* target, const RECT* source) override
    {
        Dc* dc = get_dc(handle);
        if (!dc || !target)
            return E_INVALIDARG;
        const Picture* picture = pixels();
        if (!picture)
            return E_FAIL;
        PixelScope scope(dc, true);
        if (!source) {
            draw_picture(*dc, *picture, *target);
            return S_OK;
        }
        const RECT part = rect_intersect(*source, RECT { 0, 0, picture->width, picture->height });
        if (rect_empty(part))
            return E_INVALIDARG;
        Picture cropped;
        cropped.width = part.right - part.left;
        cropped.height = part.bottom - part.top;
        cropped.has_alpha = picture->has_alpha;
        cropped.pixels.reserve(static_cast<std::size_t>(cropped.width) * cropped.height);
        for (int y = part.top; y < part.bottom; ++y) {
            auto row = picture->pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture->width;
            cropped.pixels.insert(cropped.pixels.end(), row + part.left, row + part.right);
        }
        draw_picture(*dc, cropped, *target);
        return S_OK;
    }

private:
    // The decoded pixels; null when the bytes no longer decode (another picture with the same key).
    const Picture* pixels()
    {
        if (!m_picture && !m_bytes.empty()) {
            m_picture = decode_picture(m_bytes);
            m_bytes = {};
        }
        return m_picture ? &*m_picture : nullptr;
    }

    PictureInfo m_info;
    std::optional<Picture> m_picture;
    std::vector<std::uint8_t> m_bytes; // until decoded
    std::optional<PictureKey> m_key;   // the bytes it was decoded from, for its thumbnails
};

// `owned`, when given, holds `bytes`: a picture decoded later takes them from it.
HRESULT make_image(Bytes bytes, std::vector<std::uint8_t>* owned, IImage** image)
{
    const PictureKey key = picture_key(bytes);
    std::optional<PictureInfo> known = find_picture_info(key);
    if (int width = 0, height = 0; !known && read_jpeg_size(bytes, width, height))
        known = PictureInfo { width, height, false };
    if (known) {
        std::vector<std::uint8_t> kept = owned ? std::move(*owned)
                                               : std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        *image = new (std::nothrow) Image(std::move(kept), *known, key);
        return *image ? S_OK : E_OUTOFMEMORY;
    }
    auto picture = decode_picture(bytes);
    if (!picture)
        return E_FAIL;
    *image = new (std::nothrow) Image(std::move(*picture), key);
    return *image ? S_OK : E_OUTOFMEMORY;
}

class Factory final : public RefCounted<IImagingFactory> {
public:
    HRESULT CreateImageFromStream(IStream* stream, IImage** image) override
    {
        if (!image)
            return E_POINTER;
        *image = nullptr;
        if (!stream)
            return E_INVALIDARG;
        // A memory stream's bytes are read where they are.
        if (std::optional<Bytes> held = take_mem_stream_rest(stream)) {
            if (held->size() > k_max_stream_bytes)
                return E_FAIL;
            return make_image(*held, nullptr, image);
        }
        std::vector<std::uint8_t> bytes;
        // A stream that tells its length is read in one piece; the others a chunk at a time.
        std::uint64_t here = 0, end = 0;
        ULONG chunk = 64 * 1024;
        if (SUCCEEDED(stream->Seek(0, STREAM_SEEK_CUR, &here)) && SUCCEEDED(stream->Seek(0, STREAM_SEEK_END, &end)) &&
            SUCCEEDED(stream->Seek(static_cast<std::int64_t>(here), STREAM_SEEK_SET, nullptr)) && end > here &&
            end - here <= k_max_stream_bytes)
            chunk = static_cast<ULONG>(end - here) + 1; // one byte more, so the first read finds the end
        for (;;) {
            if (bytes.size() > k_max_stream_bytes)
                return E_FAIL;
            const std::size_t at = bytes.size();
            bytes.resize(at + chunk);
            ULONG read = 0;
            const HRESULT hr = stream->Read(bytes.data() + at, chunk, &read);
            if (FAILED(hr))
                return hr;
            bytes.resize(at + std::min(read, chunk));
            if (read < chunk || hr == S_FALSE)
                break;
        }
        return make_image(bytes, &bytes, image);
    }

    HRESULT CreateImageFromBuffer(const void* buffer, UINT size, IImage** image) override
    {
        if (!image)
            return E_POINTER;
        *image = nullptr;
        if (!buffer || !size)
            return E_INVALIDARG;
        return make_image(Bytes(static_cast<const std::uint8_t*>(buffer), size), nullptr, image);
    }
};

} // namespace
} // namespace vq::gdi

HRESULT CreateImagingFactory(IImagingFactory** factory)
{
    if (!factory)
        return E_POINTER;
    *factory = new (std::nothrow) vq::gdi::Factory();
    return *factory ? S_OK : E_OUTOFMEMORY;
}
