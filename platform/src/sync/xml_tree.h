// XML documents from servers as a small tree of namespaced elements (expat underneath). Text is
// kept for every element; a document type declaration, deep nesting or a malformed document is
// refused.
#pragma once

#include "sync/status.h"

#include <string>
#include <string_view>
#include <vector>

namespace vq::sync {

inline constexpr std::string_view k_dav = "DAV:";
inline constexpr std::string_view k_carddav = "urn:ietf:params:xml:ns:carddav";

struct XmlElement {
    std::string ns;   // the namespace URI ("DAV:")
    std::string name; // the local name
    std::string text; // the character data directly inside it
    std::vector<XmlElement> children;

    bool is(std::string_view n, std::string_view local) const { return ns == n && name == local; }
    const XmlElement* child(std::string_view n, std::string_view local) const;
};

Result<XmlElement> parse_xml(std::string_view bytes);

// Text escaped for an XML element's content.
std::string xml_escaped(std::string_view text);

} // namespace vq::sync
