// Which vCard property fills which field, as tables the reader and the writer share, so that
// what is written reads back into the field it came from.
#pragma once

#include "pim/fields.h"

#include <string_view>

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
    // An untyped number (VOICE, PREF, anything else) is taken for the mobile number a lone number
    // on a phone usually is.
    { {}, { Field::mobile }, 1, "CELL" },
};

// The order the writer gives the numbers: a kind's first field before its second, so that they
// read back in their places.
inline constexpr Field k_numbers_written[] = {
    Field::mobile,   Field::business,     Field::business2, Field::home,  Field::home2,     Field::home_fax,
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
// similar value, written without escaping commas and semicolons.
struct TextKind {
    std::string_view name;
    Field fields[3];
    int field_count;
    bool plain;
    const char* written_v4; // the 4.0 writer's name and parameters when they differ; null: `name`
};
inline constexpr TextKind k_text_kinds[] = {
    { "NICKNAME", { Field::nickname }, 1, false, nullptr },
    { "TITLE", { Field::job_title }, 1, false, nullptr },
    { "X-OFFICE", { Field::office }, 1, false, nullptr },
    { "EMAIL", { Field::email1, Field::email2, Field::email3 }, 3, false, nullptr },
    { "IMPP", { Field::im1, Field::im2, Field::im3 }, 3, true, nullptr },
    { "URL", { Field::web_page }, 1, true, nullptr },
    { "NOTE", { Field::body }, 1, false, nullptr },
    { "X-SPOUSE", { Field::spouse }, 1, false, "RELATED;TYPE=spouse;VALUE=text" },
    { "X-CHILDREN", { Field::children }, 1, false, "RELATED;TYPE=child;VALUE=text" },
};

// Instant-message properties of older writers: their values become IM addresses with the scheme
// of their service.
struct MessengerKind {
    std::string_view name;
    const char16_t* scheme;
};
inline constexpr MessengerKind k_messenger_kinds[] = {
    { "X-JABBER", u"xmpp:" }, { "X-GTALK", u"xmpp:" }, { "X-AIM", u"aim:" },     { "X-MSN", u"msnim:" },
    { "X-ICQ", u"icq:" },     { "X-YAHOO", u"ymsgr:" }, { "X-SKYPE", u"skype:" },
};

} // namespace vq::pim::vcard
