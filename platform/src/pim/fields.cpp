// The table of contact text properties.
#include "pim/fields.h"

namespace vq::pim {

namespace {

constexpr std::array<FieldInfo, k_field_count> k_fields { {
    { Field::file_as, u"FileAs", "file_as", 0 },
    { Field::first_name, u"FirstName", "first_name", 0 },
    { Field::last_name, u"LastName", "last_name", 0 },
    { Field::company, u"CompanyName", "company", 0 },
    { Field::mobile, u"MobileTelephoneNumber", "mobile", 0 },
    { Field::business, u"BusinessTelephoneNumber", "business", 0 },
    { Field::home, u"HomeTelephoneNumber", "home", 0 },
    { Field::business2, u"Business2TelephoneNumber", "business2", 0 },
    { Field::home2, u"Home2TelephoneNumber", "home2", 0 },
    { Field::email1, u"Email1Address", "email1", 0 },
    { Field::email2, u"Email2Address", "email2", 0 },
    { Field::email3, u"Email3Address", "email3", 0 },
    { Field::web_page, u"WebPage", "web_page", 0 },
    { Field::categories, u"Categories", "categories", 0 },
    { Field::body, u"Body", "body", 0 },
    { Field::im1, u"IM1Address", "im1", PIMPR_IM1_ADDRESS },
    { Field::im2, u"IM2Address", "im2", PIMPR_IM2_ADDRESS },
    { Field::im3, u"IM3Address", "im3", PIMPR_IM3_ADDRESS },
} };

} // namespace

const std::array<FieldInfo, k_field_count>& fields() { return k_fields; }

const FieldInfo& info(Field f) { return k_fields[static_cast<int>(f)]; }

std::optional<Field> field_named(std::u16string_view name)
{
    for (const auto& f : k_fields)
        if (name == f.name)
            return f.field;
    return std::nullopt;
}

std::optional<Field> field_of_prop(CEPROPID prop)
{
    for (const auto& f : k_fields)
        if (f.prop && f.prop == prop)
            return f.field;
    return std::nullopt;
}

} // namespace vq::pim
