// Fuzz target: restriction texts (bytes as UTF-16 units). A text that parses gives an SQL
// condition with one placeholder per value and nothing of the text itself.
#include "pim/restriction.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    auto parsed = vq::pim::parse_restriction(text);
    if (!parsed)
        return 0;
    std::vector<std::u16string> values;
    std::string sql = vq::pim::sql_condition(*parsed, values);
    if (static_cast<std::size_t>(std::count(sql.begin(), sql.end(), '?')) != values.size())
        std::abort();
    // The one literal the condition writes itself: the separator of a category list.
    for (std::size_t at; (at = sql.find("', '")) != std::string::npos;)
        sql.erase(at, 4);
    for (char c : sql)
        if (c == '"' || c == '\'' || c == ';')
            std::abort();
    return 0;
}
