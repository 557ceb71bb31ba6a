// Day numbers against the standard calendar, local day and clock texts in several zones, the day
// labels around local midnight, and the duration texts.
#include "MUtils/TimeText.h"

#include "../../platform/locale/locale_fixture.h"
#include "config/AppSettings.h"
#include "config/LanguageStrings.h"

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono;

// Checks day numbers, clock texts, day labels and durations against values worked out
// independently, by hand or with std::chrono. The day number ties the parts together: it counts
// from 1 January 1995 as day 0, GetLocalDayAndTime returns one, and FormatDayLabel turns one into
// text. Tests that depend on the zone call use() first, because the conversions read the current
// zone and locale. Output buffers start with filler text, so a function that writes nothing is
// noticed. Times are FILETIME ticks of 100 ns, ten million to the second.
constexpr std::uint64_t kSecond = 10000000;

// Leaves the day of the week and the seconds at zero. SystemTimeToFileTime ignores the day of the
// week, so the result can be converted as it stands.
SYSTEMTIME date(int y, int m, int d, int h = 0, int mi = 0)
{
    SYSTEMTIME st {};
    st.wYear = WORD(y);
    st.wMonth = WORD(m);
    st.wDay = WORD(d);
    st.wHour = WORD(h);
    st.wMinute = WORD(mi);
    return st;
}

// Splits the 64-bit tick count into the two halves of a FILETIME; the first cast keeps just the
// low 32 bits.
FILETIME at(std::uint64_t ticks) { return FILETIME { DWORD(ticks), DWORD(ticks >> 32) }; }

FILETIME utc_of(const SYSTEMTIME& st)
{
    FILETIME ft {};
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
    return ft;
}

// The UTC instant of a local wall-clock time in the current zone.
FILETIME utc_of_local(const SYSTEMTIME& st)
{
    // utc_of applies no zone, so `local` holds the wall-clock fields as if they were UTC. The next
    // call then takes the zone's offset out.
    FILETIME local = utc_of(st), utc {};
    EXPECT_TRUE(LocalFileTimeToFileTime(&local, &utc));
    return utc;
}

// Days since 1 January 1995 by the standard library's calendar.
int reference_day(int y, int m, int d)
{
    // Both sides are whole days, so the difference is exact and goes negative before 1995: 31
    // December 1994 gives -1.
    return (sys_days(year(y) / month(unsigned(m)) / day(unsigned(d))) - sys_days(year(1995) / January / 1)).count();
}

int local_today()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return reference_day(now.wYear, now.wMonth, now.wDay);
}

std::u16string dd_mm_yy(int dayNumber)
{
    // Goes from the day number back to a date with std::chrono rather than DateFromDayNumber, so
    // an error in that function cannot hide in the expected text.
    year_month_day ymd { sys_days(year(1995) / January / 1) + days(dayNumber) };
    char text[16];
    std::snprintf(text, sizeof text, "%02u-%02u-%02d", unsigned(ymd.day()), unsigned(ymd.month()),
                  int(ymd.year()) % 100);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

class TimeText : public LocaleTest {
protected:
    void SetUp() override
    {
        LocaleTest::SetUp();
        m_settings = std::make_unique<AppSettings>();
        m_strings = std::make_unique<LanguageStrings>();
        m_strings->Load(*m_settings); // no language file: the English texts
    }
    std::u16string label(int dayNumber) const
    {
        WCHAR text[32] = u"junk";
        // FormatDayLabel is not told what today is, so it finds that out itself. The same day
        // number can therefore give another label once local midnight has passed.
        FormatDayLabel(dayNumber, text, 32, m_strings->Get(lng_list_calls_today),
                       m_strings->Get(lng_list_calls_yesterday));
        return text;
    }

    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<LanguageStrings> m_strings;
};

} // namespace

