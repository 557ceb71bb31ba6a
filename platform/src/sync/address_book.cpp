// Requests on one address book and what their answers mean.
#include "sync/address_book.h"

#include <unordered_set>

namespace vq::sync {

namespace {

// Builds WebDAV requests for one address book and turns the answers into card paths, ETags, card
// texts or write outcomes. Reports and listings hand over one response at a time; hrefs pass
// through member_path, which drops what lies outside the book, before a handler or result list
// sees them. PUT and DELETE carry the known ETag as a condition and map the HTTP status to an
// outcome, so a conflict is a normal result and not an error.
bool is_collection(const DavResponse& r)
{
    const XmlElement* type = r.prop(k_dav, "resourcetype");
    return type && type->child(k_dav, "collection");
}

std::string if_match(const std::string& etag) { return "If-Match: " + etag; }

} // namespace

// The href is resolved against the book's URL, so relative and absolute forms end up as the same
// kind of path. With the book at /ab/me/, the href x.vcf gives /ab/me/x.vcf, while /ab/me/ itself
// is no longer than the book's path and gives an empty string, as does another origin.
std::string AddressBook::member_path(const std::string& href) const
{
    std::optional<Url> u = resolve(m_url, href);
    if (!u || u->origin() != m_url.origin())
        return {};
    const std::string& book = m_url.path;
    if (u->path.size() <= book.size() || u->path.compare(0, book.size(), book) != 0)
        return {};
    return u->path;
}

// The name is joined straight to the book's path, which must therefore end in a slash, and is not
// escaped here.
std::string AddressBook::new_href(const std::string& name) const { return m_url.path + name + ".vcf"; }

Result<ChangesPage> AddressBook::changes_since(const std::string& token, bool& token_refused, const OnEtag& changed,
                                               const OnRemoved& removed)
{
    token_refused = false;
    std::string body = std::string(k_xml_head) + "<D:sync-collection" + k_namespaces + "><D:sync-token>" +
                       xml_escaped(token) +
                       "</D:sync-token><D:sync-level>1</D:sync-level><D:prop><D:getetag/></D:prop></D:sync-collection>";
    ChangesPage page;
    Result<std::string> answer = m_dav.report(m_url, 0, body, [&](DavResponse&& r) -> Status {
        std::optional<Url> u = resolve(m_url, r.href);
        // The book's own entry must be caught before member_path, which would drop it: its status
        // 507 is how the server says the answer was cut short. The flag stays set once seen.
        if (u && same_path(as_collection(u->path), m_url.path)) {
            page.truncated = page.truncated || r.status == 507;
            return {};
        }
        std::string path = member_path(r.href);
        if (path.empty())
            return {};
        // A removed card is reported by its status alone and has no ETag, so this test comes
        // before the one that skips entries without one.
        if (r.status == 404 || r.status == 410)
            return removed(std::move(path));
        std::string etag = r.text(k_dav, "getetag");
        if (etag.empty() || is_collection(r))
            return {};
        return changed({ std::move(path), std::move(etag) });
    });
    // With an empty token there was nothing to refuse, so a refusal then stays an ordinary error.
    // Handlers may have run before a failure here or below, so a failed call does not mean that no
    // change was delivered.
    if (!answer.ok()) {
        // RFC 6578: an unknown or expired token is refused with 403 (or 409) and valid-sync-token.
        token_refused = !token.empty() && answer.status().trouble() == Trouble::refused;
        return answer.status();
    }
    page.token = answer.value();
    if (page.token.empty())
        return Status(Trouble::protocol, "REPORT " + m_url.text() + ": the server's answer has no sync-token");
    return page;
}

Status AddressBook::list(const OnEtag& each)
{
    Result<std::string> answer = m_dav.propfind(m_url, 1, "<D:getetag/><D:resourcetype/>",
                                                [&](DavResponse&& r) -> Status {
                                                    std::string path = member_path(r.href);
                                                    std::string etag = r.text(k_dav, "getetag");
                                                    if (path.empty() || etag.empty() || is_collection(r))
                                                        return {};
                                                    return each({ std::move(path), std::move(etag) });
                                                });
    return answer.ok() ? Status() : answer.status();
}

// Cards come back in the server's order, and those it leaves out are simply absent, so the result
// must be matched by href and not by position.
Result<std::vector<RemoteCard>> AddressBook::fetch(const std::vector<std::string>& hrefs)
{
    std::string body = std::string(k_xml_head) + "<C:addressbook-multiget" + k_namespaces +
                       "><D:prop><D:getetag/><C:address-data/></D:prop>";
    for (const std::string& h : hrefs)
        body += "<D:href>" + xml_escaped(h) + "</D:href>";
    body += "</C:addressbook-multiget>";
    // Only the cards asked for, each once: an answer holds no more than the batch.
    std::unordered_set<std::string> asked;
    for (const std::string& h : hrefs)
        asked.insert(path_key(h));
    std::vector<RemoteCard> out;
    Result<std::string> answer = m_dav.report(m_url, 1, body, [&](DavResponse&& r) -> Status {
        std::string path = member_path(r.href);
        const XmlElement* data = r.prop(k_carddav, "address-data");
        std::string etag = r.text(k_dav, "getetag");
        // erase returns 1 the first time a path is seen and 0 for a repeat or a card not asked
        // for. It stands last so that an entry lacking data or an ETag does not use up the
        // request.
        if (!path.empty() && data && !etag.empty() && asked.erase(path_key(path)))
            out.push_back({ std::move(path), std::move(etag), data->text });
        return {};
    });
    if (!answer.ok())
        return answer.status();
    return out;
}

Result<WriteResult> AddressBook::put(const std::string& href, const std::string& vcard, const std::string& etag)
{
    Url target = m_url;
    target.path = href;
    // Without an ETag the condition is that nothing exists at the path, so a new card cannot
    // overwrite another; a 412 then means the path is taken.
    std::vector<std::string> headers = { "Content-Type: text/vcard; charset=utf-8",
                                         etag.empty() ? "If-None-Match: *" : if_match(etag) };
    Result<HttpResponse> answer = m_dav.send("PUT", target, std::move(headers), vcard);
    if (!answer.ok())
        return answer.status();
    long code = answer->status;
    if (code >= 200 && code < 300)
        return WriteResult { WriteOutcome::done, answer->header("etag") };
    if (code == 412)
        return WriteResult { WriteOutcome::changed_meanwhile, {} };
    if (code == 404 || code == 410)
        return WriteResult { WriteOutcome::gone, {} };
    return status_of(answer.value(), "PUT " + target.text());
}

Result<WriteOutcome> AddressBook::remove(const std::string& href, const std::string& etag)
{
    Url target = m_url;
    target.path = href;
    std::vector<std::string> headers;
    // Unlike put, an empty ETag sends no condition at all, and the delete applies to any version.
    if (!etag.empty())
        headers.push_back(if_match(etag));
    Result<HttpResponse> answer = m_dav.send("DELETE", target, std::move(headers), {});
    if (!answer.ok())
        return answer.status();
    long code = answer->status;
    if (code >= 200 && code < 300)
        return WriteOutcome::done;
    if (code == 412)
        return WriteOutcome::changed_meanwhile;
    if (code == 404 || code == 410)
        return WriteOutcome::gone;
    return status_of(answer.value(), "DELETE " + target.text());
}

Result<std::string> AddressBook::etag_of(const std::string& href)
{
    Url target = m_url;
    target.path = href;
    Result<Multistatus> answer = m_dav.propfind(target, 0, "<D:getetag/>");
    // A missing card is a successful empty answer; other failures are passed on.
    if (!answer.ok())
        return answer.status().trouble() == Trouble::not_found ? Result<std::string>(std::string()) : answer.status();
    for (const DavResponse& r : answer->responses)
        if (!r.text(k_dav, "getetag").empty())
            return r.text(k_dav, "getetag");
    return std::string();
}

} // namespace vq::sync
