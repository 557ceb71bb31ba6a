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
};
constexpr int k_field_count = 18;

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

} // namespace vq::pim
