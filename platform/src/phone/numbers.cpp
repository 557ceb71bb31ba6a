// Numbers are read by libphonenumber, each distinct text once per region while the process runs
// (reading one takes about 10 µs, and a list compares the same few numbers over and over).
#include "phone/numbers.h"

#include "base/text.h"
#include "locale/settings.h"

#include <platform/phone.h>

#include <phonenumbers/phonenumberutil.h>
#include <unicode/uloc.h>

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vq::phone {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

constexpr std::size_t k_remembered = 4096;

// The two-letter country of the user's locale; "ZZ" (none) when it names no country, so that
// only numbers written with their country code are read.
std::string region()
{
    char country[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getCountry(locale::user_locale().c_str(), country, sizeof country, &status);
    return U_SUCCESS(status) && country[0] ? std::string(country) : std::string("ZZ");
}

std::u16string without_blanks(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text)
        if (c != u' ' && c != u'\t' && c != u'\u00A0')
            out += c;
    return out;
}

struct Reader {
    std::mutex lock;
    std::string region;
    std::unordered_map<std::u16string, std::optional<PhoneNumber>> read;

    // The number `text` stands for in `where`, or nothing when it is none.
    std::optional<PhoneNumber> number(std::u16string_view text, const std::string& where)
    {
        if (where != region) {
            region = where;
            read.clear();
        }
        std::u16string key(text);
        if (auto it = read.find(key); it != read.end())
            return it->second;
        if (read.size() >= k_remembered)
            read.clear();
        std::optional<PhoneNumber> parsed;
        if (auto utf8 = text::to_utf8(text)) {
            PhoneNumber n;
            if (PhoneNumberUtil::GetInstance()->Parse(*utf8, where, &n) == PhoneNumberUtil::NO_PARSING_ERROR)
                parsed = n;
        }
        return read[key] = parsed;
    }
};

Reader& reader()
{
    static Reader* r = new Reader; // never destroyed: numbers may be compared while the process exits
    return *r;
}

} // namespace

bool same_number(std::u16string_view a, std::u16string_view b)
{
    if (a.empty() || b.empty())
        return false;
    const std::string where = region();
    Reader& r = reader();
    std::optional<PhoneNumber> first, second;
    {
        std::lock_guard guard(r.lock);
        first = r.number(a, where);
        second = r.number(b, where);
    }
    if (first && second)
        return PhoneNumberUtil::GetInstance()->IsNumberMatch(*first, *second) == PhoneNumberUtil::EXACT_MATCH;
    return !first && !second && without_blanks(a) == without_blanks(b);
}

} // namespace vq::phone

BOOL PhoneNumbersMatch(LPCWSTR first, LPCWSTR second)
{
    return first && second && vq::phone::same_number(first, second);
}
