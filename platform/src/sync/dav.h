// WebDAV requests over HttpClient: PROPFIND and REPORT answered by a multistatus, and the
// meaning of the statuses a CardDAV server answers with.
#pragma once

#include "sync/http_client.h"
#include "sync/multistatus.h"
#include "sync/url.h"

#include <string>
#include <string_view>

namespace vq::sync {

// Why `what` (e.g. "PROPFIND https://...") failed with this status: auth for 401, not_found for
// 404 and 410, server for 5xx, refused otherwise.
Status status_of(const HttpResponse& response, const std::string& what);

class Dav {
public:
    explicit Dav(HttpClient& http)
        : m_http(http)
    {
    }

    using OnResponse = MultistatusReader::OnResponse;

    // `props`: the property elements to ask for, written with the prefixes D (DAV:) and
    // C (CardDAV). An answer other than 207 fails: a 2xx or 405 one as not_carddav. Each
    // response goes to `each` as it arrives (a failure there ends the request with it); the
    // answer's sync token is returned (empty: none).
    Result<std::string> propfind(const Url& url, int depth, std::string_view props, const OnResponse& each);
    // A REPORT whose body is `body` (a whole XML document), answered the same way.
    Result<std::string> report(const Url& url, int depth, const std::string& body, const OnResponse& each);
    // A small answer kept whole: one that lists more than k_max_kept resources is refused.
    Result<Multistatus> propfind(const Url& url, int depth, std::string_view props);
    static constexpr size_t k_max_kept = 10000;
    Result<HttpResponse> send(const std::string& method, const Url& url, std::vector<std::string> headers,
                              std::string body);

    HttpClient& http() { return m_http; }
    // Where the last PROPFIND or REPORT was answered, after redirects.
    const Url& answered_at() const { return m_answered_at; }

private:
    Result<std::string> multistatus(const std::string& method, const Url& url, int depth, const std::string& body,
                                    const OnResponse& each);

    HttpClient& m_http;
    Url m_answered_at;
};

// The XML prologue and the namespace declarations every request body of the sync uses.
inline constexpr const char* k_xml_head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
inline constexpr const char* k_namespaces = " xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"";

} // namespace vq::sync
