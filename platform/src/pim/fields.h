// The contact's text properties as one table: the name restrictions use, the column that keeps
// it and the property identifier GetProps / SetProps know it by (0: none).
#pragma once

#include <platform/pim.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vq::pim {

enum class Field : int {
    // What a collection reads for each of its contacts: the texts its contacts hand out.
    file_as,
    first_name,
    last_name,
    company,
    mobile,
    business,
    home,
    business2,
    home2,
    email1,
    email2,
    email3,
    web_page,
    categories,
    body,
    im1,
    im2,
    im3,
    // The rest of a phone's contact store, read with a single contact.
    formatted_name, // the name as the contact's card wrote it
    title,
    middle_name,
    suffix,
    nickname,
    department,
    job_title,
    office,
    home_fax,
    business_fax,
    pager,
    car,
    radio,
    assistant,
    company_main,
    home_street,
    home_city,
    home_region,
    home_postal_code,
    home_country,
    business_street,
    business_city,
    business_region,
    business_postal_code,
    business_country,
    other_street,
    other_city,
    other_region,
    other_postal_code,
    other_country,
    spouse,
    children,
};
constexpr int k_field_count = 50;
// Fields below this one are read by collections.
constexpr int k_listed_count = static_cast<int>(Field::formatted_name);

struct FieldInfo {
    Field field;
    const char16_t* name; // as restrictions write it: [FileAs]
    const char* column;
    CEPROPID prop;
};

const std::array<FieldInfo, k_field_count>& fields();
const FieldInfo& info(Field f);
// Case-sensitive, as the names are written.
std::optional<Field> field_named(std::u16string_view name);
std::optional<Field> field_of_prop(CEPROPID prop);

// The five numbers in the order the lists try them.
constexpr Field k_numbers[] = { Field::mobile, Field::business, Field::home, Field::business2, Field::home2 };

// A postal address: its five fields follow each other from the street on.
enum class Address : int { home, business, other };
constexpr int k_address_parts = 5; // street, city, region, postal code, country
constexpr Field address_field(Address a, int part)
{
    return static_cast<Field>(static_cast<int>(Field::home_street) + static_cast<int>(a) * k_address_parts + part);
}

} // namespace vq::pim
