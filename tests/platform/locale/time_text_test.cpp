// Clock texts and date pictures in two locales and two time zones, and the formatters' failures.
#include "locale_fixture.h"

#include <platform/locale.h>

#include <string>

namespace {

FILETIME at(std::uint64_t ticks) { return FILETIME { DWORD(ticks), DWORD(ticks >> 32) }; }

// 2026-07-15 13:05 UTC (summer) and 2026-01-15 13:05 UTC (winter).
const FILETIME k_summer = at(134285943000000000ull);
const FILETIME k_winter = at(134129559000000000ull);

// Goes from UTC file time to local file time, to calendar fields, to text. A failing step comes
// back as a text of its own, so the comparison in the test shows which step it was.
std::u16string local_clock_text(const FILETIME& utc, DWORD flags)
{
    FILETIME local;
    SYSTEMTIME st;
    // The zone shift has to come first, since FileTimeToSystemTime only splits the value into
    // fields and knows no zone.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st))
        return u"<conversion failed>";
    WCHAR text[32];
    // Without a picture the locale's own clock format is used, trimmed by the flags.
    if (GetTimeFormatW(LOCALE_USER_DEFAULT, flags, &st, nullptr, text, 32) == 0)
        return u"<format failed>";
    return text;
}

// A null picture selects the locale's short date, as in 12/24/75 or 24.12.75.
std::u16string date_text(const SYSTEMTIME& st, LPCWSTR picture)
{
    WCHAR text[64];
    if (GetDateFormatW(LOCALE_USER_DEFAULT, 0, &st, picture, text, 64) == 0)
        return u"<format failed>";
    return text;
}

} // namespace

TEST_F(LocaleTest, ClockTextFollowsLocaleAndZoneAtTheInstant)
{
    // 13:05 UTC is 15:05 in Berlin in summer (+2) and 14:05 in winter (+1), and 9:05 or 8:05 in
    // New York (-4, -5). The German clock pads the hour to two digits, the American one does not.
    struct Case {
        const char* zone;
        const char* locale;
        const FILETIME* when;
        std::u16string expected;
    } cases[] = {
        { "Europe/Berlin", "en_US", &k_summer, u"3:05 PM" },    { "Europe/Berlin", "en_US", &k_winter, u"2:05 PM" },
        { "Europe/Berlin", "de_DE", &k_summer, u"15:05" },      { "Europe/Berlin", "de_DE", &k_winter, u"14:05" },
        { "America/New_York", "en_US", &k_summer, u"9:05 AM" }, { "America/New_York", "en_US", &k_winter, u"8:05 AM" },
        { "America/New_York", "de_DE", &k_summer, u"09:05" },   { "America/New_York", "de_DE", &k_winter, u"08:05" },
    };
    for (const auto& c : cases) {
        use(c.zone, c.locale);
        EXPECT_EQ(local_clock_text(*c.when, TIME_NOSECONDS), c.expected) << c.zone << " " << c.locale;
    }
}

TEST_F(LocaleTest, TimeFlagsAndPictures)
{
    use("UTC", "en_US");
    // 21:07:09 has an evening hour and one-digit minutes and seconds, so both the 12-hour form and
    // the zero padding show.
    SYSTEMTIME st { 2026, 7, 0, 15, 21, 7, 9, 0 };
    // The flags act on a given picture as well: TIME_NOSECONDS cuts HH:mm:ss to 21:07, separator
    // included. Quoted letters are copied as they stand, and a single t gives only the first
    // letter of the marker.
    struct Case {
        DWORD flags;
        LPCWSTR picture;
        std::u16string expected;
    } cases[] = {
        { 0, nullptr, u"9:07:09 PM" },
        { TIME_NOSECONDS, nullptr, u"9:07 PM" },
        { TIME_NOMINUTESORSECONDS, nullptr, u"9 PM" },
        { TIME_NOSECONDS | TIME_FORCE24HOURFORMAT, nullptr, u"21:07" },
        { TIME_NOSECONDS | TIME_NOTIMEMARKER, nullptr, u"9:07" },
        { 0, u"hh:mm:ss tt", u"09:07:09 PM" },
        { TIME_NOSECONDS, u"HH:mm:ss", u"21:07" },
        { 0, u"h 'h' m t", u"9 h 7 P" },
    };
    for (const auto& c : cases) {
        WCHAR text[32];
        // ASSERT stops the test here on failure, before the unfilled buffer is read.
        ASSERT_GT(GetTimeFormatW(LOCALE_USER_DEFAULT, c.flags, &st, c.picture, text, 32), 0) << c.flags;
        EXPECT_EQ(std::u16string(text), c.expected) << "flags " << c.flags;
    }
}

