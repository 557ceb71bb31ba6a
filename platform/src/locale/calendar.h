// Calendar arithmetic on the proleptic Gregorian calendar and file-time units.
#pragma once

#include <platform/locale.h>

#include <cstdint>
#include <optional>

namespace vq::locale {

constexpr std::int64_t k_ticks_per_second = 10'000'000;
constexpr std::int64_t k_ticks_per_day = 86'400 * k_ticks_per_second;
// File-time ticks from 1601-01-01 to 1970-01-01.
constexpr std::int64_t k_unix_epoch_ticks = 116'444'736'000'000'000;

// Days since 1970-01-01 of a date, and back.
std::int64_t days_from_civil(int year, unsigned month, unsigned day);
void civil_from_days(std::int64_t days, int& year, unsigned& month, unsigned& day);
unsigned days_in_month(int year, unsigned month);
// 0 = Sunday.
unsigned weekday_from_days(std::int64_t days);

std::uint64_t filetime_value(const FILETIME& ft);
FILETIME make_filetime(std::uint64_t value);

// A valid calendar record's ticks since 1601 (the day of week is not looked at).
std::optional<std::int64_t> ticks_from_systemtime(const SYSTEMTIME& st);
// Fills every field, the day of week included; ticks must be 0..INT64_MAX.
SYSTEMTIME systemtime_from_ticks(std::int64_t ticks);

} // namespace vq::locale
