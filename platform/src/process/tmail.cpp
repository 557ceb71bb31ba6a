// Reading the messaging command line back. The exact form the program writes is read first: its
// -to value runs to the line's last quote, so a name that itself holds quotes comes back whole.
// Any other spelling goes through the platform's ordinary splitting.
#include "process/tmail.h"

#include "base/text.h"
#include "process/command_line.h"

#include <vector>

namespace vq::process {

namespace {

// \" is a quote and \\ a backslash; other backslashes stay.
std::u16string unescape(const std::u16string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'"' || text[i + 1] == u'\\'))
            ++i;
        out += text[i];
    }
    return out;
}

std::u16string trim(const std::u16string& s)
{
    size_t b = s.find_first_not_of(u" \t");
    size_t e = s.find_last_not_of(u" \t");
    return b == std::u16string::npos ? std::u16string() : s.substr(b, e - b + 1);
}

// `-service "S" -to "T"` exactly; false for anything else.
bool read_exact_form(const std::u16string& line, std::u16string& service, std::u16string& to)
{
    const std::u16string head = u"-service \"";
    const std::u16string middle = u"\" -to \"";
    std::u16string text = trim(line);
    if (text.compare(0, head.size(), head) != 0 || text.size() < head.size() + middle.size() + 1 || text.back() != u'"')
        return false;
    size_t m = text.find(middle, head.size());
    if (m == std::u16string::npos)
        return false;
    size_t to_start = m + middle.size();
    if (to_start > text.size() - 1)
        return false;
    service = unescape(text.substr(head.size(), m - head.size()));
    to = unescape(text.substr(to_start, text.size() - 1 - to_start));
    return true;
}

// A -to without a -service is an e-mail whose account the messaging program chooses: `named`
// says whether a service was given.
bool read_split_form(const std::u16string& line, std::u16string& service, std::u16string& to, bool& named)
{
    std::vector<std::u16string> items = split_command_line(line);
    bool have_service = false, have_to = false;
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        if (items[i] == u"-service") {
            service = items[++i];
            have_service = true;
        } else if (items[i] == u"-to") {
            to = items[++i];
            have_to = true;
        }
    }
    // A -service without its value still names one (an empty one, refused).
    named = have_service || (!items.empty() && items.back() == u"-service");
    return have_to;
}

// "Name" <address> into its parts; a bare address has no name. A recipient that opens a quoted
// name but has no <address> (a line cut short) has no address.
void split_recipient(const std::u16string& to, MessageRequest& out)
{
    std::u16string text = trim(to);
    size_t open = text.rfind(u'<');
    if (!text.empty() && text.back() == u'>' && open != std::u16string::npos) {
        out.address = trim(text.substr(open + 1, text.size() - open - 2));
        std::u16string name = trim(text.substr(0, open));
        if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"')
            name = name.substr(1, name.size() - 2);
        out.name = name;
        return;
    }
    if (!text.empty() && text.front() != u'"')
        out.address = text;
}

std::string percent_encode(const std::string& text, const char* keep)
{
    static const char k_hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     (c && std::char_traits<char>::find(keep, std::char_traits<char>::length(keep), char(c)));
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += k_hex[c >> 4];
            out += k_hex[c & 15];
        }
    }
    return out;
}

} // namespace

std::optional<MessageRequest> parse_tmail_command_line(const std::u16string& line)
{
    std::u16string service, to;
    bool named = true;
    if (!read_exact_form(line, service, to) && !read_split_form(line, service, to, named))
        return std::nullopt;
    MessageRequest request;
    request.service = trim(service);
    split_recipient(to, request);
    if ((named && request.service.empty()) || request.address.empty())
        return std::nullopt;
    return request;
}

std::string message_uri(const MessageRequest& request)
{
    std::string address = text::to_utf8(request.address).value_or("");
    if (request.service == u"SMS")
        return "sms:" + percent_encode(address, "+-.()*#");
    return "mailto:" + percent_encode(address, "@.-_+~!$'*");
}

} // namespace vq::process
