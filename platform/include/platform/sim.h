// The SIM manager: a session on the SIM card, its capabilities, and the entries of its phonebook.
#pragma once

#include <platform/win.h>

struct HSIM__;
typedef HSIM__* HSIM;
typedef HSIM* LPHSIM;

typedef void (*SIMCALLBACK)(DWORD notifyCode, const void* data, DWORD dataSize, DWORD param);

#define MAX_LENGTH_ADDRESS 256
#define MAX_LENGTH_PHONEBOOKENTRYTEXT 256
#define SIM_NUMLOCKFACILITIES 10

// Phonebook storages and the index that asks for the first free location.
#define SIM_PBSTORAGE_EMERGENCY 0x00000001
#define SIM_PBSTORAGE_FIXEDDIALING 0x00000002
#define SIM_PBSTORAGE_LASTDIALING 0x00000004
#define SIM_PBSTORAGE_OWNNUMBERS 0x00000008
#define SIM_PBSTORAGE_SIM 0x00000010
#define SIM_PBINDEX_FIRSTAVAILABLE 0xFFFFFFFF

// Valid fields of an entry.
#define SIM_PARAM_PBE_ADDRESS 0x00000001
#define SIM_PARAM_PBE_ADDRESS_TYPE 0x00000002
#define SIM_PARAM_PBE_NUMPLAN 0x00000004
#define SIM_PARAM_PBE_TEXT 0x00000008
#define SIM_PARAM_PBE_ALL 0x0000000F

#define SIM_ADDRTYPE_UNKNOWN 0
#define SIM_ADDRTYPE_INTERNATIONAL 1
#define SIM_ADDRTYPE_NATIONAL 2
#define SIM_NUMPLAN_UNKNOWN 0
#define SIM_NUMPLAN_TELEPHONE 1

struct SIMPHONEBOOKENTRY {
    DWORD cbSize; // 1040
    DWORD dwParams;
    WCHAR lpszAddress[MAX_LENGTH_ADDRESS];
    DWORD dwAddressType;
    DWORD dwNumPlan;
    WCHAR lpszText[MAX_LENGTH_PHONEBOOKENTRYTEXT];
};
typedef SIMPHONEBOOKENTRY* LPSIMPHONEBOOKENTRY;

// Capability types and the fields they fill.
#define SIM_CAPSTYPE_PBENTRYLENGTH 0x00000001
#define SIM_CAPSTYPE_PBSTORELOCATIONS 0x00000002
#define SIM_CAPSTYPE_PBINDEXRANGE 0x00000008

#define SIM_PARAM_CAPS_PBSTORELOCATIONS 0x00000001
#define SIM_PARAM_CAPS_PBEMAXADDRESSLENGTH 0x00000002
#define SIM_PARAM_CAPS_PBEMAXTEXTLENGTH 0x00000004
#define SIM_PARAM_CAPS_PBEMINDEX 0x00000008
#define SIM_PARAM_CAPS_PBEMAXINDEX 0x00000010

struct SIMLOCKINGPWDLENGTH {
    DWORD dwFacility;
    DWORD dwPasswordLength;
};

struct SIMCAPS {
    DWORD cbSize; // 124
    DWORD dwParams;
    DWORD dwPBStorages;
    DWORD dwMinPBIndex;
    DWORD dwMaxPBIndex;
    DWORD dwMaxPBEAddressLength; // characters
    DWORD dwMaxPBETextLength;    // characters
    DWORD dwLockFacilities;
    DWORD dwReadMsgStorages;
    DWORD dwWriteMsgStorages;
    DWORD dwNumLockingPwdLengths;
    SIMLOCKINGPWDLENGTH rgLockingPwdLengths[SIM_NUMLOCKFACILITIES];
};
typedef SIMCAPS* LPSIMCAPS;

// Failures
#define SIM_E_MEMORYFULL ((HRESULT)0x88000040)
#define SIM_E_INVALIDINDEX ((HRESULT)0x88000041)
#define SIM_E_NOTFOUND ((HRESULT)0x88000042)
#define SIM_E_NOSIM ((HRESULT)0x88000064)
#define SIM_E_BADPARAM ((HRESULT)0x88000068)
#define SIM_E_SIMBUSY ((HRESULT)0x88000002)
#define SIM_E_SIMFAILURE ((HRESULT)0x88000001)

// Without a card every call fails with SIM_E_NOSIM.
HRESULT SimInitialize(DWORD flags, SIMCALLBACK callback, DWORD param, LPHSIM sim);
HRESULT SimDeinitialize(HSIM sim);
HRESULT SimGetDevCaps(HSIM sim, DWORD capsType, LPSIMCAPS caps);
// SIM_E_NOTFOUND for an empty location, SIM_E_INVALIDINDEX outside the card's range.
HRESULT SimReadPhonebookEntry(HSIM sim, DWORD storage, DWORD index, LPSIMPHONEBOOKENTRY entry);
// SIM_E_MEMORYFULL when asked for the first free location of a full card; SIM_E_BADPARAM for a
// name or number longer than the card keeps (nothing is written then).
HRESULT SimWritePhonebookEntry(HSIM sim, DWORD storage, DWORD index, LPSIMPHONEBOOKENTRY entry);
HRESULT SimDeletePhonebookEntry(HSIM sim, DWORD storage, DWORD index);

static_assert(sizeof(SIMPHONEBOOKENTRY) == 1040 && offsetof(SIMPHONEBOOKENTRY, dwAddressType) == 520 &&
              offsetof(SIMPHONEBOOKENTRY, lpszText) == 528);
static_assert(sizeof(SIMCAPS) == 124 && offsetof(SIMCAPS, dwMinPBIndex) == 12 &&
              offsetof(SIMCAPS, dwMaxPBETextLength) == 24);
