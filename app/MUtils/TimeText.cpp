// Day numbers by the integer Julian-day formulas (every division truncating toward zero, as C++
// divides), and the texts built from them.
#include "MUtils/TimeText.h"

#include "MUtils/Text.h"

#include <cstdint>
#include <string>

namespace {

// The Julian day number of 1 January 1995 plus the formula's own offset.
constexpr int kDayZero = 2481794;
// Added to a day number to undo that shift for the inverse formula.
constexpr int kInverseShift = 2518288;
constexpr int kTextMax = 31; // the list rows' date, time and duration fields

std::uint64_t ticks(const FILETIME& ft) { return (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

void write(WCHAR* buffer, int size, LPCWSTR text)
{
    if (buffer && size > 0)
        CopyText(buffer, static_cast<std::size_t>(size), text);
}

// Decimal numbers, each followed by its unit, as one text.
void write_numbers(WCHAR* buffer, int size, std::initializer_list<std::pair<std::int64_t, char>> parts)
{
    std::u16string text;
    for (auto [value, unit] : parts) {
        if (!text.empty())
            text += u' ';
        for (char c : std::to_string(value))
            text += char16_t(c);
        text += char16_t(unit);
    }
    write(buffer, size, text.c_str());
}

int today()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return DayNumber(now);
}

} // namespace

int DayNumber(const SYSTEMTIME& date)
{
    const int y = date.wYear, m = date.wMonth, d = date.wDay;
    const int a = (m - 14) / 12;
    return (1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 - (3 * ((y + 4900 + a) / 100)) / 4 + d -
           kDayZero;
}

SYSTEMTIME DateFromDayNumber(int dayNumber)
{
    std::int64_t l = std::int64_t(dayNumber) + kInverseShift;
    const std::int64_t p = (4 * l) / 146097;
    l = l - (146097 * p + 3) / 4;
    const std::int64_t i = (4000 * (l + 1)) / 1461001;
    l = l - (1461 * i) / 4 + 31;
    const std::int64_t k = (80 * l) / 2447;
    const std::int64_t d = l - (2447 * k) / 80;
    l = k / 11;
    SYSTEMTIME date {};
    date.wYear = static_cast<WORD>(100 * (p - 49) + i + l);
    date.wMonth = static_cast<WORD>(k + 2 - 12 * l);
    date.wDay = static_cast<WORD>(d);
    return date;
}

int GetLocalDayAndTime(const FILETIME& utc, WCHAR* buffer, int size)
{
    write(buffer, size, u"");
    FILETIME local;
    SYSTEMTIME time;
    if (ticks(utc) == 0 || !FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time))
        return 0;
    WCHAR text[kTextMax + 1];
    if (buffer && GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, text, kTextMax + 1) > 0)
        write(buffer, size, text);
    return DayNumber(time);
}

void FormatDayLabel(int callDay, WCHAR* buffer, int size, LPCWSTR todayText, LPCWSTR yesterdayText)
{
    const int now = today();
    if (callDay == now)
        return write(buffer, size, todayText);
    if (std::int64_t(now) - callDay == 1)
        return write(buffer, size, yesterdayText);
    SYSTEMTIME date = DateFromDayNumber(callDay);
    WCHAR text[kTextMax + 1];
    if (GetDateFormatW(LOCALE_USER_DEFAULT, 0, &date, u"dd-MM-yy", text, kTextMax + 1) > 0)
        write(buffer, size, text);
    else
        write(buffer, size, u"");
}

void FormatDuration(WCHAR* buffer, int size, const FILETIME& start, const FILETIME& end)
{
    // The unsigned difference read as signed: negative when the end is before the start.
    const std::int64_t s = static_cast<std::int64_t>(ticks(end) - ticks(start)) / 10000000;
    if (s > 3600) {
        const std::int64_t h = s / 3600, r = s - 3600 * h, mi = r / 60;
        write_numbers(buffer, size, { { h, 'h' }, { mi, 'm' }, { r - 60 * mi, 's' } });
    } else if (s <= 60) {
        write_numbers(buffer, size, { { s, 's' } });
    } else {
        const std::int64_t mi = s / 60;
        write_numbers(buffer, size, { { mi, 'm' }, { s - 60 * mi, 's' } });
    }
}