TEST(DayNumber, FixedPoints)
{
    // 2000 is 5 * 365 days plus the leap day of 1996, which makes 1826. The two dates in 2008 sit
    // on either side of the end of a leap February, and the last case shows that the time of day
    // does not count.
    struct Case {
        SYSTEMTIME date;
        int day;
    } cases[] = {
        { date(1995, 1, 1), 0 },         { date(1995, 1, 2), 1 },     { date(1994, 12, 31), -1 },
        { date(2000, 1, 1), 1826 },      { date(2008, 2, 29), 4807 }, { date(2008, 3, 1), 4808 },
        { date(1995, 1, 1, 23, 59), 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DayNumber(c.date), c.day) << c.date.wYear << "-" << c.date.wMonth << "-" << c.date.wDay;
        SYSTEMTIME back = DateFromDayNumber(c.day);
        EXPECT_EQ(back.wYear, c.date.wYear);
        EXPECT_EQ(back.wMonth, c.date.wMonth);
        EXPECT_EQ(back.wDay, c.date.wDay);
        // The OR is zero only if each field is zero. This includes the day of the week, which is
        // not filled in: 1 January 2000 was a Saturday, yet 0 is expected.
        EXPECT_EQ(back.wDayOfWeek | back.wHour | back.wMinute | back.wSecond | back.wMilliseconds, 0);
    }
}

TEST(DayNumber, AgreesWithTheCalendarAndRoundTripsEveryDay)
{
    // Every day from 1901 to 2099, across leap years and the century rule of 2000.
    for (sys_days d = sys_days(year(1901) / January / 1); d < sys_days(year(2100) / January / 1); d += days(1)) {
        year_month_day ymd(d);
        const int y = int(ymd.year()), m = int(unsigned(ymd.month())), dd = int(unsigned(ymd.day()));
        const int n = DayNumber(date(y, m, dd));
        // ASSERT stops at the first wrong day; with EXPECT one arithmetic slip could report tens
        // of thousands of failures.
        ASSERT_EQ(n, reference_day(y, m, dd)) << y << "-" << m << "-" << dd;
        SYSTEMTIME back = DateFromDayNumber(n);
        ASSERT_EQ(back.wYear * 10000 + back.wMonth * 100 + back.wDay, y * 10000 + m * 100 + dd) << n;
    }
}

TEST_F(TimeText, LocalDayAndClockTextFollowTheZone)
{
    // The zone can move the day either way. Kiritimati is 14 hours ahead, so 13:05 UTC on the 15th
    // is 03:05 on the 16th; New York in winter is 5 hours behind, so 03:30 UTC on the 15th is
    // 10:30 PM on the 14th. The locale decides between the 12-hour and 24-hour forms.
    struct Case {
        const char* zone;
        const char* locale;
        SYSTEMTIME utc;
        int local_day;
        std::u16string text;
    } cases[] = {
        { "Europe/Berlin", "en_US", date(2026, 7, 15, 13, 5), reference_day(2026, 7, 15), u"3:05 PM" },
        { "Pacific/Kiritimati", "de_DE", date(2026, 7, 15, 13, 5), reference_day(2026, 7, 16), u"03:05" },
        { "America/New_York", "en_US", date(2026, 1, 15, 3, 30), reference_day(2026, 1, 14), u"10:30 PM" },
        { "UTC", "de_DE", date(2008, 2, 29, 23, 59), reference_day(2008, 2, 29), u"23:59" },
    };
    for (const auto& c : cases) {
        use(c.zone, c.locale);
        WCHAR text[32] = u"junk";
        EXPECT_EQ(GetLocalDayAndTime(utc_of(c.utc), text, 32), c.local_day) << c.zone;
        EXPECT_EQ(std::u16string(text), c.text) << c.zone;
        // A null buffer of length 0 is a valid way to ask for the day alone; the label test below
        // relies on it.
        EXPECT_EQ(GetLocalDayAndTime(utc_of(c.utc), nullptr, 0), c.local_day) << c.zone << " without a buffer";
    }
}

TEST_F(TimeText, ClockTextIsCutToTheBuffer)
{
    use("Europe/Berlin", "en_US");
    WCHAR text[4] = u"jun";
    EXPECT_EQ(GetLocalDayAndTime(utc_of(date(2026, 7, 15, 13, 5)), text, 4), reference_day(2026, 7, 15));
    // Four units hold three characters and the terminator, so "3:05 PM" becomes "3:0". The
    // returned day is not affected by the cut.
    EXPECT_EQ(std::u16string(text), u"3:0");
}

TEST_F(TimeText, ZeroTimeHasNoClockTextAndDayZero)
{
    use("America/New_York", "en_US");
    WCHAR text[32] = u"junk";
    // A zero FILETIME is a special case. Taken as an instant it would be a day in 1600 or 1601
    // with a large negative number; instead it gives day 0 and an empty text, which the label then
    // shows as 1 January 1995.
    EXPECT_EQ(GetLocalDayAndTime(at(0), text, 32), 0);
    EXPECT_EQ(std::u16string(text), u"");
    EXPECT_EQ(label(0), u"01-01-95");
}

