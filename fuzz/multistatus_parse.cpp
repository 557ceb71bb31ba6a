// Fuzz target: WebDAV multistatus answers from servers, read as they arrive (in pieces whose
// size the first byte picks) and whole, and the hrefs in them resolved as the sync resolves
// them. Both readings agree, and an answer that parses has an href in every response.
#include "sync/multistatus.h"
#include "sync/url.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    size_t piece = 1 + data[0] % 64;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto whole = vq::sync::parse_multistatus(bytes);

    std::vector<std::string> hrefs;
    vq::sync::MultistatusReader reader([&](vq::sync::DavResponse&& r) {
        hrefs.push_back(r.href);
        return vq::sync::Status();
    });
    vq::sync::Status read;
    for (size_t at = 0; read.ok() && at < bytes.size(); at += piece)
        read = reader.feed(bytes.substr(at, piece));
    if (read.ok())
        read = reader.finish();
    if (read.ok() != whole.ok())
        std::abort();
    if (!whole.ok())
        return 0;
    if (hrefs.size() != whole->responses.size() || reader.sync_token() != whole->sync_token)
        std::abort();

    static const vq::sync::Url base = *vq::sync::parse_url("https://dav.example.org/alice/book/");
    for (size_t i = 0; i < hrefs.size(); ++i) {
        const auto& r = whole->responses[i];
        if (r.href.empty() || r.href != hrefs[i])
            std::abort();
        if (auto u = vq::sync::resolve(base, r.href); u && u->path.empty())
            std::abort();
        (void)r.text(vq::sync::k_dav, "getetag");
        (void)r.href_in(vq::sync::k_dav, "current-user-principal");
    }
    return 0;
}
