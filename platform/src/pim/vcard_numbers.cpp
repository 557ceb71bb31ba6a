// Numbers of TEL lines and the further numbers of a contact.
#include "pim/vcard_numbers.h"

#include "base/utf.h"

#include <algorithm>

namespace vq::pim::vcard {

namespace {

// The kind each number field is named by in PIMPR_MORE_NUMBERS.
struct NumberWord {
    Field field;
    const char16_t* word;
};
constexpr NumberWord k_number_words[] = {
    { Field::mobile, u"mobile" },
    { Field::business, u"work" },
    { Field::business2, u"work" },
    { Field::home, u"home" },
    { Field::home2, u"home" },
    { Field::home_fax, u"homefax" },
    { Field::business_fax, u"workfax" },
    { Field::pager, u"pager" },
    { Field::car, u"car" },
    { Field::radio, u"radio" },
    { Field::assistant, u"assistant" },
    { Field::company_main, u"company" },
};

const char16_t* word_of(Field f)
{
    for (const auto& w : k_number_words)
        if (w.field == f)
            return w.word;
    return u"other";
}

} // namespace

const NumberKind& number_kind_of(const Property& tel)
{
    // The TEL's types once, as the kinds' types they are; then the first kind that has them all.
    std::string_view types[8];
    size_t count = 0;
    for (const auto& param : tel.params)
        if (param.name == "TYPE")
            for (const auto& value : param.values)
                if (count < std::size(types))
                    types[count++] = value;
    auto has = [&](std::string_view t) { return t.empty() || std::find(types, types + count, t) != types + count; };
    if (count)
        for (const auto& k : k_number_kinds)
            if (has(k.types[0]) && has(k.types[1]))
                return k;
    return k_number_kinds[std::size(k_number_kinds) - 1];
}

bool is_untyped(const NumberKind& kind) { return kind.types[0].empty(); }

std::u16string number_of(const Property& tel)
{
    std::u16string number = text_of(tel.value);
    if (number.find(u'\\') != std::u16string::npos)
        number = std::move(components(number, 0, false).front());
    auto is = [&](size_t i, char16_t c) { return number[i] == c || number[i] == c - 32; };
    if (number.size() >= 4 && is(0, u't') && is(1, u'e') && is(2, u'l') && number[3] == u':')
        number.erase(0, 4);
    return number;
}

std::u16string more_numbers(const Contact& c)
{
    std::u16string text;
    auto add = [&](const char16_t* word, const std::u16string& number) {
        if (!number.empty())
            text += std::u16string(word) + u"\t" + number + u"\n";
    };
    for (Field f : k_numbers_written)
        if (std::find(std::begin(k_numbers), std::end(k_numbers), f) == std::end(k_numbers))
            add(word_of(f), c[f]);
    std::string error;
    for (const auto& line : c.kept_lines)
        if (auto p = parse_property(line, error); p && p->name == "TEL") {
            const NumberKind& kind = number_kind_of(*p);
            add(is_untyped(kind) ? u"other" : word_of(kind.fields[0]), number_of(*p));
        }
    return text;
}

} // namespace vq::pim::vcard