TEST_F(TimeText, DayLabelsAroundLocalMidnight)
{
    // Zones far from UTC on both sides, so that a label taken from the UTC date would be wrong.
    for (const char* zone : { "Pacific/Kiritimati", "Etc/GMT+12", "Europe/Berlin" }) {
        // The sign in Etc names is reversed: Etc/GMT+12 is 12 hours behind UTC, while Kiritimati
        // is 14 ahead.
        use(zone, "en_US");
        struct Case {
            // Negative means the future: -1 is tomorrow, which gets its date and no word.
            int days_back;
            int hour, minute;
            std::u16string expected; // empty: the date
        } cases[] = {
            { 0, 0, 1, u"Today" }, { 0, 23, 59, u"Today" }, { 1, 23, 59, u"Yesterday" }, { 1, 0, 0, u"Yesterday" },
            { 2, 23, 59, u"" },    { -1, 0, 1, u"" },       { 400, 12, 0, u"" },
        };
        // Midnight may pass while the cases run; then they run again for the new day.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int today = local_today();
            std::vector<std::u16string> labels;
            for (const auto& c : cases) {
                SYSTEMTIME day = DateFromDayNumber(today - c.days_back);
                day.wHour = WORD(c.hour);
                day.wMinute = WORD(c.minute);
                labels.push_back(label(GetLocalDayAndTime(utc_of_local(day), nullptr, 0)));
            }
            // The labels are collected first and judged only if the day is still the same, because
            // some of them may have been made against the old day and some against the new.
            if (local_today() != today)
                continue;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                const auto& c = cases[i];
                EXPECT_EQ(labels[i], c.expected.empty() ? dd_mm_yy(today - c.days_back) : c.expected)
                    << zone << ", " << c.days_back << " days back at " << c.hour << ":" << c.minute;
            }
            break;
        }
    }
}

TEST_F(TimeText, DayLabelOfAnOldDate)
{
    use("UTC", "de_DE");
    // The dashes and the day-month-year order stay the same under de_DE and en_US, so the label
    // does not follow the locale's date format.
    EXPECT_EQ(label(reference_day(2008, 4, 23)), u"23-04-08");
    EXPECT_EQ(label(reference_day(1999, 12, 31)), u"31-12-99");
}

TEST(Duration, Texts)
{
    const std::uint64_t start = 134285943000000000ull;
    struct Case {
        // The unit changes just after the round value: 60 s is still "60s" and 3600 s is still
        // "60m 0s". Hours do not roll over into days, so 90061 s is 25 * 3600 + 60 + 1, "25h 1m
        // 1s". Negative spans stay in seconds, and part seconds are dropped toward zero on both
        // sides.
        std::int64_t ticks; // end minus start
        std::u16string text;
    } cases[] = {
        { 0, u"0s" },
        { 60 * kSecond, u"60s" },
        { 61 * kSecond, u"1m 1s" },
        { 3599 * kSecond, u"59m 59s" },
        { 3600 * kSecond, u"60m 0s" },
        { 3601 * kSecond, u"1h 0m 1s" },
        { 90061 * kSecond, u"25h 1m 1s" },
        { -5 * std::int64_t(kSecond), u"-5s" },
        { -3700 * std::int64_t(kSecond), u"-3700s" },
        { kSecond - 1, u"0s" },
        { -std::int64_t(kSecond) + 1, u"0s" },
        { 61 * kSecond + kSecond - 1, u"1m 1s" },
    };
    for (const auto& c : cases) {
        WCHAR text[32] = u"junk";
        // For a negative span the cast wraps, and the unsigned addition wraps back, so the end
        // lands before the start as intended.
        FormatDuration(text, 32, at(start), at(start + std::uint64_t(c.ticks)));
        EXPECT_EQ(std::u16string(text), c.text) << c.ticks;
    }
}

TEST(Duration, CutToTheBuffer)
{
    WCHAR text[4] = u"jun";
    FormatDuration(text, 4, at(0), at(3601 * kSecond));
    // The full text would be "1h 0m 1s"; the cut falls after the space, which is kept.
    EXPECT_EQ(std::u16string(text), u"1h ");
}
