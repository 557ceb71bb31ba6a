// Restrictions on the items collection: `[Property] = "value"` or `<>`, joined by AND / OR (AND
// binds tighter), a quote inside a value written twice. Parsed into a tree and turned into an SQL
// condition whose values are all bound parameters. `[Categories]` compares as a set: "= X" holds
// for a contact whose list names X (every name of the value, when it names several), "= \"\""
// for one with none; "<>" is the opposite.
#pragma once

#include "pim/fields.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq::pim {

struct Comparison {
    Field field;
    bool equal; // = or <>
    std::u16string value;
};

// Either terms joined by OR, each term comparisons joined by AND.
struct Restriction {
    std::vector<std::vector<Comparison>> any_of;
};

// nullopt when the text does not follow the grammar or names an unknown property.
std::optional<Restriction> parse_restriction(std::u16string_view text);

// "(a = ? AND b <> ?) OR (...)" with the values to bind, in order.
std::string sql_condition(const Restriction& r, std::vector<std::u16string>& values);

} // namespace vq::pim
