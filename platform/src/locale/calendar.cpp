// Calendar arithmetic: the day-count algorithm counts in 400-year eras of 146097 days, with the
// year starting in March so that the leap day falls at its end.
#include "locale/calendar.h"

namespace vq::locale {

// Dates, day counts and ticks are turned into one another by integer arithmetic alone, with no
// shared state. Both directions of the record conversion meet in the day count:
// ticks_from_systemtime checks a record and measures its days from 1601, while
// systemtime_from_ticks splits ticks into days and milliseconds and rebuilds the fields. The two
// civil functions are inverses, so a change to one needs the matching change in the other.
std::int64_t days_from_civil(int year, unsigned month, unsigned day)
{
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so the 399 makes negative years round down: y = -1 gives era
    // -1 and year_of_era 399.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t year_of_era = y - era * 400;
    std::int64_t month_from_march = month > 2 ? month - 3 : month + 9;
    // The first term is the number of days before the month, counted from March: April gives 155 /
    // 5 = 31, May 308 / 5 = 61.
    std::int64_t day_of_year = (153 * month_from_march + 2) / 5 + day - 1;
    std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

void civil_from_days(std::int64_t days, int& year, unsigned& month, unsigned& day)
{
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t day_of_era = days - era * 146097;
    // Leap days are taken out before dividing by 365; the last term keeps the era's final day,
    // 146096, in year 399 instead of 400.
    std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
    day = static_cast<unsigned>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
    month = static_cast<unsigned>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
    year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
}

unsigned days_in_month(int year, unsigned month)
{
    static constexpr unsigned k_days[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : k_days[month - 1];
}

unsigned weekday_from_days(std::int64_t days)
{
    // 1970-01-01 was a Thursday.
    std::int64_t w = (days + 4) % 7;
    // The remainder takes the sign of the dividend: day -5 gives -1, which becomes 6, a Saturday.
    return static_cast<unsigned>(w < 0 ? w + 7 : w);
}

std::uint64_t filetime_value(const FILETIME& ft)
{
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME make_filetime(std::uint64_t value)
{
    return FILETIME { static_cast<DWORD>(value), static_cast<DWORD>(value >> 32) };
}

std::optional<std::int64_t> ticks_from_systemtime(const SYSTEMTIME& st)
{
    // The month is tested before days_in_month uses it as a table index.
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > days_in_month(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
        st.wMilliseconds > 999)
        return std::nullopt;
    std::int64_t days = days_from_civil(st.wYear, st.wMonth, st.wDay) - days_from_civil(1601, 1, 1);
    std::int64_t ms = ((st.wHour * 60 + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
    return days * k_ticks_per_day + ms * 10'000;
}

SYSTEMTIME systemtime_from_ticks(std::int64_t ticks)
{
    std::int64_t days = ticks / k_ticks_per_day + days_from_civil(1601, 1, 1);
    // Ticks below a millisecond are dropped: 19'999 becomes 1.
    std::int64_t ms = (ticks % k_ticks_per_day) / 10'000;
    int year;
    unsigned month, day;
    civil_from_days(days, year, month, day);
    SYSTEMTIME st {};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wDayOfWeek = static_cast<WORD>(weekday_from_days(days));
    st.wHour = static_cast<WORD>(ms / 3'600'000);
    st.wMinute = static_cast<WORD>(ms / 60'000 % 60);
    st.wSecond = static_cast<WORD>(ms / 1000 % 60);
    st.wMilliseconds = static_cast<WORD>(ms % 1000);
    return st;
}

} // namespace vq::locale
