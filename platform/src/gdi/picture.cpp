// Pictures to bitmaps and onto DCs: format sniffing, compositing over black or over the target.
#include "gdi/picture.h"

#include "gdi/raster.h"

namespace vq::gdi {

// Turns an image file's bytes into a Picture, then into a bitmap or pixels on a DC. decode_picture
// picks a decoder from the leading bytes, and size_refusal is the shared test of a declared size,
// made before pixel storage exists. bitmap_from_picture blends over black, while draw_picture
// resamples if needed and blends over what the DC's surface holds. Both take pixels as 0xAARRGGBB
// and ignore the top byte when has_alpha is false.
std::optional<Refusal> size_refusal(long long width, long long height, long long max_pixels, long long holds)
{
    if (!picture_size_ok(width, height))
        return Refusal { "its width or height is zero, negative or larger than a bitmap may be" };
    const std::string size = "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, ";
    // The size test above comes first, so this product is of two bounded positive numbers. Only
    // this refusal sets too_large; a file that also declares more than its data can hold is still
    // reported as too large.
    if (width * height > max_pixels)
        return Refusal { size + "more than the " + std::to_string(max_pixels) + " it may have here", true };
    if (width * height > holds)
        return Refusal { size + "more than its data can hold" };
    return std::nullopt;
}

std::optional<Picture> decode_picture(Bytes bytes, Refusal* refusal, long long max_pixels)
{
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return decode_bmp(bytes, refusal, max_pixels);
    // The PNG and JPEG decoders write to a local reason, so one that fails without giving any can
    // be told apart by its empty text and gets the general message in `damaged`.
    Refusal why;
    std::optional<Picture> picture;
    const char* damaged = "it is not a BMP, PNG or JPEG file";
    if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P') {
        picture = decode_png(bytes, &why, max_pixels);
        damaged = "its PNG data is damaged or of a kind that cannot be read";
    } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        picture = decode_jpeg(bytes, 0, 0, &why, max_pixels);
        damaged = "its JPEG data is damaged or of a kind that cannot be read";
    }
    if (!picture && refusal)
        *refusal = why.why.empty() ? Refusal { damaged } : why;
    return picture;
}

HBITMAP bitmap_from_picture(const Picture& picture)
{
    auto bitmap = make_bitmap(picture.width, picture.height);
    if (!bitmap)
        return nullptr;
    // One index runs through both buffers, so the bitmap's rows must be packed at picture.width
    // pixels. Half-transparent red 0x80FF0000 over black becomes 0x800000.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t p = picture.pixels[i];
        bitmap->storage[i] = picture.has_alpha ? blend_pixel(0, p & 0xFFFFFF, p >> 24) : p & 0xFFFFFF;
    }
    return static_cast<HBITMAP>(insert_object(ObjectType::bitmap, bitmap));
}

HBITMAP bitmap_from_bytes(Bytes bytes, Refusal* refusal, long long max_pixels)
{
    auto picture = decode_picture(bytes, refusal, max_pixels);
    return picture ? bitmap_from_picture(*picture) : nullptr;
}

void draw_picture(Dc& dc, const Picture& picture, const RECT& target)
{
    // Widened before subtracting, as right - left of two extreme LONGs would overflow.
    const long long w = static_cast<long long>(target.right) - target.left;
    const long long h = static_cast<long long>(target.bottom) - target.top;
    if (w <= 0 || h <= 0 || !picture_size_ok(w, h) || picture.pixels.empty())
        return;
    const RECT device = to_device(dc, target.left, target.top, target.right, target.bottom);
    // Only resample when some of the target is visible.
    bool visible = false;
    for_each_clip(dc, device, [&](const RECT&) { visible = true; });
    if (!visible)
        return;
    Picture resampled;
    const bool same_size = w == picture.width && h == picture.height;
    if (!same_size)
        resampled = resample_area(picture, static_cast<int>(w), static_cast<int>(h));
    const Picture& scaled = same_size ? picture : resampled;
    for_each_clip(dc, device, [&](const RECT& part) {
        for (int y = part.top; y < part.bottom; ++y) {
            // A clipped part may start inside the picture: with device.top 10 and part.top 14,
            // reading begins at source row 4.
            const std::uint32_t* src = scaled.pixels.data() + static_cast<std::size_t>(y - device.top) * scaled.width;
            std::uint32_t* d = dc.surface.row(y);
            // A picture without alpha is opaque (as bitmap_from_picture takes it): copied, not blended.
            if (!scaled.has_alpha) {
                for (int x = part.left; x < part.right; ++x)
                    d[x] = src[x - device.left] & 0xFFFFFF;
                continue;
            }
            for (int x = part.left; x < part.right; ++x) {
                const std::uint32_t p = src[x - device.left];
                d[x] = blend_pixel(d[x], p & 0xFFFFFF, p >> 24);
            }
        }
    });
}

} // namespace vq::gdi
