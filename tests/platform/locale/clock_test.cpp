// File times, calendar records, local time and automation dates.
#include "locale_fixture.h"

#include <platform/locale.h>

namespace {

// The high half is widened to 64 bits before the shift; shifting a 32-bit DWORD by 32 would be
// undefined.
std::uint64_t value(const FILETIME& ft) { return (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
// The inverse of value(): the first cast keeps the low 32 bits, the second takes what lies above
// them.
FILETIME at(std::uint64_t ticks) { return FILETIME { DWORD(ticks), DWORD(ticks >> 32) }; }

// EXPECT rather than ASSERT lets one wrong record report each field that differs. Milliseconds are
// not compared.
void expect_date(const SYSTEMTIME& st, int y, int mo, int d, int dow, int h, int mi, int s, const char* what)
{
    EXPECT_EQ(st.wYear, y) << what;
    EXPECT_EQ(st.wMonth, mo) << what;
    EXPECT_EQ(st.wDay, d) << what;
    EXPECT_EQ(st.wDayOfWeek, dow) << what;
    EXPECT_EQ(st.wHour, h) << what;
    EXPECT_EQ(st.wMinute, mi) << what;
    EXPECT_EQ(st.wSecond, s) << what;
}

} // namespace

TEST(Clock, FileTimeToCalendarAndBack)
{
    // Ticks are 100 ns units counted from 1601-01-01, so 0 is that day itself, a Monday (dow 1,
    // with Sunday as 0). The 2008 case is a leap day.
    struct Case {
        std::uint64_t ticks;
        int y, mo, d, dow, h, mi, s;
    } cases[] = {
        { 0, 1601, 1, 1, 1, 0, 0, 0 },
        { 116444736000000000ull, 1970, 1, 1, 4, 0, 0, 0 },
        { 128487168000000000ull, 2008, 2, 29, 5, 0, 0, 0 },
        { 134285943000000000ull, 2026, 7, 15, 3, 13, 5, 0 },
    };
    for (const auto& c : cases) {
        FILETIME ft = at(c.ticks), back;
        SYSTEMTIME st;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
        expect_date(st, c.y, c.mo, c.d, c.dow, c.h, c.mi, c.s, "to calendar");
        ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
        // The way back can be exact because the cases are whole seconds; a SYSTEMTIME holds
        // nothing finer than a millisecond.
        EXPECT_EQ(value(back), c.ticks);
    }
}

TEST(Clock, InvalidCalendarRecordsAndFileTimesFail)
{
    // The fields run year, month, weekday, day, hour, minute, second, millisecond. Each record
    // breaks one limit: 29 February in a common year, month 13, day 0, hour 24, minute 60, a year
    // before 1601, millisecond 1000.
    SYSTEMTIME bad[] = {
        { 2007, 2, 0, 29, 0, 0, 0, 0 },   { 2008, 13, 0, 1, 0, 0, 0, 0 }, { 2008, 4, 0, 0, 0, 0, 0, 0 },
        { 2008, 4, 0, 1, 24, 0, 0, 0 },   { 2008, 4, 0, 1, 0, 60, 0, 0 }, { 1600, 12, 0, 31, 0, 0, 0, 0 },
        { 2008, 4, 0, 1, 0, 0, 0, 1000 },
    };
    for (const auto& st : bad) {
        // The marker 123 shows that a refused record leaves the output as it was.
        FILETIME ft { 123, 456 };
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
        EXPECT_EQ(ft.dwLowDateTime, 123u);
    }
    // With the top bit set the value is negative when read as signed 64-bit, and both conversions
    // refuse it.
    FILETIME too_big = at(0x8000000000000000ull);
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&too_big, &st));
    EXPECT_FALSE(FileTimeToLocalFileTime(&too_big, &too_big));
}

TEST_F(LocaleTest, LocalTimeRoundTripsInBothZones)
{
    const std::uint64_t hour = 36000000000ull;
    // Each zone appears with a July and a January instant, so the offset has to belong to the
    // instant converted and not to the day the test runs.
    struct Case {
        const char* zone;
        std::uint64_t utc;
        std::int64_t offset_hours;
    } cases[] = {
        { "Europe/Berlin", 134285943000000000ull, 2 },
        { "Europe/Berlin", 134129559000000000ull, 1 },
        { "America/New_York", 134285943000000000ull, -4 },
        { "America/New_York", 134129559000000000ull, -5 },
        { "UTC", 134129559000000000ull, 0 },
    };
    for (const auto& c : cases) {
        use(c.zone, "en_US");
        FILETIME utc = at(c.utc), local, back;
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        // West of Greenwich the unsigned difference wraps around; the cast to signed turns it into
        // the negative offset, -4 hours being -144000000000 ticks.
        EXPECT_EQ(std::int64_t(value(local) - c.utc), c.offset_hours * std::int64_t(hour)) << c.zone;
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(value(back), c.utc) << c.zone;
    }
}

TEST(Clock, AutomationDates)
{
    // The whole part counts days from 1899-12-30 and the size of the fraction is the time of day,
    // even below zero: -1.25 is one day back and then 06:00, not 18:00 two days back. The time is
    // rounded to the second, so 0.4 s before midnight on 23 April becomes 00:00:00 on the 24th.
    struct Case {
        double vtime;
        int y, mo, d, dow, h, mi, s;
    } cases[] = {
        { 0.0, 1899, 12, 30, 6, 0, 0, 0 },       { 2.5, 1900, 1, 1, 1, 12, 0, 0 },
        { -1.25, 1899, 12, 29, 5, 6, 0, 0 },     { 27752.0, 1975, 12, 24, 3, 0, 0, 0 },
        { 39561.75, 2008, 4, 23, 3, 18, 0, 0 },  { 39561.0 + 86399.6 / 86400.0, 2008, 4, 24, 4, 0, 0, 0 },
        { 2958465.0, 9999, 12, 31, 5, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        SYSTEMTIME st;
        ASSERT_TRUE(VariantTimeToSystemTime(c.vtime, &st)) << c.vtime;
        expect_date(st, c.y, c.mo, c.d, c.dow, c.h, c.mi, c.s, "automation date");
    }
    SYSTEMTIME st;
    // One day past each end of the range fails: 2958465 is 9999-12-31, the last day accepted.
    EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &st));
    EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, &st));
    // NaN compares false with every bound, so a check that only looks for values outside the range
    // would let it through.
    EXPECT_FALSE(VariantTimeToSystemTime(0.0 / 0.0, &st));
}

TEST_F(LocaleTest, LocalClockAgreesWithSystemClockAndZone)
{
    use("America/New_York", "en_US");
    SYSTEMTIME utc, local;
    GetSystemTime(&utc);
    GetLocalTime(&local);
    FILETIME u, l;
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &u));
    ASSERT_TRUE(SystemTimeToFileTime(&local, &l));
    // New York is four or five hours behind; allow a minute for the two readings.
    std::int64_t behind = std::int64_t(value(u) - value(l)) / 600000000; // minutes
    // The division truncates and the local clock is read second, so a true gap of 240 minutes can
    // come out as 239.
    EXPECT_TRUE((behind >= 239 && behind <= 241) || (behind >= 299 && behind <= 301)) << behind;
}
