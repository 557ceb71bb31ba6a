// A small least-recently-used table of thumbnails, keyed by picture and size.
#include "gdi/thumbnail_cache.h"

#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>

namespace vq::gdi {
namespace {

struct Key {
    PictureKey picture;
    int width = 0;
    int height = 0;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& k) const
    {
        return static_cast<std::size_t>(k.picture.hash ^ (k.picture.length << 1) ^
                                        (std::uint64_t(k.width) << 32 | std::uint32_t(k.height)));
    }
};

struct Entry {
    Key key;
    Picture thumbnail;
};

struct PictureKeyHash {
    std::size_t operator()(const PictureKey& k) const { return static_cast<std::size_t>(k.hash ^ (k.length << 1)); }
};

// A picture with kept thumbnails: what it holds, and how many of them there are.
struct Source {
    PictureInfo info;
    int thumbnails = 0;
};

class Cache {
public:
    std::optional<Picture> find(const Key& key)
    {
        std::lock_guard guard(m_lock);
        auto it = m_index.find(key);
        if (it == m_index.end())
            return std::nullopt;
        m_entries.splice(m_entries.begin(), m_entries, it->second); // now the most recent
        return it->second->thumbnail;
    }

    void keep(const Key& key, const PictureInfo& source, const Picture& thumbnail)
    {
        const std::size_t pixels = thumbnail.pixels.size();
        if (pixels > k_thumbnail_cache_pixels / 4)
            return; // a thumbnail that large is no list picture
        std::lock_guard guard(m_lock);
        if (m_index.count(key))
            return;
        m_entries.push_front(Entry { key, thumbnail });
        m_index[key] = m_entries.begin();
        Source& kept = m_sources[key.picture];
        kept.info = source;
        ++kept.thumbnails;
        m_pixels += pixels;
        while (m_pixels > k_thumbnail_cache_pixels && !m_entries.empty()) {
            const Key& last = m_entries.back().key;
            m_pixels -= m_entries.back().thumbnail.pixels.size();
            if (auto it = m_sources.find(last.picture); it != m_sources.end() && --it->second.thumbnails == 0)
                m_sources.erase(it);
            m_index.erase(last);
            m_entries.pop_back();
        }
    }

    std::optional<PictureInfo> source(const PictureKey& key)
    {
        std::lock_guard guard(m_lock);
        auto it = m_sources.find(key);
        if (it == m_sources.end())
            return std::nullopt;
        return it->second.info;
    }

private:
    std::mutex m_lock;
    std::list<Entry> m_entries; // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> m_index;
    std::unordered_map<PictureKey, Source, PictureKeyHash> m_sources;
    std::size_t m_pixels = 0;
};

Cache& cache()
{
    static Cache c;
    return c;
}

} // namespace

PictureKey picture_key(Bytes bytes)
{
    // FNV-1a over eight bytes at a time, in four lanes that take every fourth word: one chain of
    // multiplications made a camera picture's key cost as much as scaling it.
    constexpr std::uint64_t prime = 1099511628211ull;
    std::uint64_t lanes[4] = { 14695981039346656037ull, 14695981039346656037ull ^ 1, 14695981039346656037ull ^ 2,
                               14695981039346656037ull ^ 3 };
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32)
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i + 8 * lane,
                        sizeof word); // keys live in one process: its byte order will do
            lanes[lane] = (lanes[lane] ^ word) * prime;
        }
    std::uint64_t hash = lanes[0];
    for (int lane = 1; lane < 4; ++lane)
        hash = (hash ^ lanes[lane]) * prime;
    for (; i < bytes.size(); ++i)
        hash = (hash ^ bytes[i]) * prime;
    return PictureKey { hash, bytes.size() };
}

std::optional<Picture> find_thumbnail(const PictureKey& key, int width, int height)
{
    return cache().find(Key { key, width, height });
}

void keep_thumbnail(const PictureKey& key, const PictureInfo& source, int width, int height, const Picture& thumbnail)
{
    cache().keep(Key { key, width, height }, source, thumbnail);
}

std::optional<PictureInfo> find_picture_info(const PictureKey& key) { return cache().source(key); }

} // namespace vq::gdi
