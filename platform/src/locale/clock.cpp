// The clock and the conversions between file times, calendar records, local time and automation
// dates. Local time is the host's time zone: TZ, read afresh on every conversion, else the
// system's zone file, looked at again at most once a second.
#include "locale/calendar.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>

using namespace vq::locale;

namespace {

constexpr std::int64_t k_max_ticks = std::numeric_limits<std::int64_t>::max();

std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Brings the C library's zone up to date. With TZ set, tzset() only compares its text; without
// it, tzset() looks at the zone file again on every call, which a list of call rows paid dozens of
// times a screen: then the file is looked at again once a second.
void refresh_zone()
{
    static std::mutex lock;
    static bool zone_read = false, had_tz = false;
    static std::chrono::steady_clock::time_point read_at;
    const bool has_tz = std::getenv("TZ") != nullptr;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard guard(lock);
    if (has_tz || had_tz || !zone_read || now - read_at >= std::chrono::seconds(1)) {
        tzset();
        zone_read = true;
        read_at = now;
    }
    had_tz = has_tz;
}

// Seconds east of UTC of the host zone at a UTC instant (seconds since 1970).
bool utc_offset_at(std::int64_t unix_seconds, long& offset)
{
    time_t t = static_cast<time_t>(unix_seconds);
    tm local {};
    refresh_zone();
    if (!localtime_r(&t, &local))
        return false;
    offset = local.tm_gmtoff;
    return true;
}

bool store_ticks(std::int64_t ticks, FILETIME* out)
{
    if (ticks < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    *out = make_filetime(static_cast<std::uint64_t>(ticks));
    return true;
}

// The ticks of `ft`, when it and the output are given and it is in range.
bool ticks_of(const FILETIME* ft, const void* out, std::int64_t& ticks)
{
    std::uint64_t v = ft ? filetime_value(*ft) : 0;
    if (!ft || !out || v > static_cast<std::uint64_t>(k_max_ticks)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    ticks = static_cast<std::int64_t>(v);
    return true;
}

} // namespace

void GetSystemTimeAsFileTime(FILETIME* out)
{
    if (!out)
        return;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::int64_t ticks = k_unix_epoch_ticks + now.tv_sec * k_ticks_per_second + now.tv_nsec / 100;
    *out = make_filetime(static_cast<std::uint64_t>(ticks));
}

void GetSystemTime(SYSTEMTIME* out)
{
    if (!out)
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    FileTimeToSystemTime(&now, out);
}

void GetLocalTime(SYSTEMTIME* out)
{
    if (!out)
        return;
    FILETIME now, local;
    GetSystemTimeAsFileTime(&now);
    if (FileTimeToLocalFileTime(&now, &local))
        FileTimeToSystemTime(&local, out);
    else
        FileTimeToSystemTime(&now, out);
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local)
{
    std::int64_t ticks;
    if (!ticks_of(utc, local, ticks))
        return FALSE;
    long offset = 0;
    if (!utc_offset_at(floor_div(ticks - k_unix_epoch_ticks, k_ticks_per_second), offset)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::int64_t shift = offset * k_ticks_per_second;
    if (shift > 0 && ticks > k_max_ticks - shift) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return store_ticks(ticks + shift, local) ? TRUE : FALSE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc)
{
    std::int64_t ticks;
    if (!ticks_of(local, utc, ticks))
        return FALSE;
    // mktime finds the offset that makes these wall-clock fields local time (isdst = -1 lets it
    // decide around the change-over).
    std::int64_t local_seconds = floor_div(ticks - k_unix_epoch_ticks, k_ticks_per_second);
    std::int64_t days = floor_div(local_seconds, 86'400);
    std::int64_t second_of_day = local_seconds - days * 86'400;
    int year;
    unsigned month, day;
    civil_from_days(days, year, month, day);
    tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = static_cast<int>(month) - 1;
    fields.tm_mday = static_cast<int>(day);
    fields.tm_hour = static_cast<int>(second_of_day / 3600);
    fields.tm_min = static_cast<int>(second_of_day / 60 % 60);
    fields.tm_sec = static_cast<int>(second_of_day % 60);
    fields.tm_isdst = -1;
    tzset();
    time_t utc_seconds = mktime(&fields);
    if (utc_seconds == static_cast<time_t>(-1) && fields.tm_year != 69) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::int64_t offset = local_seconds - static_cast<std::int64_t>(utc_seconds);
    return store_ticks(ticks - offset * k_ticks_per_second, utc) ? TRUE : FALSE;
}

BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out)
{
    std::int64_t ticks;
    if (!ticks_of(time, out, ticks))
        return FALSE;
    *out = systemtime_from_ticks(ticks);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out)
{
    if (!time || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto ticks = ticks_from_systemtime(*time);
    if (!ticks) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *out = make_filetime(static_cast<std::uint64_t>(*ticks));
    return TRUE;
}

INT VariantTimeToSystemTime(DATE vtime, SYSTEMTIME* out)
{
    // Years 100 to 9999, as automation dates allow.
    constexpr double k_first = -657434.0;
    constexpr double k_last = 2958466.0;
    if (!out || !std::isfinite(vtime) || vtime < k_first || vtime >= k_last)
        return FALSE;
    // The whole part counts days from 1899-12-30; the fraction is the time of day even below
    // zero (-1.25 is 29 December 1899, 06:00). Times round to the nearest second.
    double whole = std::trunc(vtime);
    auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(vtime - whole) * 86'400.0));
    std::int64_t days = static_cast<std::int64_t>(whole) + days_from_civil(1899, 12, 30) + seconds / 86'400;
    seconds %= 86'400;
    int year;
    unsigned month, day;
    civil_from_days(days, year, month, day);
    if (year > 9999)
        return FALSE;
    SYSTEMTIME st {};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wDayOfWeek = static_cast<WORD>(weekday_from_days(days));
    st.wHour = static_cast<WORD>(seconds / 3600);
    st.wMinute = static_cast<WORD>(seconds / 60 % 60);
    st.wSecond = static_cast<WORD>(seconds % 60);
    *out = st;
    return TRUE;
}
