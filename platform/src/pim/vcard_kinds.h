// Which vCard property fills which field, as tables the reader and the writer share, so that
// what is written reads back into the field it came from.
#pragma once

#include "pim/fields.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vq::pim::vcard {

// Kinds of telephone number by the TYPE values a TEL carries. The first row whose types the TEL
// has all of decides; it fills the first of its fields still empty. A number with no room left is
// kept as its line.
struct NumberKind {
    std::string_view types[2]; // all of them (upper case); none: any TEL
    Field fields[2];
    int field_count;
    const char* written; // the TYPE the writer gives the field (lower case in 4.0)
};
inline constexpr NumberKind k_number_kinds[] = {
    { { "FAX", "HOME" }, { Field::home_fax }, 1, "HOME,FAX" },
    { { "FAX" }, { Field::business_fax }, 1, "WORK,FAX" },
    { { "PAGER" }, { Field::pager }, 1, "PAGER" },
    { { "CAR" }, { Field::car }, 1, "CAR" },
    { { "X-RADIO" }, { Field::radio }, 1, "X-RADIO" },
    { { "RADIO" }, { Field::radio }, 1, "X-RADIO" },
    { { "X-ASSISTANT" }, { Field::assistant }, 1, "X-ASSISTANT" },
    { { "ASSISTANT" }, { Field::assistant }, 1, "X-ASSISTANT" },
    { { "MAIN" }, { Field::company_main }, 1, "MAIN" },
    { { "X-COMPANY-MAIN" }, { Field::company_main }, 1, "MAIN" },
    { { "CELL" }, { Field::mobile }, 1, "CELL" },
    { { "MOBILE" }, { Field::mobile }, 1, "CELL" },
    { { "WORK" }, { Field::business, Field::business2 }, 2, "WORK" },
    { { "HOME" }, { Field::home, Field::home2 }, 2, "HOME" },
    // An untyped number (VOICE, PREF, anything else) takes, once the typed ones have theirs, the
    // first number field still free in the order the card shows them (k_numbers).
    { {}, { Field::mobile }, 1, "CELL" },
};
// The parameter that puts a number in the second field of its kind (Work 2, Home 2) while the
// first is empty: a reader that does not know it takes the number for its kind all the same.
inline constexpr std::string_view k_slot_param = "X-SLOT";

// The order the writer gives the numbers: a kind's first field before its second, so that they
// read back in their places.
inline constexpr Field k_numbers_written[] = {
    Field::mobile,       Field::business, Field::business2, Field::home,  Field::home2,     Field::home_fax,
    Field::business_fax, Field::pager,    Field::car,       Field::radio, Field::assistant, Field::company_main,
};

// Postal addresses by TYPE: HOME, WORK, anything else (none included) the other address.
struct AddressKind {
    std::string_view type;
    Address address;
    const char* written; // the TYPE the writer gives it; null: none
};
inline constexpr AddressKind k_address_kinds[] = {
    { "HOME", Address::home, "HOME" },
    { "WORK", Address::business, "WORK" },
    { {}, Address::other, nullptr },
};

// Properties of one text each, filling the first of their fields still empty. `plain`: a URI or
// similar value, written without escaping commas and semicolons; `list`: its commas part items
// (the field keeps them, and the writer writes them unescaped).
struct TextKind {
    std::string_view name;
    Field fields[3];
    int field_count;
    bool plain;
    bool list;
    const char* written_v4; // the 4.0 writer's name and parameters when they differ; null: `name`
};
inline constexpr TextKind k_text_kinds[] = {
    { "NICKNAME", { Field::nickname }, 1, false, true, nullptr },
    { "TITLE", { Field::job_title }, 1, false, false, nullptr },
    { "X-OFFICE", { Field::office }, 1, false, false, nullptr },
    { "EMAIL", { Field::email1, Field::email2, Field::email3 }, 3, false, false, nullptr },
    { "IMPP", { Field::im1, Field::im2, Field::im3 }, 3, true, false, nullptr },
    { "URL", { Field::web_page }, 1, true, false, nullptr },
    { "NOTE", { Field::body }, 1, false, false, nullptr },
    { "X-SPOUSE", { Field::spouse }, 1, false, false, "RELATED;TYPE=spouse;VALUE=text" },
    { "X-CHILDREN", { Field::children }, 1, false, false, "RELATED;TYPE=child;VALUE=text" },
};

// Instant-message properties of older writers: their values become IM addresses with the scheme
// of their service.
struct MessengerKind {
    std::string_view name;
    const char16_t* scheme;
};
inline constexpr MessengerKind k_messenger_kinds[] = {
    { "X-JABBER", u"xmpp:" }, { "X-GTALK", u"xmpp:" },  { "X-GOOGLE-TALK", u"xmpp:" },
    { "X-AIM", u"aim:" },     { "X-MSN", u"msnim:" },   { "X-ICQ", u"icq:" },
    { "X-YAHOO", u"ymsgr:" }, { "X-SKYPE", u"skype:" }, { "X-QQ", u"qq:" },
};

// The file-as name as programs write it: X-FILE-AS and X-EVOLUTION-FILE-AS name it, and
// X-ABShowAs:COMPANY makes it the company's name.
inline constexpr std::string_view k_file_as_names[] = { "X-FILE-AS", "X-EVOLUTION-FILE-AS" };
inline constexpr std::string_view k_show_as = "X-ABSHOWAS";

// The other properties whose values fill fields; with the kinds above, every one whose value is
// text (a base64 value of any other property is bytes, kept as they are).
inline constexpr std::string_view k_field_properties[] = {
    "N",          "FN",          "ORG",           "TEL",     "ADR",       "CATEGORIES",
    "BDAY",       "ANNIVERSARY", "X-ANNIVERSARY", "RELATED", "X-FILE-AS", "X-EVOLUTION-FILE-AS",
    "X-ABSHOWAS", "LABEL",
};

// Pictures by their first bytes: the TYPE 3.0 gives them and the media type of 4.0. Bytes of no
// kind here are no picture.
struct PictureKind {
    const char* type; // null: no image
    const char* media;
};
inline PictureKind picture_kind(const std::vector<std::uint8_t>& b)
{
    auto starts = [&](std::string_view magic, size_t at = 0) {
        return b.size() >= at + magic.size() && std::equal(magic.begin(), magic.end(), b.begin() + std::ptrdiff_t(at),
                                                           [](char m, std::uint8_t c) { return std::uint8_t(m) == c; });
    };
    if (starts("\x89PNG\r\n\x1A\n"))
        return { "PNG", "image/png" };
    if (starts("\xFF\xD8\xFF"))
        return { "JPEG", "image/jpeg" };
    if (starts("GIF87a") || starts("GIF89a"))
        return { "GIF", "image/gif" };
    if (starts("BM"))
        return { "BMP", "image/bmp" };
    if (starts("RIFF") && starts("WEBP", 8))
        return { "WEBP", "image/webp" };
    if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4)))
        return { "TIFF", "image/tiff" };
    if (starts("ftypheic", 4) || starts("ftypheix", 4) || starts("ftypmif1", 4))
        return { "HEIC", "image/heic" };
    if (starts("ftypavif", 4))
        return { "AVIF", "image/avif" };
    return { nullptr, "application/octet-stream" };
}

} // namespace vq::pim::vcard
