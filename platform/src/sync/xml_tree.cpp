// expat's callbacks turned into the root's children, one whole tree at a time.
#include "sync/xml_tree.h"

#include <expat.h>

namespace vq::sync {

namespace {

// Feeds a document to expat in whatever pieces arrive and rebuilds each child of the root as a
// tree. on_start and on_end keep a depth count and a stack of open elements; when the depth falls
// back to one, the finished child is moved out to the on_child handler. Failures from the
// handlers, from expat and from the limits here all end in Parser::fault, where the first one
// stays and answers every later feed() or finish().
constexpr char k_separator = ' '; // never inside a namespace URI
// Counts the root: 64 open elements are accepted and the 65th is refused.
constexpr size_t k_max_depth = 64;

// With namespace processing on, expat joins the two parts: "DAV: href" splits into "DAV:" and
// "href". A name in no namespace has no separator, and ns stays empty.
void split_name(const char* full, XmlElement& e)
{
    std::string_view name(full);
    size_t sep = name.rfind(k_separator);
    if (sep == std::string_view::npos) {
        e.name = std::string(name);
        return;
    }
    e.ns = std::string(name.substr(0, sep));
    e.name = std::string(name.substr(sep + 1));
}

} // namespace

struct XmlStream::Parser {
    XML_Parser xml = nullptr;
    OnRoot on_root;
    OnChild on_child;
    bool have_root = false;
    size_t depth = 0;              // open elements, the root included
    XmlElement child;              // the root's child being read
    // Pointers into `child`. They stay valid because only the innermost open element gains
    // children, so a vector that reallocates moves closed siblings and nothing pointed to here.
    std::vector<XmlElement*> open; // its open elements, itself first
    Status fault;

    void stop(Status why)
    {
        // The first reason is kept, as what follows it is usually a consequence of the stop.
        if (fault.ok())
            fault = std::move(why);
        XML_StopParser(xml, XML_FALSE);
    }
    void stop(const std::string& why) { stop(Status(Trouble::protocol, "the server's XML cannot be read: " + why)); }

    static void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char**)
    {
        auto* p = static_cast<Parser*>(data);
        if (p->depth >= k_max_depth)
            return p->stop("elements nested too deeply");
        ++p->depth;
        if (p->depth == 1) {
            p->have_root = true;
            XmlElement root;
            split_name(name, root);
            if (Status s = p->on_root(root); !s.ok())
                p->stop(std::move(s));
            return;
        }
        XmlElement* e;
        if (p->depth == 2) {
            // The last child was moved out to the handler, so a fresh element is needed here.
            p->child = XmlElement {};
            e = &p->child;
        } else {
            p->open.back()->children.emplace_back();
            e = &p->open.back()->children.back();
        }
        split_name(name, *e);
        p->open.push_back(e);
    }

    static void XMLCALL on_end(void* data, const XML_Char*)
    {
        auto* p = static_cast<Parser*>(data);
        --p->depth;
        // The root was never pushed on `open`, so its end must not pop.
        if (p->depth == 0)
            return;
        p->open.pop_back();
        if (p->depth == 1)
            if (Status s = p->on_child(std::move(p->child)); !s.ok())
                p->stop(std::move(s));
    }

    // The root's own text (the blanks between its children) is never kept.
    static void XMLCALL on_text(void* data, const XML_Char* text, int length)
    {
        auto* p = static_cast<Parser*>(data);
        // Appended, because expat may deliver one run of text in several calls. `open` is empty
        // while only the root is open.
        if (!p->open.empty())
            p->open.back()->text.append(text, static_cast<size_t>(length));
    }

    // Servers' answers never need a document type; refusing it also refuses entity expansion.
    static void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<Parser*>(data)->stop("a document type declaration");
    }

    Status parse(const char* bytes, size_t size, bool last)
    {
        if (!fault.ok())
            return fault;
        // Fed in pieces: expat takes an int length.
        constexpr size_t piece = 1 << 24;
        // The body runs at least once, even for size 0: finish() needs that call to tell expat the
        // document has ended. 40 MiB go in as 16, 16 and 8, and only the last piece can carry the
        // end flag.
        for (size_t at = 0;; at += piece) {
            size_t n = std::min(piece, size - at);
            bool end = last && at + n >= size;
            // After a handler's stop XML_Parse fails as well; the fault already set is more
            // telling than expat's "aborted".
            if (XML_Parse(xml, bytes + at, static_cast<int>(n), end) != XML_STATUS_OK && fault.ok())
                stop(std::string(XML_ErrorString(XML_GetErrorCode(xml))) + " at line " +
                     std::to_string(XML_GetCurrentLineNumber(xml)));
            if (!fault.ok() || at + n >= size)
                break;
        }
        if (fault.ok() && last && !have_root)
            stop("no element");
        return fault;
    }
};

XmlStream::XmlStream(OnRoot on_root, OnChild on_child)
    : m_parser(std::make_unique<Parser>())
{
    m_parser->on_root = std::move(on_root);
    m_parser->on_child = std::move(on_child);
    m_parser->xml = XML_ParserCreateNS(nullptr, k_separator);
    if (!m_parser->xml) {
        // With the fault set, parse() returns before it could use the null parser.
        m_parser->fault = Status(Trouble::protocol, "out of memory for XML");
        return;
    }
    // The callbacks get the Parser's own address, which is stable because it lives on the heap
    // behind m_parser.
    XML_SetUserData(m_parser->xml, m_parser.get());
    XML_SetElementHandler(m_parser->xml, Parser::on_start, Parser::on_end);
    XML_SetCharacterDataHandler(m_parser->xml, Parser::on_text);
    XML_SetStartDoctypeDeclHandler(m_parser->xml, Parser::on_doctype);
}

XmlStream::~XmlStream()
{
    if (m_parser->xml)
        XML_ParserFree(m_parser->xml);
}

Status XmlStream::feed(std::string_view bytes) { return m_parser->parse(bytes.data(), bytes.size(), false); }

Status XmlStream::finish() { return m_parser->parse("", 0, true); }

// Looks at direct children only and gives the first match, or null. The pointer is into `children`
// and lasts only as long as that vector is unchanged.
const XmlElement* XmlElement::child(std::string_view n, std::string_view local) const
{
    for (const XmlElement& c : children)
        if (c.is(n, local))
            return &c;
    return nullptr;
}

// Each input character is handled once, so the '&' of an escape just written is not escaped again:
// "a<b&c" gives "a&lt;b&amp;c". The apostrophe is left alone.
std::string xml_escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace vq::sync
