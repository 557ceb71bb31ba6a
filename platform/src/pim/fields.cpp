// The table of contact text properties.
#include "pim/fields.h"

namespace vq::pim {

namespace {

// Holds one row for each text property and answers lookups by field, by name and by property
// identifier. A row's position equals its enum value, which the static_assert below checks at
// compile time, so info can index directly while the other two lookups scan from the top. The
// table is constant, so references into it stay valid for the whole run and need no locking.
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
    { Field::formatted_name, u"FormattedName", "formatted_name", 0 },
    { Field::title, u"Title", "title", 0 },
    { Field::middle_name, u"MiddleName", "middle_name", 0 },
    { Field::suffix, u"Suffix", "suffix", 0 },
    { Field::nickname, u"Nickname", "nickname", 0 },
    { Field::department, u"Department", "department", 0 },
    { Field::job_title, u"JobTitle", "job_title", 0 },
    { Field::office, u"OfficeLocation", "office", 0 },
    { Field::home_fax, u"HomeFaxNumber", "home_fax", 0 },
    { Field::business_fax, u"BusinessFaxNumber", "business_fax", 0 },
    { Field::pager, u"PagerNumber", "pager", 0 },
    { Field::car, u"CarTelephoneNumber", "car", 0 },
    { Field::radio, u"RadioTelephoneNumber", "radio", 0 },
    { Field::assistant, u"AssistantTelephoneNumber", "assistant", 0 },
    { Field::company_main, u"CompanyTelephoneNumber", "company_main", 0 },
    { Field::home_street, u"HomeAddressStreet", "home_street", 0 },
    { Field::home_city, u"HomeAddressCity", "home_city", 0 },
    { Field::home_region, u"HomeAddressState", "home_region", 0 },
    { Field::home_postal_code, u"HomeAddressPostalCode", "home_postal_code", 0 },
    { Field::home_country, u"HomeAddressCountry", "home_country", 0 },
    { Field::business_street, u"BusinessAddressStreet", "business_street", 0 },
    { Field::business_city, u"BusinessAddressCity", "business_city", 0 },
    { Field::business_region, u"BusinessAddressState", "business_region", 0 },
    { Field::business_postal_code, u"BusinessAddressPostalCode", "business_postal_code", 0 },
    { Field::business_country, u"BusinessAddressCountry", "business_country", 0 },
    { Field::other_street, u"OtherAddressStreet", "other_street", 0 },
    { Field::other_city, u"OtherAddressCity", "other_city", 0 },
    { Field::other_region, u"OtherAddressState", "other_region", 0 },
    { Field::other_postal_code, u"OtherAddressPostalCode", "other_postal_code", 0 },
    { Field::other_country, u"OtherAddressCountry", "other_country", 0 },
    { Field::spouse, u"Spouse", "spouse", 0 },
    { Field::children, u"Children", "children", 0 },
} };

// Also catches a table that is too short: missing rows are zero-filled and read as Field::file_as.
// Without its last row, k_fields[49].field would be 0 instead of 49. The loop runs to
// k_field_count, so that count has to grow together with the enum.
constexpr bool in_enum_order()
{
    for (int i = 0; i < k_field_count; ++i)
        if (static_cast<int>(k_fields[i].field) != i)
            return false;
    return true;
}
static_assert(in_enum_order(), "the table lists the fields in the order of their enum");

} // namespace

const std::array<FieldInfo, k_field_count>& fields() { return k_fields; }

// No range check: `f` must be one of the enumerators. Field::mobile, for example, has the value 4
// and picks the fifth row.
const FieldInfo& info(Field f) { return k_fields[static_cast<int>(f)]; }

// Expects the bare name, without the brackets of a restriction: "FileAs" finds Field::file_as,
// while "[FileAs]", "fileas" and the empty text find nothing.
std::optional<Field> field_named(std::u16string_view name)
{
    for (const auto& f : k_fields)
        if (name == f.name)
            return f.field;
    return std::nullopt;
}

std::optional<Field> field_of_prop(CEPROPID prop)
{
    // Rows without an identifier hold 0, so the test of f.prop must stay; without it, asking for 0
    // would return file_as, the first such row. As the table stands, only the three IM fields can
    // be found this way.
    for (const auto& f : k_fields)
        if (f.prop && f.prop == prop)
            return f.field;
    return std::nullopt;
}

} // namespace vq::pim
