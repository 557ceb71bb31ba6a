// Locale-aware comparison: orders that differ from code-point order, case, and equality.
#include "locale_fixture.h"

#include <platform/locale.h>

namespace {
// Checks lstrcmpW, lstrcmpiW and CompareStringW under chosen device locales. The comparison
// functions may return any positive or negative number, so sign reduces a result to -1, 0 or 1 and
// the tables state only a direction. Each row sets its locale first and then compares both ways
// round, since swapped texts must give the opposite sign.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
} // namespace

TEST_F(LocaleTest, OrdersFollowTheLocale)
{
    struct Case {
        const char* locale;
        LPCWSTR a;
        LPCWSTR b;
        int cmp;  // lstrcmpW
        int cmpi; // lstrcmpiW
    } cases[] = {
        { "en_US", u"abc", u"abc", 0, 0 },
        { "en_US", u"abc", u"ABC", -1, 0 },
        { "en_US", u"Zebra", u"apple", 1, 1 },       // code points would put Z first
        { "de_DE", u"\u00e4rger", u"bach", -1, -1 }, // ä sorts with a in German
        { "sv_SE", u"\u00e4rger", u"zebra", 1, 1 },  // and after z in Swedish
        { "en_US", u"\u00c9cole", u"\u00e9cole", 1, 0 },
        { "en_US", u"ecole", u"\u00e9cole", -1, -1 }, // an accent is never ignored
        { "en_US", u"", u"a", -1, -1 },
        { "en_US", u"M\u00fcller", u"MUELLER", 1, 1 },
    };
    for (const auto& c : cases) {
        vq::locale::set_device_locale(c.locale);
        EXPECT_EQ(sign(lstrcmpW(c.a, c.b)), c.cmp) << c.locale;
        EXPECT_EQ(sign(lstrcmpW(c.b, c.a)), -c.cmp) << c.locale << " reversed";
        EXPECT_EQ(sign(lstrcmpiW(c.a, c.b)), c.cmpi) << c.locale;
    }
}

TEST_F(LocaleTest, NullTextsAndCompareStringFlags)
{
    vq::locale::set_device_locale("en_US");
    EXPECT_EQ(lstrcmpW(nullptr, nullptr), 0);
    EXPECT_LT(lstrcmpW(nullptr, u""), 0);
    EXPECT_GT(lstrcmpiW(u"", nullptr), 0);

    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, u"ABCdef", 3, u"abc", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORENONSPACE, u"r\u00e9sum\u00e9", -1, u"resume", -1),
              CSTR_EQUAL);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORENONSPACE, u"R\u00e9sum\u00e9", -1, u"resume", -1),
              CSTR_GREATER_THAN);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"a", -1, u"b", -1), CSTR_LESS_THAN);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, nullptr, -1, u"b", -1), 0);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0x100000, u"a", -1, u"b", -1), 0);
}

// The first letters a list jumps to: base letters equal in one language may differ in another.
TEST_F(LocaleTest, BaseLettersFollowTheLocale)
{
    constexpr DWORD k_base = NORM_IGNORECASE | NORM_IGNORENONSPACE;
    struct Case {
        const char* locale;
        LPCWSTR letter, other;
        int result;
    } cases[] = {
        { "en_US", u"\u00c5", u"a", CSTR_EQUAL },        // Å is an A in English
        { "sv_SE", u"\u00c5", u"a", CSTR_GREATER_THAN }, // and a letter after Z in Swedish
        { "fr_FR", u"E\u0301", u"e", CSTR_EQUAL },       // an accent written as a mark of its own
        { "de_DE", u"\u00e4", u"A", CSTR_EQUAL },
    };
    for (const auto& c : cases) {
        vq::locale::set_device_locale(c.locale);
        EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, k_base, c.letter, -1, c.other, -1), c.result) << c.locale;
    }
}

TEST_F(LocaleTest, CharNextStepsOverACharacterWithItsMarks)
{
    struct Case {
        LPCWSTR text;
        int step;
    } cases[] = {
        { u"abc", 1 },
        { u"E\u0301mile", 2 },    // E and its acute
        { u"a\u0308\u0301b", 3 }, // two marks
        { u"\U0001F600x", 2 },    // both halves of a pair
        { u"\xD83D", 1 },         // a lone half, then the end
        { u"\xD83Dx", 1 },
        { u"\u0301a", 1 }, // a mark with nothing before it is a character
        { u"", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharNextW(c.text) - c.text, c.step) << c.step;
    EXPECT_EQ(CharNextW(nullptr), nullptr);
}
