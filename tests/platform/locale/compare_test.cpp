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
        int cmp; // lstrcmpW
        int cmpi; // lstrcmpiW
    } cases[] = {
        { "en_US", u"abc", u"abc", 0, 0 },
        { "en_US", u"abc", u"ABC", -1, 0 },
        { "en_US", u"Zebra", u"apple", 1, 1 }, // code points would put Z first
        { "de_DE", u"\u00e4rger", u"bach", -1, -1 }, // ä sorts with a in German
        { "sv_SE", u"\u00e4rger", u"zebra", 1, 1 }, // and after z in Swedish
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

    // The length of 3 cuts the first text to ABC, while -1 reads the second up to its terminator.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, u"ABCdef", 3, u"abc", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORENONSPACE, u"r\u00e9sum\u00e9", -1, u"resume", -1), CSTR_EQUAL);
    // Ignoring accents leaves case in force, so R against r still decides the order.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORENONSPACE, u"R\u00e9sum\u00e9", -1, u"resume", -1), CSTR_GREATER_THAN);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"a", -1, u"b", -1), CSTR_LESS_THAN);
    // Here a null text is a failure, reported as 0, whereas lstrcmpW sorts it before the empty
    // text.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, nullptr, -1, u"b", -1), 0);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0x100000, u"a", -1, u"b", -1), 0);
}
