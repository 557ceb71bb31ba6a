// Fuzz target: WebDAV multistatus answers from servers, and the hrefs in them resolved as the
// sync resolves them. An answer that parses has an href in every response.
#include "sync/multistatus.h"
#include "sync/url.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto parsed = vq::sync::parse_multistatus(bytes);
    if (!parsed.ok())
        return 0;
    static const vq::sync::Url base = *vq::sync::parse_url("https://dav.example.org/alice/book/");
    for (const auto& r : parsed.value().responses) {
        if (r.href.empty())
            std::abort();
        if (auto u = vq::sync::resolve(base, r.href); u && u->path.empty())
            std::abort();
        (void)r.text(vq::sync::k_dav, "getetag");
        (void)r.href_in(vq::sync::k_dav, "current-user-principal");
    }
    return 0;
}
