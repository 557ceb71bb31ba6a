// Card conversions and hashes.
#include "sync/card_text.h"

#include "pim/vcard_property.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>

namespace vq::sync {

namespace {

bool is_uid_line(std::string_view line)
{
    if (line.size() < 4)
        return false;
    for (size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != "UID"[i])
            return false;
    return line[3] == ':' || line[3] == ';';
}

// Calls `visit` with each unfolded logical line (without its line end).
template <typename Visit>
void for_each_line(std::string_view text, Visit&& visit)
{
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string_view raw = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) {
            line.append(raw.substr(1));
            continue;
        }
        if (!line.empty())
            visit(std::string_view(line));
        line.assign(raw);
    }
    if (!line.empty())
        visit(std::string_view(line));
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The line as the hash sees it. Servers rewrite the lines of a card they store: they put them
// in an order of their own, write names and parameter names in upper case, and sort and merge
// parameters. Here the group, name and parameters are written one way whatever way they came
// (upper case, parameters by name, a parameter's values sorted), then the value as it is.
std::string canonical(std::string_view line)
{
    std::string error;
    std::optional<pim::vcard::Property> p = pim::vcard::parse_property(line, error);
    if (!p)
        return std::string(line);
    std::string_view head = line.substr(0, line.size() - p->value.size() - 1);
    size_t dot = head.substr(0, head.find(';')).rfind('.');
    std::map<std::string, std::vector<std::string>> params;
    for (const pim::vcard::Param& param : p->params) {
        std::vector<std::string>& values = params[param.name];
        values.insert(values.end(), param.values.begin(), param.values.end());
    }
    std::string out = dot == std::string_view::npos ? std::string() : upper(head.substr(0, dot + 1));
    out += p->name;
    for (auto& [name, values] : params) {
        std::sort(values.begin(), values.end());
        out += ";" + name;
        for (size_t i = 0; i < values.size(); ++i)
            out += (i ? "," : "=") + values[i];
    }
    return out + ":" + std::string(p->value);
}

} // namespace

Result<Card> card_of(std::string_view vcard)
{
    pim::vcard::ReadResult read = pim::vcard::read(vcard);
    if (!read.problems.empty())
        return Status(Trouble::protocol,
                      "line " + std::to_string(read.problems.front().line) + ": " + read.problems.front().message);
    if (read.cards.size() != 1)
        return Status(Trouble::protocol, "it holds " + std::to_string(read.cards.size()) + " cards where one belongs");
    Card card = std::move(read.cards.front()); // in the form the store keeps
    // The sync's to keep, with the card's href; the card's own line stays in its place.
    std::erase_if(card.contact.kept_lines, [](const std::string& line) { return is_uid_line(line); });
    return card;
}

std::string vcard_of(const Card& card, const std::string& uid)
{
    std::string text = pim::vcard::write(card);
    // The card's own UID line says `uid` where it is; a card without one gets it after BEGIN and
    // VERSION, where readers look first.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        if (is_uid_line(std::string_view(text).substr(at, end - at))) {
            size_t colon = text.find(':', at);
            while (end + 2 < text.size() && (text[end + 2] == ' ' || text[end + 2] == '\t'))
                end = text.find("\r\n", end + 2); // folded
            return text.replace(colon + 1, end - colon - 1, uid);
        }
        at = end + 2;
    }
    size_t version = text.find("\r\nVERSION:");
    size_t at = version == std::string::npos ? text.find("\r\n") : text.find("\r\n", version + 2);
    if (at == std::string::npos)
        return text;
    text.insert(at + 2, "UID:" + uid + "\r\n");
    return text;
}

std::string uid_in(std::string_view vcard)
{
    std::string uid;
    for_each_line(vcard, [&](std::string_view line) {
        if (uid.empty() && is_uid_line(line))
            if (size_t colon = line.find(':'); colon != std::string_view::npos)
                uid = std::string(line.substr(colon + 1));
    });
    return uid;
}

std::string kept_uid(const Card& card)
{
    for (const auto* lines : { &card.contact.kept_lines, &card.contact.card_lines })
        for (const std::string& line : *lines)
            if (is_uid_line(line))
                if (size_t colon = line.find(':'); colon != std::string::npos)
                    return line.substr(colon + 1);
    return {};
}

void drop_uid(Card& card)
{
    for (auto* lines : { &card.contact.kept_lines, &card.contact.card_lines })
        std::erase_if(*lines, [](const std::string& line) { return is_uid_line(line); });
}

std::string content_hash(const Card& card)
{
    // FNV-1a over the written card's lines as canonical() gives them, sorted, UID lines left out.
    std::vector<std::string> lines;
    // The contact as this store writes it, not its own card's lines, which a server may have
    // written anew in a form of its own.
    Card fields = card;
    fields.contact.card_lines.clear();
    for_each_line(pim::vcard::write(fields, 3), [&](std::string_view line) {
        if (!is_uid_line(line))
            lines.push_back(canonical(line));
    });
    std::sort(lines.begin(), lines.end());
    std::uint64_t h = 14695981039346656037ull;
    for (const std::string& line : lines) {
        for (char c : line)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        h = (h ^ '\n') * 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

} // namespace vq::sync
