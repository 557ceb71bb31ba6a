// Telephone numbers compared as numbers of the device's region: the forms one number takes, short
// codes, service codes, and a national number read in another country.
#include "locale/settings.h"

#include <platform/phone.h>

#include <gtest/gtest.h>

namespace {

TEST(PhoneNumbers, MatchAsTheRegionDialsThem)
{
    struct Case {
        const char* locale;
        const char16_t* a;
        const char16_t* b;
        bool same;
    } cases[] = {
        { "de_DE", u"+49 170 5550101", u"0170 5550101", true },
        { "de_DE", u"0170-555 01 01", u"+49 170 5550101", true },
        { "de_DE", u"0049 170 5550101", u"0170/5550101", true },
        { "de_DE", u"888", u"888", true },
        { "de_DE", u"888", u"0170 555 0888", false }, // a short code is no long number that ends in it
        { "de_DE", u"0170 5550101", u"0170 5550102", false },
        { "de_DE", u"*100#", u"*100 #", true }, // a service code is its text, blanks aside
        { "de_DE", u"*100#", u"100", false },
        { "de_DE", u"06 55 50 50 05", u"+33 6 55 50 50 05", false }, // read as a German number
        { "fr_FR", u"06 55 50 50 05", u"+33 6 55 50 50 05", true },
        { "en_US", u"0170 5550101", u"+49 170 5550101", false },
        { "de", u"0170 5550101", u"+49 170 5550101", false }, // no country, no national numbers
        { "de", u"+49 170 5550101", u"+49 170 555 0101", true },
        { "de_DE", u"", u"", false },
    };
    for (const Case& c : cases) {
        vq::locale::set_device_locale(c.locale);
        EXPECT_EQ(PhoneNumbersMatch(c.a, c.b), c.same ? TRUE : FALSE) << c.locale << " case " << (&c - cases);
        EXPECT_EQ(PhoneNumbersMatch(c.b, c.a), c.same ? TRUE : FALSE) << c.locale << " case " << (&c - cases);
    }
    vq::locale::set_device_locale("");
    EXPECT_FALSE(PhoneNumbersMatch(nullptr, u"888"));
}

} // namespace
