// Locale services: text comparison, the clock and calendar records, time and date texts, and the
// conversion between the device's 8-bit code pages and UTF-16.
#pragma once

#include <platform/win.h>

typedef DWORD LCID;
typedef std::uint64_t ULONGLONG;
typedef double DATE;

#define LOCALE_USER_DEFAULT ((LCID)0x0400)
#define LOCALE_SYSTEM_DEFAULT ((LCID)0x0800)

// ---------------------------------------------------------------------------------------------
// Time records

// FILETIME (win.h): 100-nanosecond intervals since 1 January 1601, as two 32-bit halves.

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     // 1..12
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;       // 1..31
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTimeAsFileTime(FILETIME* time);
// Local time follows the host's time zone (TZ), with the offset in force at the instant converted.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);
BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out);
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out);
// An automation date: days since 30 December 1899, the fraction the time of day.
INT VariantTimeToSystemTime(DATE vtime, SYSTEMTIME* out);

// ---------------------------------------------------------------------------------------------
// Comparison, in the user's locale

#define NORM_IGNORECASE 0x00000001
#define NORM_IGNORENONSPACE 0x00000002
#define NORM_IGNORESYMBOLS 0x00000004

#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

// Lengths of -1 mean zero-terminated. Returns a CSTR_ value, 0 on failure.
int CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int lengthA, LPCWSTR b, int lengthB);
// Negative, zero or positive as `a` sorts before, with or after `b`; zero only for equal texts.
int lstrcmpW(LPCWSTR a, LPCWSTR b);
// The same, with case ignored.
int lstrcmpiW(LPCWSTR a, LPCWSTR b);

// The character after the one `text` points at: past both halves of a surrogate pair and past
// the accents written after it as marks of their own. At the terminator, the terminator; null
// for null.
LPWSTR CharNextW(LPCWSTR text);

// ---------------------------------------------------------------------------------------------
// Time and date texts

#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002

// `time` null = now; `format` null = the locale's own; a picture uses h hh H HH m mm s ss t tt
// (time) or d dd ddd dddd M MM MMM MMMM y yy yyyy (date) and 'quoted' text. Returns the
// characters written with the terminator; with `size` 0 the characters needed; 0 on failure
// (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER).
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size);
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR buffer, int size);

// ---------------------------------------------------------------------------------------------
// Code pages

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008

// Converts up to `length` bytes (-1: to the terminator), stopping after the first zero byte,
// which is converted too. Returns the UTF-16 units written, with `size` 0 the units needed; 0 on
// failure (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER, ERROR_NO_UNICODE_TRANSLATION).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR buffer, int size);
// The reverse; characters the code page lacks become `defaultChar` (or "?") and set `*usedDefault`.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR buffer, int size,
                        LPCSTR defaultChar, BOOL* usedDefault);

#define ERROR_NO_UNICODE_TRANSLATION 1113L

UINT GetACP();
LCID GetUserDefaultLCID();

// ---------------------------------------------------------------------------------------------
// Locale information

typedef DWORD LCTYPE;

#define LOCALE_SNATIVELANGNAME 0x00000004 // the language's name in itself ("Deutsch", "français")
#define LOCALE_SENGLANGUAGE 0x00001001    // the language's name in English ("German")

// Returns the characters written with the terminator; with `size` 0 the characters needed; 0 on
// failure (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER for an unknown locale or type).
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR buffer, int size);
