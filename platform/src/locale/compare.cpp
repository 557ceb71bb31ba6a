// Locale-aware comparison through ICU collators, one per locale and strength on each thread.
#include "locale/settings.h"

#include <unicode/coll.h>
#include <unicode/ustring.h>

#include <map>
#include <memory>
#include <tuple>

namespace {

// Strings are compared by a collator chosen by locale name and flags, which collator_for
// configures once and caches for the thread. CompareStringW checks the arguments, resolves the
// locale and maps ICU's result to the CSTR values. The lstrcmp functions go through ordered, which
// calls CompareStringW and then settles ties itself.
struct CollatorKey {
    std::string locale;
    DWORD flags;
    bool operator<(const CollatorKey& o) const { return std::tie(locale, flags) < std::tie(o.locale, o.flags); }
};

icu::Collator* collator_for(const std::string& locale, DWORD flags)
{
    thread_local std::map<CollatorKey, std::unique_ptr<icu::Collator>> cache;
    CollatorKey key { locale, flags };
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status) || !c)
        return nullptr;
    // Accents are a secondary difference and case a tertiary one; ignoring accents while keeping
    // case needs the separate case level.
    bool ignore_case = flags & NORM_IGNORECASE;
    bool ignore_accents = flags & NORM_IGNORENONSPACE;
    if (ignore_accents) {
        // Primary strength looks at base letters alone, so "e" equals "é"; the case level then
        // decides whether "e" also equals "E".
        c->setStrength(icu::Collator::PRIMARY);
        c->setAttribute(UCOL_CASE_LEVEL, ignore_case ? UCOL_OFF : UCOL_ON, status);
    } else {
        c->setStrength(ignore_case ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
    }
    // Shifted handling skips punctuation and spaces at these strengths, so "co-op" equals "coop".
    if (flags & NORM_IGNORESYMBOLS)
        c->setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, status);
    // A collator that refused an attribute is destroyed here, not cached half configured.
    if (U_FAILURE(status))
        return nullptr;
    return cache.emplace(key, std::move(c)).first->second.get();
}

int32_t length_of(LPCWSTR s, int length) { return length < 0 ? u_strlen(s) : length; }

// Ties that the collator calls equal are broken by code points (case-folded for lstrcmpiW), so
// that zero means the same text.
int ordered(LPCWSTR a, LPCWSTR b, DWORD flags)
{
    // Null sorts before a string, even an empty one, and two nulls are equal.
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    // Subtracting CSTR_EQUAL turns 1 and 3 into -1 and 1. A result of 0 means the comparison
    // failed, and the code point order below then decides alone.
    int r = CompareStringW(LOCALE_USER_DEFAULT, flags, a, -1, b, -1);
    if (r != CSTR_EQUAL && r != 0)
        return r - CSTR_EQUAL;
    int tie = (flags & NORM_IGNORECASE) ? u_strcasecmp(a, b, U_FOLD_CASE_DEFAULT) : u_strcmpCodePointOrder(a, b);
    return tie < 0 ? -1 : tie > 0 ? 1 : 0;
}

} // namespace

int CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int lengthA, LPCWSTR b, int lengthB)
{
    constexpr DWORD k_known = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS;
    // Unknown flags are refused, which also limits the cache to eight collators per locale.
    if (!a || !b || (flags & ~k_known)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name = vq::locale::locale_for_lcid(locale);
    icu::Collator* c = name.empty() ? nullptr : collator_for(name, flags);
    if (!c) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = c->compare(a, length_of(a, lengthA), b, length_of(b, lengthB), status);
    if (U_FAILURE(status)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return r == UCOL_LESS ? CSTR_LESS_THAN : r == UCOL_EQUAL ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) { return ordered(a, b, 0); }

int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return ordered(a, b, NORM_IGNORECASE); }
