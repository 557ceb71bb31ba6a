// ICO encoding: 6-byte directory header, 16-byte entries, then per image a 40-byte info header
// (height doubled for the colour and AND planes), bottom-up BGRA rows and a 1-bit AND mask that
// is set where the pixel is fully transparent, for readers that ignore alpha.
#include "ico.h"

#include "le_bytes.h"

namespace vq::skinbmp {

namespace {

std::size_t mask_stride(int width) { return ((static_cast<std::size_t>(width) + 31) / 32) * 4; }

Bytes icon_image(const RgbaImage& img)
{
    std::size_t colour_bytes = static_cast<std::size_t>(img.width) * img.height * 4;
    std::size_t mask_bytes = mask_stride(img.width) * img.height;
    Bytes out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(img.width));
    put32(out, static_cast<std::uint32_t>(img.height * 2));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(colour_bytes + mask_bytes));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = img.height - 1; y >= 0; --y)
        for (int x = 0; x < img.width; ++x) {
            const Rgba& p = img.at(x, y);
            out.insert(out.end(), { p.b, p.g, p.r, p.a });
        }
    for (int y = img.height - 1; y >= 0; --y) {
        Bytes row(mask_stride(img.width), 0);
        for (int x = 0; x < img.width; ++x)
            if (img.at(x, y).a == 0)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace

Result<Bytes> encode_ico(const std::vector<RgbaImage>& images)
{
    if (images.empty() || images.size() > 64)
        return Result<Bytes>::fail("an icon needs 1 to 64 images");
    for (const RgbaImage& img : images)
        if (img.width < 1 || img.width > 256 || img.height < 1 || img.height > 256)
            return Result<Bytes>::fail("icon images must be 1 to 256 pixels");

    Bytes out;
    put16(out, 0);
    put16(out, 1); // type: icon
    put16(out, static_cast<std::uint32_t>(images.size()));
    std::vector<Bytes> bodies;
    std::size_t offset = 6 + 16 * images.size();
    for (const RgbaImage& img : images) {
        bodies.push_back(icon_image(img));
        out.push_back(static_cast<std::uint8_t>(img.width & 0xFF)); // 256 is written as 0
        out.push_back(static_cast<std::uint8_t>(img.height & 0xFF));
        out.push_back(0); // no palette
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<std::uint32_t>(bodies.back().size()));
        put32(out, static_cast<std::uint32_t>(offset));
        offset += bodies.back().size();
    }
    for (const Bytes& b : bodies)
        out.insert(out.end(), b.begin(), b.end());
    return { std::move(out), {} };
}

} // namespace vq::skinbmp
