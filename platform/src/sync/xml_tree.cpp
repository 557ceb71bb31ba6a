// Building the element tree from expat's callbacks.
#include "sync/xml_tree.h"

#include <expat.h>

namespace vq::sync {

namespace {

// Parses a server's answer into a tree of XmlElement and escapes text for XML that is sent.
// parse_xml() feeds the bytes to expat, whose callbacks build the tree through a shared Builder. A
// callback that refuses the input records its reason and stops the parser, and parse_xml() turns
// that, or expat's own error, into a protocol Status.
constexpr char k_separator = ' '; // never inside a namespace URI
constexpr size_t k_max_depth = 64;

struct Builder {
    XML_Parser parser;
    XmlElement root;
    // The path from the root to the current element. Adding a child may move its earlier siblings
    // in memory, but those are closed, so the pointers held here stay valid.
    std::vector<XmlElement*> open;
    bool have_root = false;
    std::string fault;

    void stop(std::string why)
    {
        // The first reason wins; a callback may still arrive after the stop.
        if (fault.empty())
            fault = std::move(why);
        XML_StopParser(parser, XML_FALSE);
    }
};

void split_name(const char* full, XmlElement& e)
{
    std::string_view name(full);
    // Expat joins URI and local name with the separator: "DAV: response" splits into "DAV:" and
    // "response". A name without a namespace has no separator and leaves `ns` empty.
    size_t sep = name.rfind(k_separator);
    if (sep == std::string_view::npos) {
        e.name = std::string(name);
        return;
    }
    e.ns = std::string(name.substr(0, sep));
    e.name = std::string(name.substr(sep + 1));
}

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char**)
{
    auto* b = static_cast<Builder*>(data);
    if (b->open.size() >= k_max_depth)
        return b->stop("elements nested too deeply");
    XmlElement* e;
    if (b->open.empty()) {
        if (b->have_root)
            return b->stop("a second root element");
        b->have_root = true;
        e = &b->root;
    } else {
        b->open.back()->children.emplace_back();
        e = &b->open.back()->children.back();
    }
    split_name(name, *e);
    b->open.push_back(e);
}

void XMLCALL on_end(void* data, const XML_Char*)
{
    auto* b = static_cast<Builder*>(data);
    b->open.pop_back();
}

void XMLCALL on_text(void* data, const XML_Char* text, int length)
{
    auto* b = static_cast<Builder*>(data);
    // Appends, because expat may deliver one run of text in several calls.
    if (!b->open.empty())
        b->open.back()->text.append(text, static_cast<size_t>(length));
}

// WebDAV answers never need a document type; refusing it also refuses entity expansion.
void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    static_cast<Builder*>(data)->stop("a document type declaration");
}

} // namespace

// Looks at direct children only and returns the first match; the pointer is valid as long as this
// element's children are unchanged.
const XmlElement* XmlElement::child(std::string_view n, std::string_view local) const
{
    for (const XmlElement& c : children)
        if (c.is(n, local))
            return &c;
    return nullptr;
}

Result<XmlElement> parse_xml(std::string_view bytes)
{
    Builder b;
    b.parser = XML_ParserCreateNS(nullptr, k_separator);
    if (!b.parser)
        return Status(Trouble::protocol, "out of memory for XML");
    XML_SetUserData(b.parser, &b);
    XML_SetElementHandler(b.parser, on_start, on_end);
    XML_SetCharacterDataHandler(b.parser, on_text);
    XML_SetStartDoctypeDeclHandler(b.parser, on_doctype);
    bool parsed = true;
    // Fed in pieces: expat takes an int length.
    constexpr size_t piece = 1 << 24;
    // The <= gives empty input one pass, so expat itself reports the missing element. For
    // 20,000,000 bytes the pieces are 16,777,216 and 3,222,784, the second flagged as last.
    for (size_t at = 0; parsed && at <= bytes.size(); at += piece) {
        size_t n = std::min(piece, bytes.size() - at);
        bool last = at + n >= bytes.size();
        parsed = XML_Parse(b.parser, bytes.data() + at, static_cast<int>(n), last) == XML_STATUS_OK;
        if (last)
            break;
    }
    // The error code and line number must be read before the parser is freed.
    std::string why = b.fault;
    if (!parsed && why.empty())
        why = std::string(XML_ErrorString(XML_GetErrorCode(b.parser))) + " at line " +
            std::to_string(XML_GetCurrentLineNumber(b.parser));
    XML_ParserFree(b.parser);
    if (!parsed || !b.fault.empty() || !b.have_root)
        return Status(Trouble::protocol, "the server's XML cannot be read: " + (why.empty() ? "no element" : why));
    return std::move(b.root);
}

// Apostrophes stay as they are, so in an attribute the result belongs between double quotes.
std::string xml_escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace vq::sync
