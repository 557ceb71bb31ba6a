// Decoded pictures (BMP, PNG, JPEG) before they become bitmaps: bytes in, pixels out, every size
// checked against the file before anything is allocated.
#pragma once

#include "gdi/objects.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vq::gdi {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, top row first
    bool has_alpha = false;
};

using Bytes = std::span<const std::uint8_t>;

// Why a file was refused, for whoever made it.
struct Refusal {
    std::string why;
    bool too_large = false; // larger than its use allows: the file may be sound
};

// A decode gives at most `max_pixels` pixels (what the caller's use needs), and never more than its
// bytes can hold: a file that declares more is refused before anything is allocated for its pixels.
// Nothing when the file is refused; then `refusal`, when given, says why.
std::optional<Picture> decode_bmp(Bytes bytes, Refusal* refusal = nullptr, long long max_pixels = k_max_bitmap_pixels);
std::optional<Picture> decode_png(Bytes bytes, Refusal* refusal = nullptr, long long max_pixels = k_max_bitmap_pixels);
// With a fit size, the picture comes out at the smallest of the decoder's own reduced scales that
// still covers it fitted inside fit_width x fit_height (a thumbnail's source), else whole.
std::optional<Picture> decode_jpeg(Bytes bytes, int fit_width = 0, int fit_height = 0, Refusal* refusal = nullptr,
                                   long long max_pixels = k_max_bitmap_pixels);
// A JPEG file's size from its header alone; false when it is no JPEG this decoder reads.
bool read_jpeg_size(Bytes bytes, int& width, int& height);
// An icon file's largest 32-bit image (the kind of icon the program's resources hold).
std::optional<Picture> decode_ico(Bytes bytes);
// Any of the three, told apart by their signatures.
std::optional<Picture> decode_picture(Bytes bytes, Refusal* refusal = nullptr,
                                      long long max_pixels = k_max_bitmap_pixels);

// True when a picture of this size may be decoded at all.
bool picture_size_ok(long long width, long long height);
// Why a picture of width x height is not decoded, or nothing: larger than any bitmap may be, than
// `max_pixels`, or than `holds`, the most pixels its file can hold.
std::optional<Refusal> size_refusal(long long width, long long height, long long max_pixels, long long holds);

// The picture resampled to width x height by area averaging (alpha premultiplied while averaging).
Picture resample_area(const Picture& picture, int width, int height);

// A bitmap of the picture, its transparent parts over black; null on failure.
HBITMAP bitmap_from_picture(const Picture& picture);
// The image file loader's core: a BMP, PNG or JPEG file's bytes to a bitmap; null when they are not
// one, with `refusal` and `max_pixels` as for the decoders.
HBITMAP bitmap_from_bytes(Bytes bytes, Refusal* refusal = nullptr, long long max_pixels = k_max_bitmap_pixels);
// The most pixels a bitmap loaded from a file or a resource may have: a few screens' worth, all a
// bitmap drawn on this screen can use.
long long screen_bitmap_pixels();
// Draws the picture over what the DC holds, scaled by area averaging into the logical rectangle.
void draw_picture(Dc& dc, const Picture& picture, const RECT& target);

} // namespace vq::gdi
