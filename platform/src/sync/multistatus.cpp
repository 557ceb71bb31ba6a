// Reading a multistatus tree into responses.
#include "sync/multistatus.h"

#include <cctype>

namespace vq::sync {

namespace {

std::string trimmed(std::string_view s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return std::string(s.substr(a, b - a));
}

} // namespace

// Reads exactly three characters after the first space. In "HTTP/1.1 404 Not Found" the space is
// at 8 and the digits at 9 to 11; "HTTP/1.1 40" has 11 characters where 12 are needed, so it gives
// 0.
int status_code_of(std::string_view line)
{
    size_t space = line.find(' ');
    if (space == std::string_view::npos || line.size() < space + 4)
        return 0;
    int code = 0;
    for (size_t i = space + 1; i < space + 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(line[i])))
            return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

// The first match wins. The pointer leads into props, so it holds only while this response lives
// and props is unchanged.
const XmlElement* DavResponse::prop(std::string_view ns, std::string_view name) const
{
    for (const XmlElement& p : props)
        if (p.is(ns, name))
            return &p;
    return nullptr;
}

std::string DavResponse::text(std::string_view ns, std::string_view name) const
{
    const XmlElement* p = prop(ns, name);
    return p ? trimmed(p->text) : std::string();
}

// Looks for the href among the property's own children; a property without one gives the same
// empty string as a missing property.
std::string DavResponse::href_in(std::string_view ns, std::string_view name) const
{
    const XmlElement* p = prop(ns, name);
    const XmlElement* h = p ? p->child(k_dav, "href") : nullptr;
    return h ? trimmed(h->text) : std::string();
}

namespace {

// A <response>: its href, its own status, and the properties of its 2xx propstats.
Result<DavResponse> response_of(XmlElement& e)
{
    // The element's properties are moved out below, so the caller must not read them from it
    // afterwards.
    DavResponse r;
    for (XmlElement& part : e.children) {
        if (part.is(k_dav, "href") && r.href.empty()) {
            r.href = trimmed(part.text);
        } else if (part.is(k_dav, "status")) {
            r.status = status_code_of(trimmed(part.text));
        } else if (part.is(k_dav, "propstat")) {
            const XmlElement* status = part.child(k_dav, "status");
            // A propstat without a readable status counts as 0 and is dropped like a 404 one, so a
            // property the server did not find looks missing to prop().
            int code = status ? status_code_of(trimmed(status->text)) : 0;
            if (code < 200 || code > 299)
                continue;
            for (XmlElement& p : part.children)
                if (p.is(k_dav, "prop"))
                    for (XmlElement& one : p.children)
                        r.props.push_back(std::move(one));
        }
    }
    // An href of nothing but white space is trimmed to empty and fails here too.
    if (r.href.empty())
        return Status(Trouble::protocol, "the server's multistatus has a response without an href");
    return r;
}

} // namespace

// The second callback holds this object's address, so a reader must stay where it was built.
MultistatusReader::MultistatusReader(OnResponse on_response)
    : m_on_response(std::move(on_response))
    , m_xml(
          [](const XmlElement& root) -> Status {
              if (!root.is(k_dav, "multistatus"))
                  return Status(Trouble::protocol,
                                "the server answered <" + root.name + "> where a multistatus belongs");
              return {};
          },
          [this](XmlElement&& e) -> Status {
              if (e.is(k_dav, "sync-token")) {
                  m_sync_token = trimmed(e.text);
                  return {};
              }
              // Other elements, such as a responsedescription, are passed over without an error.
              if (!e.is(k_dav, "response"))
                  return {};
              Result<DavResponse> r = response_of(e);
              // A failure of the receiver is returned to the stream just like a response that
              // cannot be read.
              return r.ok() ? m_on_response(std::move(r.value())) : r.status();
          })
{
}

Result<Multistatus> parse_multistatus(std::string_view body)
{
    Multistatus out;
    MultistatusReader reader([&](DavResponse&& r) -> Status {
        out.responses.push_back(std::move(r));
        return {};
    });
    // finish() runs only after a good feed, so the first failure is the one reported. The token is
    // copied last because it may follow the responses.
    Status s = reader.feed(body);
    if (s.ok())
        s = reader.finish();
    if (!s.ok())
        return s;
    out.sync_token = reader.sync_token();
    return out;
}

} // namespace vq::sync
