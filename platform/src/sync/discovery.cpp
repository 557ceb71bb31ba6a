// The discovery walk: well-known URI -> context path -> principal -> home -> address book.
#include "sync/discovery.h"

#include "sync/uuid.h"

#include <algorithm>
#include <cctype>

namespace vq::sync {

namespace {

constexpr const char* k_resource_props =
    "<D:resourcetype/><D:displayname/><D:current-user-principal/><C:addressbook-home-set/>";
constexpr const char* k_default_book = "Contacts";

// An ordinary collection has a resourcetype too, so only the addressbook child in the CardDAV
// namespace decides.
bool is_address_book(const DavResponse& r)
{
    const XmlElement* type = r.prop(k_dav, "resourcetype");
    return type && type->child(k_carddav, "addressbook");
}

// The response that describes `url` itself (servers may spell its path differently).
const DavResponse* self_of(const Multistatus& m, const Url& url)
{
    for (const DavResponse& r : m.responses)
        if (std::optional<Url> u = resolve(url, r.href);
            u && same_path(as_collection(u->path), as_collection(url.path)))
            return &r;
    return m.responses.empty() ? nullptr : &m.responses.front();
}

std::string lower(std::string s)
{
    // The cast matters: tolower is undefined for a negative char, which bytes of UTF-8 names can
    // be.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Result<Url> resolved(const Url& base, const std::string& href, const char* what)
{
    std::optional<Url> u = resolve(base, href);
    if (!u)
        return Status(Trouble::protocol,
                      std::string("the server names its ") + what + " with an unreadable href: " + href);
    if (!may_follow(base, *u))
        return Status(Trouble::config, std::string("the server names its ") + what + " on another server (" + href +
                                           "): give that URL if it is meant");
    u->path = as_collection(u->path);
    return *u;
}

FoundBook book_of(const Url& url, const DavResponse& r)
{
    FoundBook found;
    found.url = url;
    found.url.path = as_collection(url.path);
    found.name = r.text(k_dav, "displayname");
    return found;
}

// RFC 5689's extended MKCOL: the collection and its type in one request.
Result<FoundBook> create_book(Dav& dav, const Url& home)
{
    Url url = home;
    url.path = as_collection(home.path) + new_uuid() + "/";
    std::string body =
        std::string(k_xml_head) + "<D:mkcol" + k_namespaces +
        "><D:set><D:prop><D:resourcetype><D:collection/><C:addressbook/></D:resourcetype><D:displayname>" +
        k_default_book + "</D:displayname></D:prop></D:set></D:mkcol>";
    Result<HttpResponse> answer = dav.send("MKCOL", url, { "Content-Type: application/xml; charset=utf-8" }, body);
    if (!answer.ok())
        return answer.status();
    if (answer->status != 201)
        return Status(status_of(answer.value(), "MKCOL " + url.text()).trouble(),
                      "the address-book home " + home.text() +
                          " has no address book, and the server refused to make one (HTTP " +
                          std::to_string(answer->status) + ")");
    Result<FoundBook> made = check_address_book(dav, url);
    if (made.ok())
        made->created = true;
    return made;
}

Result<FoundBook> book_in_home(Dav& dav, const Url& home)
{
    Result<Multistatus> members = dav.propfind(home, 1, "<D:resourcetype/><D:displayname/>");
    if (!members.ok())
        return members.status();
    std::vector<std::pair<std::string, Url>> books; // display name, URL
    for (const DavResponse& r : members->responses) {
        std::optional<Url> u = resolve(home, r.href);
        if (!u || !may_follow(home, *u) || !is_address_book(r) || same_path(as_collection(u->path), home.path))
            continue;
        u->path = as_collection(u->path);
        books.emplace_back(r.text(k_dav, "displayname"), *u);
    }
    if (books.empty())
        return create_book(dav, home);
    std::sort(books.begin(), books.end(), [](const auto& a, const auto& b) { return a.second.path < b.second.path; });
    auto chosen = std::find_if(books.begin(), books.end(),
                               [](const auto& b) { return lower(b.first) == lower(k_default_book); });
    return check_address_book(dav, chosen == books.end() ? books.front().second : chosen->second);
}

} // namespace

Result<Url> account_url(const std::string& text)
{
    std::optional<Url> url = parse_url(text);
    if (!url)
        return Status(Trouble::config, "not an http or https URL: " + text);
    if (url->scheme == "http" && !url->loopback())
        return Status(Trouble::config,
                      "plain http would send the password in the clear: use https (http is accepted only for "
                      "this machine's own addresses)");
    return *url;
}

Result<FoundBook> check_address_book(Dav& dav, const Url& book)
{
    Result<Multistatus> answer = dav.propfind(book, 0, "<D:resourcetype/><D:displayname/>");
    if (!answer.ok())
        return answer.status();
    const DavResponse* self = self_of(answer.value(), book);
    if (!self || !is_address_book(*self))
        return Status(Trouble::not_carddav, book.text() + " is not a CardDAV address book");
    return book_of(book, *self);
}

Result<FoundBook> find_address_book(Dav& dav, const Url& given)
{
    Url context = given;
    Result<Multistatus> answer = Status(Trouble::not_found, given.text());
    // A bare server: its well-known URI says where CardDAV lives (it may be elsewhere than "/").
    if (given.path == "/") {
        Url well_known = given;
        well_known.path = "/.well-known/carddav";
        answer = dav.propfind(well_known, 0, k_resource_props);
        Trouble t = answer.ok() ? Trouble::none : answer.status().trouble();
        if (t != Trouble::none && t != Trouble::not_found && t != Trouble::not_carddav && t != Trouble::refused)
            return answer.status();
        if (answer.ok())
            context = dav.answered_at();
    }
    if (!answer.ok())
        answer = dav.propfind(context, 0, k_resource_props);
    if (!answer.ok())
        return answer.status();
    const DavResponse* self = self_of(answer.value(), context);
    if (!self)
        return Status(Trouble::protocol, "PROPFIND " + context.text() + ": the server's answer describes nothing");
    if (is_address_book(*self))
        return book_of(context, *self);

    std::string home_href = self->href_in(k_carddav, "addressbook-home-set");
    std::string principal_href = self->href_in(k_dav, "current-user-principal");
    if (home_href.empty() && !principal_href.empty()) {
        Result<Url> principal = resolved(context, principal_href, "principal");
        if (!principal.ok())
            return principal.status();
        Result<Multistatus> p = dav.propfind(principal.value(), 0, "<C:addressbook-home-set/>");
        if (!p.ok())
            return p.status();
        if (const DavResponse* r = self_of(p.value(), principal.value()))
            home_href = r->href_in(k_carddav, "addressbook-home-set");
    }
    if (home_href.empty())
        return Status(Trouble::not_carddav, given.text() +
                                                " has no CardDAV address book: the server names no principal or "
                                                "address-book home there");
    Result<Url> home = resolved(context, home_href, "address-book home");
    if (!home.ok())
        return home.status();
    return book_in_home(dav, home.value());
}

} // namespace vq::sync
