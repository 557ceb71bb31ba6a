// The few URL operations the sync needs: taking an http(s) URL apart, resolving the hrefs a
// WebDAV server answers with, and telling a loopback host from others.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vq::sync {

struct Url {
    std::string scheme; // "http" or "https", lower case
    std::string host;   // as written; an IPv6 literal keeps its brackets
    std::string port;   // empty: the scheme's default
    std::string path;   // from the first '/', query included; "/" when the URL has none

    // scheme://host[:port]
    std::string origin() const;
    std::string text() const { return origin() + path; }
    bool loopback() const;
};

// Whether a request may go on from `from` to `to` with the account's password: the same host,
// and never from https down to http.
bool may_follow(const Url& from, const Url& to);

// An absolute http or https URL with a host; nothing else (no user info, no fragment).
std::optional<Url> parse_url(std::string_view text);
// `href` (an absolute URL, an absolute path or a relative path) against `base`.
std::optional<Url> resolve(const Url& base, std::string_view href);
// Paths compared as the server may spell them: percent escapes decoded, case of the escape
// digits ignored.
bool same_path(std::string_view a, std::string_view b);
// The path with a '/' at its end (a collection's).
std::string as_collection(std::string path);

} // namespace vq::sync
