// The thumbnails the imaging factory made lately, found again by the picture they were made from
// and their size: a list that reloads shows the same contacts' pictures without decoding or
// scaling them again. Bounded; the least recently used thumbnail goes first.
#pragma once

#include "gdi/picture.h"

#include <cstdint>
#include <optional>

namespace vq::gdi {

// What names a picture's bytes: a 64-bit hash of them and their length.
struct PictureKey {
    std::uint64_t hash = 0;
    std::uint64_t length = 0;
    bool operator==(const PictureKey&) const = default;
};
PictureKey picture_key(Bytes bytes);

// What a picture decodes to, short of its pixels.
struct PictureInfo {
    int width = 0;
    int height = 0;
    bool has_alpha = false;
    bool operator==(const PictureInfo&) const = default;
};

std::optional<Picture> find_thumbnail(const PictureKey& key, int width, int height);
// `source` is the picture the thumbnail was made from.
void keep_thumbnail(const PictureKey& key, const PictureInfo& source, int width, int height, const Picture& thumbnail);
// The picture of a kept thumbnail: it decoded before, so what it holds is known without decoding
// it again; nothing once its last thumbnail went.
std::optional<PictureInfo> find_picture_info(const PictureKey& key);

// How many pixels the kept thumbnails may hold together.
constexpr std::size_t k_thumbnail_cache_pixels = 4u * 1024 * 1024; // 16 MB

} // namespace vq::gdi
