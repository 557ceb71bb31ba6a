// PROPFIND / REPORT plumbing and status meanings.
#include "sync/dav.h"

namespace vq::sync {

namespace {

std::string propfind_body(std::string_view props)
{
    return std::string(k_xml_head) + "<D:propfind" + k_namespaces + "><D:prop>" + std::string(props) +
           "</D:prop></D:propfind>";
}

} // namespace

Status status_of(const HttpResponse& response, const std::string& what)
{
    long code = response.status;
    std::string tail = " (HTTP " + std::to_string(code) + ")";
    if (code == 401 || code == 407)
        return Status(Trouble::auth, "the server refused the user name or password" + tail, code);
    if (code == 404 || code == 410)
        return Status(Trouble::not_found, what + ": no such address on the server" + tail, code);
    if (code >= 500)
        return Status(Trouble::server, what + ": the server failed" + tail, code);
    return Status(Trouble::refused, what + ": the server refused" + tail, code);
}

// One request and no redirect handling: a 3xx comes back to the caller as an ordinary answer.
Result<HttpResponse> Dav::send(const std::string& method, const Url& url, std::vector<std::string> headers,
                               std::string body)
{
    return m_http.send(HttpRequest { method, url.text(), std::move(headers), std::move(body) });
}

// Redirects are followed here, not by curl: only to the same origin, so that the password goes
// nowhere the user did not name. A 207's body goes to the reader as it arrives.
Result<std::string> Dav::multistatus(const std::string& method, const Url& start, int depth, const std::string& body,
                                     const OnResponse& each)
{
    Url url = start;
    std::string what = method + " " + url.text();
    std::vector<std::string> headers = { "Depth: " + std::to_string(depth),
                                         "Content-Type: application/xml; charset=utf-8" };
    for (int hops = 0;; ++hops) {
        MultistatusReader reader(each);
        Status unread;
        HttpRequest request { method, url.text(), headers, body, [&](long status, std::string_view bytes) {
                                 if (status != 207)
                                     return true; // a redirect's or an error's page: not read
                                 unread = reader.feed(bytes);
                                 return unread.ok();
                             } };
        Result<HttpResponse> answer = m_http.send(request);
        if (unread.ok() && answer.ok() && answer->status == 207)
            unread = reader.finish();
        if (!unread.ok())
            return unread.trouble() == Trouble::protocol ? Status(Trouble::protocol, what + ": " + unread.message())
                                                         : unread;
        if (!answer.ok())
            return answer.status();
        const HttpResponse& r = answer.value();
        std::string location = r.header("location");
        if (r.status >= 300 && r.status <= 399 && r.status != 304 && !location.empty()) {
            std::optional<Url> next = resolve(url, location);
            if (!next || !may_follow(url, *next))
                return Status(Trouble::config, what + " is redirected to " + location +
                                                   ", another server: give that URL if it is meant");
            if (hops == 5)
                return Status(Trouble::protocol, what + ": too many redirects");
            url = *next;
            what = method + " " + url.text();
            continue;
        }
        m_answered_at = url;
        if (r.status == 207)
            return reader.sync_token();
        // A web server that is no WebDAV server answers a PROPFIND as a GET, or refuses the method.
        if ((r.status >= 200 && r.status < 300) || r.status == 405 || r.status == 501) {
            std::string type = r.header("content-type");
            return Status(Trouble::not_carddav, url.origin() + " is not a CardDAV server: " + method +
                                                    " was answered with HTTP " + std::to_string(r.status) +
                                                    (type.empty() ? "" : " " + type));
        }
        return status_of(r, what);
    }
}

Result<std::string> Dav::propfind(const Url& url, int depth, std::string_view props, const OnResponse& each)
{
    return multistatus("PROPFIND", url, depth, propfind_body(props), each);
}

Result<std::string> Dav::report(const Url& url, int depth, const std::string& body, const OnResponse& each)
{
    return multistatus("REPORT", url, depth, body, each);
}

Result<Multistatus> Dav::propfind(const Url& url, int depth, std::string_view props)
{
    Multistatus kept;
    Result<std::string> token = propfind(url, depth, props, [&](DavResponse&& r) -> Status {
        if (kept.responses.size() == k_max_kept)
            return Status(Trouble::protocol, "the answer lists more than " + std::to_string(k_max_kept) + " resources");
        kept.responses.push_back(std::move(r));
        return {};
    });
    if (!token.ok())
        return token.status();
    kept.sync_token = token.value();
    return kept;
}

} // namespace vq::sync
