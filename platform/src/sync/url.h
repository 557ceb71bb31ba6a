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
    // The host is a loopback address written out (127.0.0.0/8, ::1) or "localhost". A name is
    // no proof: "127.example.org" may lead anywhere, so plain http is allowed only where the
    // address connected to turns out to be a loopback one too (loopback_address).
    bool loopback() const;
};

// A numeric address (as a connection reports it: "127.0.0.1", "::1", "::ffff:127.0.0.1") on this
// machine's loopback interface.
bool loopback_address(std::string_view ip);

// Whether a request may go on from `from` to `to` with the account's password: the same origin
// (scheme, host and port), so that it reaches only the server the user named.
bool may_follow(const Url& from, const Url& to);

// An absolute http or https URL with a host; nothing else (no user info, no fragment).
std::optional<Url> parse_url(std::string_view text);
// `href` (an absolute URL, an absolute path or a relative path) against `base`.
std::optional<Url> resolve(const Url& base, std::string_view href);
// Paths compared as the server may spell them: percent escapes decoded, case of the escape
// digits ignored. path_key gives the form compared.
bool same_path(std::string_view a, std::string_view b);
std::string path_key(std::string_view path);
// The path with a '/' at its end (a collection's).
std::string as_collection(std::string path);

} // namespace vq::sync
