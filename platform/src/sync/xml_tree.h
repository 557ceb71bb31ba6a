// XML documents from servers (expat underneath), read as they arrive: the root element, then
// each child of the root as a small tree of namespaced elements once it has ended. A child is let
// go of after its handler has seen it, so memory holds one child, not the document. Text is kept
// for every element below the root; a document type declaration, deep nesting or a malformed
// document is refused.
#pragma once

#include "sync/status.h"

#include <functional>
#include <memory>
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

class XmlStream {
public:
    // The root as it starts (its name only); then each of its children, whole.
    using OnRoot = std::function<Status(const XmlElement& root)>;
    using OnChild = std::function<Status(XmlElement&& child)>;

    XmlStream(OnRoot on_root, OnChild on_child);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // The next piece of the document; fails once it cannot be read or a handler failed, and so
    // does every later call.
    Status feed(std::string_view bytes);
    // The end of the document: fails when it is incomplete or had no root.
    Status finish();

private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;
};

// Text escaped for an XML element's content.
std::string xml_escaped(std::string_view text);

} // namespace vq::sync
