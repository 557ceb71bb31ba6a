// URL parsing and href resolution (RFC 3986, the parts WebDAV hrefs use).
#include "sync/url.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>

namespace vq::sync {

namespace {

// Takes http(s) URLs apart and puts hrefs back together, working on text alone without looking up
// a name or opening a connection. parse_url checks an absolute URL strictly and yields a Url with
// a path that starts with '/'; resolve builds on such a Url and hands any href that names its own
// host back to parse_url. Both run absolute paths through without_dots, so the stored path has no
// dot segments. The comparisons normalise only at the moment of comparing: host case and default
// ports in may_follow, percent escapes in same_path, so a Url keeps the spelling it was given.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// One pass, left to right: "%40" becomes "@", while "%2541" becomes "%41" and is not decoded
// again. A '%' without two hex digits after it is kept as it stands.
std::string decoded(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = hex_value(s[i + 1]), lo = hex_value(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Removes "." and ".." segments of an absolute path.
std::string without_dots(std::string_view path)
{
    // The query is set aside first, since dots and slashes in it are not path segments.
    std::string query;
    if (size_t q = path.find('?'); q != std::string_view::npos) {
        query = std::string(path.substr(q));
        path = path.substr(0, q);
    }
    std::string out;
    size_t at = 0;
    while (at < path.size()) {
        // Each segment carries its leading slash, so "/a/../b" is walked as "/a", "/..", "/b". An
        // empty segment is a lone "/" and is kept.
        size_t slash = path.find('/', at + 1);
        std::string_view segment = path.substr(at,
                                               slash == std::string_view::npos ? std::string_view::npos : slash - at);
        at = slash == std::string_view::npos ? path.size() : slash;
        if (segment == "/." || segment == "/..") {
            // ".." takes back the last segment written; at the root there is nothing to take and
            // it is dropped.
            if (segment == "/.." && !out.empty())
                out.erase(out.rfind('/'));
            // A dot segment at the end names a folder, so the slash stays: "/a/b/.." gives "/a/".
            if (at == path.size())
                out += '/';
            continue;
        }
        out += segment;
    }
    return (out.empty() ? "/" : out) + query;
}

std::string effective_port(const Url& u)
{
    if (!u.port.empty())
        return std::to_string(std::stoi(u.port)); // "0443" is 443
    return u.scheme == "https" ? "443" : "80";
}

} // namespace

std::string Url::origin() const { return scheme + "://" + host + (port.empty() ? "" : ":" + port); }

bool loopback_address(std::string_view ip)
{
    std::string text(ip);
    in_addr v4 {};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6 {};
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    // An IPv4 address mapped into IPv6 has its first octet in byte 12.
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

bool Url::loopback() const
{
    std::string h = lower(host);
    if (h == "localhost")
        return true;
    // inet_pton takes no brackets: "[::1]" is tested as "::1".
    if (h.size() > 2 && h.front() == '[' && h.back() == ']')
        h = h.substr(1, h.size() - 2);
    return loopback_address(h);
}

bool may_follow(const Url& from, const Url& to)
{
    return to.scheme == from.scheme && lower(to.host) == lower(from.host) && effective_port(to) == effective_port(from);
}

std::optional<Url> parse_url(std::string_view text)
{
    size_t colon = text.find("://");
    if (colon == std::string_view::npos)
        return std::nullopt;
    Url url;
    url.scheme = lower(text.substr(0, colon));
    if (url.scheme != "http" && url.scheme != "https")
        return std::nullopt;
    std::string_view rest = text.substr(colon + 3);
    if (rest.find('#') != std::string_view::npos)
        return std::nullopt;
    size_t path_at = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, path_at);
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return std::nullopt;
    size_t port_colon = authority.rfind(':');
    if (authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        // In a bracketed literal only a colon right after ']' starts a port. The rfind above would
        // have cut "[::1]" inside the address.
        port_colon = close + 1 < authority.size() && authority[close + 1] == ':' ? close + 1 : std::string_view::npos;
        if (port_colon == std::string_view::npos && close + 1 != authority.size())
            return std::nullopt;
    }
    url.host = std::string(authority.substr(0, port_colon));
    if (port_colon != std::string_view::npos) {
        url.port = std::string(authority.substr(port_colon + 1));
        // The checks run in this order because stoi needs digits and a bounded length to be sure
        // not to throw; effective_port relies on that too.
        if (url.port.empty() || url.port.size() > 5 || !std::all_of(url.port.begin(), url.port.end(), ::isdigit) ||
            std::stoi(url.port) == 0 || std::stoi(url.port) > 65535)
            return std::nullopt;
    }
    if (url.host.empty() || url.host.find_first_of(" \t\r\n/\\") != std::string::npos)
        return std::nullopt;
    std::string_view path = path_at == std::string_view::npos ? std::string_view("/") : rest.substr(path_at);
    if (path.find_first_of(" \t\r\n") != std::string_view::npos)
        return std::nullopt;
    url.path = path.front() == '?' ? "/" + std::string(path) : without_dots(path);
    return url;
}

std::optional<Url> resolve(const Url& base, std::string_view href)
{
    if (href.find("://") != std::string_view::npos)
        return parse_url(href);
    if (href.empty() || href.find_first_of(" \t\r\n#") != std::string_view::npos)
        return std::nullopt;
    Url url = base;
    // A network-path href brings its own host and borrows only the scheme from the base.
    if (href.substr(0, 2) == "//")
        return parse_url(base.scheme + ":" + std::string(href));
    if (href.front() == '/') {
        url.path = without_dots(href);
        return url;
    }
    // The base's query goes before the last slash is looked for, as it may hold slashes itself.
    // With base path "/dav/me/a.vcf?v=1/2" the folder is "/dav/me/", and "../b" resolves to
    // "/dav/b".
    std::string folder = base.path.substr(0, base.path.find('?'));
    folder.erase(folder.rfind('/') + 1);
    url.path = without_dots(folder + std::string(href));
    return url;
}

std::string path_key(std::string_view path) { return decoded(path); }

bool same_path(std::string_view a, std::string_view b) { return decoded(a) == decoded(b); }

std::string as_collection(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

} // namespace vq::sync