TEST_F(LocaleTest, DatePictures)
{
    // The weekday is left at 0, Sunday, though 1975-12-24 was a Wednesday; the name expected below
    // must therefore come from the date and not from this field.
    SYSTEMTIME birthday { 1975, 12, 0, 24, 0, 0, 0, 0 };
    SYSTEMTIME call { 2008, 4, 0, 23, 18, 30, 0, 0 };
    // Both y and yy give a two-digit year. Text in quotes is literal, and a doubled quote stands
    // for one quote character, so d''M gives 24'12.
    struct Case {
        const char* locale;
        const SYSTEMTIME* date;
        LPCWSTR picture;
        std::u16string expected;
    } cases[] = {
        { "en_US", &call, u"dd-MM-yy", u"23-04-08" },
        { "de_DE", &call, u"dd-MM-yy", u"23-04-08" },
        { "en_US", &birthday, u"dd-MM-yyyy", u"24-12-1975" },
        { "en_US", &birthday, u"d/M/y", u"24/12/75" },
        { "en_US", &birthday, u"dddd, MMMM d", u"Wednesday, December 24" },
        { "de_DE", &birthday, u"dddd, d. MMMM", u"Mittwoch, 24. Dezember" },
        { "en_US", &birthday, u"'day' d 'of' MMM", u"day 24 of Dec" },
        { "en_US", &birthday, u"d''M", u"24'12" },
        { "en_US", &birthday, nullptr, u"12/24/75" },
        { "de_DE", &birthday, nullptr, u"24.12.75" },
    };
    for (const auto& c : cases) {
        // Only the locale matters here; the records already hold calendar fields, so no zone is
        // applied.
        vq::locale::set_device_locale(c.locale);
        EXPECT_EQ(date_text(*c.date, c.picture), c.expected) << c.locale;
    }
}

TEST_F(LocaleTest, FormatterFailuresAndSizes)
{
    use("UTC", "en_US");
    SYSTEMTIME good { 2008, 4, 0, 23, 18, 30, 0, 0 };
    SYSTEMTIME bad_day { 2007, 2, 0, 29, 0, 0, 0, 0 };
    SYSTEMTIME bad_hour { 2008, 4, 0, 23, 24, 0, 0, 0 };
    // One unit short on purpose: 23-04-08 takes 8 characters and a terminator.
    WCHAR text[8];

    // Size 0 asks for the room needed, and the answer of 9 counts the terminator.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &good, u"dd-MM-yy", nullptr, 0), 9);
    SetLastError(0);
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &good, u"dd-MM-yy", text, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // 2007 had no 29 February; the date is refused even though the buffer is also too small.
    EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &bad_day, u"dd-MM-yy", text, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &bad_hour, nullptr, text, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A null buffer is accepted only with size 0.
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &good, u"HH:mm", nullptr, 8), 0);
    // Five characters and the terminator fill the stated 6 units exactly, so a full buffer is
    // still a success.
    EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &good, u"HH:mm", text, 6), 6);
    EXPECT_EQ(std::u16string(text), u"18:30");
}
