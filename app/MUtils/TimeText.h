// Calendar arithmetic and the day, clock and duration texts of the call lists.
#pragma once

#include <platform/locale.h>

// Days since 1 January 1995 (day 0; earlier dates are negative); the time fields are ignored.
int DayNumber(const SYSTEMTIME& date);
// The date of a day number: year, month and day set, every other field 0.
SYSTEMTIME DateFromDayNumber(int dayNumber);
// The day number of the local date of `utc`; its local clock time without seconds, in the
// user's locale, goes into `buffer` of `size` units (when given), cut to fit. A zero time stamp,
// or one the clock cannot convert, gives 0 and an empty text.
int GetLocalDayAndTime(const FILETIME& utc, WCHAR* buffer, int size);
// `todayText` or `yesterdayText` (the language's words) or the date as dd-MM-yy, for a call on
// `callDay` as seen from the local clock's day.
void FormatDayLabel(int callDay, WCHAR* buffer, int size, LPCWSTR todayText, LPCWSTR yesterdayText);
// The time from `start` to `end` in whole seconds (truncated toward zero) as "Ss" up to a minute,
// "Mm Ss" up to an hour, "Hh Mm Ss" beyond; negative spans as "-Ss".
void FormatDuration(WCHAR* buffer, int size, const FILETIME& start, const FILETIME& end);
