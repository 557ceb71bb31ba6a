// The phone: placing a call.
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
