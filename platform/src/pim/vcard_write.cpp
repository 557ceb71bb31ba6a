// Writing vCards 3.0 and 4.0: every field of the contact, texts escaped, the picture embedded,
// lines folded at 75 octets without splitting a character.
#include "pim/vcard.h"

#include "base/utf.h"
#include "pim/base64.h"

#include <cstdio>

namespace vq::pim::vcard {

namespace {

std::string escaped(std::u16string_view text)
{
    std::string out;
    for (char c : vq::base::utf16_to_utf8(text)) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ',': out += "\\,"; break;
        case ';': out += "\\;"; break;
        case '\n': out += "\\n"; break;
        case '\r': break;
        default: out += c;
        }
    }
    return out;
}

// Folds one logical line: CRLF and a blank before the 76th octet, never inside a UTF-8 sequence.
void emit(std::string& out, const std::string& line)
{
    size_t at = 0;
    size_t room = 75;
    while (line.size() - at > room) {
        size_t cut = at + room;
        while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line, at, cut - at);
        out += "\r\n ";
        at = cut;
        room = 74; // the blank takes one octet
    }
    out.append(line, at, std::string::npos);
    out += "\r\n";
}

struct PictureType {
    const char* type;  // 3.0 TYPE
    const char* media; // 4.0 media type
};

PictureType picture_type(const std::vector<std::uint8_t>& b)
{
    if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        return { "PNG", "image/png" };
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return { "JPEG", "image/jpeg" };
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M')
        return { "BMP", "image/bmp" };
    return { nullptr, "application/octet-stream" };
}

struct Number {
    Field field;
    const char* v3;
    const char* v4;
};
// Business before business 2 and home before home 2: readers fill the slots in this order.
constexpr Number k_numbers_out[] = {
    { Field::mobile, "TEL;TYPE=CELL", "TEL;TYPE=cell" },
    { Field::business, "TEL;TYPE=WORK", "TEL;TYPE=work" },
    { Field::business2, "TEL;TYPE=WORK", "TEL;TYPE=work" },
    { Field::home, "TEL;TYPE=HOME", "TEL;TYPE=home" },
    { Field::home2, "TEL;TYPE=HOME", "TEL;TYPE=home" },
};

struct Plain {
    Field field;
    const char* name;
};
constexpr Plain k_plain[] = {
    { Field::email1, "EMAIL" }, { Field::email2, "EMAIL" }, { Field::email3, "EMAIL" },
    { Field::im1, "IMPP" },     { Field::im2, "IMPP" },     { Field::im3, "IMPP" },
    { Field::web_page, "URL" }, { Field::body, "NOTE" },
};

} // namespace

std::string write(const Card& card, int version)
{
    const Contact& c = card.contact;
    bool v4 = version == 4;
    std::string out;
    emit(out, "BEGIN:VCARD");
    emit(out, v4 ? "VERSION:4.0" : "VERSION:3.0");
    emit(out, "FN:" + escaped(c[Field::file_as]));
    emit(out, "N:" + escaped(c[Field::last_name]) + ";" + escaped(c[Field::first_name]) + ";;;");
    if (!c[Field::company].empty())
        emit(out, "ORG:" + escaped(c[Field::company]));
    for (const auto& n : k_numbers_out)
        if (!c[n.field].empty())
            emit(out, std::string(v4 ? n.v4 : n.v3) + ":" + escaped(c[n.field]));
    for (const auto& p : k_plain)
        if (!c[p.field].empty())
            emit(out, std::string(p.name) + ":" + escaped(c[p.field]));
    if (!c[Field::categories].empty()) {
        std::string names;
        for (const auto& name : split_categories(c[Field::categories]))
            names += (names.empty() ? "" : ",") + escaped(name);
        emit(out, "CATEGORIES:" + names);
    }
    if (c.birthday) {
        int y, m, d;
        civil_of(*c.birthday, y, m, d);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", y, m, d);
        emit(out, std::string(v4 ? "BDAY:" : "BDAY;VALUE=date:") + date);
    }
    if (card.picture) {
        PictureType type = picture_type(*card.picture);
        std::string data = base64_encode(*card.picture);
        if (v4)
            emit(out, std::string("PHOTO:data:") + type.media + ";base64," + data);
        else
            emit(out, std::string("PHOTO;ENCODING=b") + (type.type ? std::string(";TYPE=") + type.type : "") + ":" + data);
    }
    emit(out, "END:VCARD");
    return out;
}

} // namespace vq::pim::vcard
