// The phone: placing a call, and telling whether two texts name the same telephone number.
#pragma once

#include <platform/win.h>

#define PMCF_DEFAULT 0x00000001
#define PMCF_PROMPTBEFORECALLING 0x00000002

// Seven fields; callers on the phone give cbSize 28 (all fields 32 bits wide). A field is read
// only when cbSize covers it, so any size from 16 (through the destination) is accepted.
struct PHONEMAKECALLINFO {
    DWORD cbSize;
    DWORD dwFlags;
    LPCWSTR pszDestAddress;
    LPCWSTR pszAppName;
    LPCWSTR pszCalledParty;
    LPCWSTR pszComment;
    DWORD dwReserved;
};

// 0 when the phone took the call, -1 for no record, a size too small, or no number.
LONG PhoneMakeCall(PHONEMAKECALLINFO* info);

// TRUE when the two texts dial the same number in the device's region (the country of the user's
// locale): "+49 170 5550101", "0170 5550101" and "0170-555 01 01" in Germany. A short code never
// matches a longer number; a text that is no number (a service code) matches only itself.
BOOL PhoneNumbersMatch(LPCWSTR first, LPCWSTR second);
