// PROPFIND / REPORT plumbing and status meanings.
#include "sync/dav.h"

namespace vq::sync {

// Sends WebDAV requests and turns each answer into a parsed multistatus or a Status whose Trouble
// kind tells the caller what went wrong. propfind wraps the property elements in a request body
// and report passes on a ready one; both end in multistatus, which sends, follows redirects itself
// and parses a 207. Other final answers are sorted there or by status_of, which looks only at the
// status code. The URL that gave the final answer is kept in m_answered_at until a later call
// replaces it, so read it before asking again.
Status status_of(const HttpResponse& response, const std::string& what)
{
    long code = response.status;
    std::string tail = " (HTTP " + std::to_string(code) + ")";
    if (code == 401 || code == 407)
        return Status(Trouble::auth, "the server refused the user name or password" + tail);
    if (code == 404 || code == 410)
        return Status(Trouble::not_found, what + ": no such address on the server" + tail);
    if (code >= 500)
        return Status(Trouble::server, what + ": the server failed" + tail);
    // What is left lands here: a 403 or 412, but also a 3xx that multistatus does not follow, such
    // as a 304.
    return Status(Trouble::refused, what + ": the server refused" + tail);
}

// One request and no redirect handling: a 3xx comes back to the caller as an ordinary answer.
Result<HttpResponse> Dav::send(const std::string& method, const Url& url, std::vector<std::string> headers,
                               std::string body)
{
    return m_http.send(HttpRequest { method, url.text(), std::move(headers), std::move(body) });
}

// Redirects are followed here, not by curl: only to the same host, never from https to http,
// so that the password goes nowhere the user did not name.
Result<Multistatus> Dav::multistatus(const std::string& method, const Url& start, int depth, std::string body)
{
    Url url = start;
    std::string what = method + " " + url.text();
    Result<HttpResponse> answer = Status(Trouble::network, what);
    for (int hops = 0;; ++hops) {
        answer = send(method, url, { "Depth: " + std::to_string(depth), "Content-Type: application/xml; charset=utf-8" },
                      body);
        if (!answer.ok())
            return answer.status();
        long code = answer->status;
        std::string location = answer->header("location");
        if (code < 300 || code > 399 || code == 304 || location.empty())
            break;
        // Location may be relative, so it is resolved against the URL that sent it, not against
        // `start`.
        std::optional<Url> next = resolve(url, location);
        if (!next || !may_follow(url, *next))
            return Status(Trouble::config, what + " is redirected to " + location + ", another server: give that URL if it is meant");
        // hops counts the redirects already followed: at 0 to 4 the next one is taken, at 5 the
        // sixth is refused, so at most six requests go out.
        if (hops == 5)
            return Status(Trouble::protocol, what + ": too many redirects");
        url = *next;
        what = method + " " + url.text();
    }
    const HttpResponse& r = answer.value();
    // Stored for any final answer, even one that fails below; a transport error or a refused
    // redirect leaves the earlier value.
    m_answered_at = url;
    if (r.status == 207) {
        Result<Multistatus> parsed = parse_multistatus(r.body);
        if (!parsed.ok())
            return Status(Trouble::protocol, what + ": " + parsed.status().message());
        return parsed;
    }
    // A web server that is no WebDAV server answers a PROPFIND as a GET, or refuses the method.
    if ((r.status >= 200 && r.status < 300) || r.status == 405 || r.status == 501) {
        std::string type = r.header("content-type");
        return Status(Trouble::not_carddav, url.origin() + " is not a CardDAV server: " + method + " was answered with HTTP " +
                                                std::to_string(r.status) + (type.empty() ? "" : " " + type));
    }
    return status_of(r, what);
}

Result<Multistatus> Dav::propfind(const Url& url, int depth, std::string_view props)
{
    std::string body = std::string(k_xml_head) + "<D:propfind" + k_namespaces + "><D:prop>" + std::string(props) +
        "</D:prop></D:propfind>";
    return multistatus("PROPFIND", url, depth, std::move(body));
}

Result<Multistatus> Dav::report(const Url& url, int depth, const std::string& body)
{
    return multistatus("REPORT", url, depth, body);
}

} // namespace vq::sync
