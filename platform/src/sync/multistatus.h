// WebDAV's 207 Multi-Status answer (RFC 4918, with the sync-token of RFC 6578): one entry per
// resource, each with its status and the properties the server found for it.
#pragma once

#include "sync/xml_tree.h"

#include <functional>
#include <string>
#include <vector>

namespace vq::sync {

struct DavResponse {
    std::string href;              // as the server wrote it
    int status = 0;                // the response's own status (a removed member: 404); 0 when it has propstats
    std::vector<XmlElement> props; // properties with a 2xx propstat status

    const XmlElement* prop(std::string_view ns, std::string_view name) const;
    // The text of a property such as getetag or displayname; empty when missing.
    std::string text(std::string_view ns, std::string_view name) const;
    // The href inside a property such as current-user-principal; empty when missing.
    std::string href_in(std::string_view ns, std::string_view name) const;
};

struct Multistatus {
    std::vector<DavResponse> responses;
    std::string sync_token; // empty when the answer has none
};

// A multistatus read as it arrives: each response is handed over once it has ended, and let go
// of, so that memory holds one response whatever the answer's size.
class MultistatusReader {
public:
    using OnResponse = std::function<Status(DavResponse&&)>;

    explicit MultistatusReader(OnResponse on_response);

    // As XmlStream's: a failure stays.
    Status feed(std::string_view bytes) { return m_xml.feed(bytes); }
    Status finish() { return m_xml.finish(); }
    // Empty when the answer has none (so far).
    const std::string& sync_token() const { return m_sync_token; }

private:
    OnResponse m_on_response;
    std::string m_sync_token;
    XmlStream m_xml;
};

// A whole answer at once, every response kept.
Result<Multistatus> parse_multistatus(std::string_view body);
// "HTTP/1.1 404 Not Found" -> 404; 0 when unreadable.
int status_code_of(std::string_view status_line);

} // namespace vq::sync
