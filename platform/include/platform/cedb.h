// Database volumes: files of the device holding databases of records, each record a set of typed
// properties. The phone keeps its call log as database "clog.db" in volume "pim.vol".
#pragma once

#include <platform/locale.h>
#include <platform/win.h>

typedef std::uint16_t USHORT;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;

typedef DWORD CEOID;
typedef CEOID* PCEOID;
typedef DWORD CEPROPID;
typedef CEPROPID* PCEPROPID;

// A mounted volume; CREATE_INVALIDGUID makes the zeroed value a caller starts from.
struct CEGUID {
    DWORD Data1;
    DWORD Data2;
    DWORD Data3;
    DWORD Data4;
};
typedef CEGUID* PCEGUID;
#define CREATE_INVALIDGUID(guid) (*(guid) = CEGUID { 0, 0, 0, 0 })

// Property identifiers: number << 16 | value type.
#define CEVT_I2 2
#define CEVT_I4 3
#define CEVT_R8 5
#define CEVT_BOOL 11
#define CEVT_UI2 18
#define CEVT_UI4 19
#define CEVT_LPWSTR 31
#define CEVT_FILETIME 64
#define CEVT_BLOB 65
#define TypeFromPropID(propid) LOWORD(propid)
#define MAKEPROPID(number, type) ((CEPROPID)(((DWORD)(number) << 16) | (WORD)(type)))

struct CEBLOB {
    DWORD dwCount;
    LPBYTE lpb;
};

union CEVALUNION {
    short iVal;
    USHORT uiVal;
    LONG lVal;
    ULONG ulVal;
    FILETIME filetime;
    LPWSTR lpwstr;
    CEBLOB blob;
    BOOL boolVal;
    double dblVal;
};

// wFlags
#define CEDB_PROPNOTFOUND 0x0100
#define CEDB_PROPDELETE 0x0200

struct CEPROPVAL {
    CEPROPID propid;
    WORD wLenData;
    WORD wFlags;
    CEVALUNION val;
};
typedef CEPROPVAL* PCEPROPVAL;

// Sort orders
#define CEDB_SORT_DESCENDING 0x00000001
#define CEDB_SORT_CASEINSENSITIVE 0x00000002
#define CEDB_SORT_UNKNOWNFIRST 0x00000004
#define CEDB_MAXSORTPROP 3
#define SORTORDERSPECEX_VERSION 2

struct SORTORDERSPECEX {
    WORD wVersion;
    WORD wNumProps;
    WORD wKeyFlags;
    WORD wReserved;
    CEPROPID rgPropID[CEDB_MAXSORTPROP];
    DWORD rgdwFlags[CEDB_MAXSORTPROP];
};

struct CEVOLUMEOPTIONS {
    WORD wVersion;
    DWORD cbBufferSize;
    DWORD dwFlags;
};

struct CENOTIFYREQUEST {
    DWORD dwSize;
    HWND hwnd;
    DWORD dwFlags;
    HANDLE hHeap;
    DWORD dwParam;
};

// Open flags
#define CEDB_AUTOINCREMENT 0x00000001
// Read flags
#define CEDB_ALLOWREALLOC 0x00000001
// Seek types
#define CEDB_SEEK_CEOID 0x00000001
#define CEDB_SEEK_VALUEFIRSTEQUAL 0x00000004
#define CEDB_SEEK_VALUEGREATER 0x00000008
#define CEDB_SEEK_BEGINNING 0x00000010

#define ERROR_NO_MORE_ITEMS 259L

// A volume file in the device (a name alone is in the device root). `flags`: OPEN_EXISTING,
// OPEN_ALWAYS or CREATE_NEW.
BOOL CeMountDBVolEx(PCEGUID guid, LPWSTR volume, CEVOLUMEOPTIONS* options, DWORD flags);
BOOL CeUnmountDBVol(PCEGUID guid);
// A session of a mounted volume (ERROR_NOT_FOUND for a volume not mounted); close it with
// CloseHandle. INVALID_HANDLE_VALUE on failure.
HANDLE CeCreateSession(PCEGUID guid);
// Transaction isolation levels: every level is kept as serializable, the strongest.
typedef DWORD CEDBISOLATIONLEVEL;
#define CEDB_ISOLEVEL_DEFAULT 1
#define CEDB_ISOLEVEL_READCOMMITTED 2
#define CEDB_ISOLEVEL_REPEATABLEREAD 3
#define CEDB_ISOLEVEL_SERIALIZABLE 4
// Begins the session's transaction (ERROR_ALREADY_EXISTS when it has one): until it ends, every
// change this thread makes to the volume, through any handle, is part of it, seen by no other
// process, and other threads of this process wait to use the volume. Another process's writer
// waits for the end as for any writer.
BOOL CeBeginTransaction(HANDLE session, CEDBISOLATIONLEVEL level);
// Commits the transaction's changes (`commit` TRUE), all of them or, when the commit fails, none;
// or rolls them back. FALSE without a transaction (ERROR_INVALID_PARAMETER) or when the commit failed.
BOOL CeEndTransaction(HANDLE session, BOOL commit);

// Opens the database `name` (or, when *oid is not 0, the one of that object identifier), with no
// session or in one of the volume's sessions. A sort order must be one the database was created
// with (an order of two or three properties with the same flags); null reads in record order.
// INVALID_HANDLE_VALUE on failure.
HANDLE CeOpenDatabaseInSession(HANDLE session, PCEGUID guid, PCEOID oid, LPWSTR name, SORTORDERSPECEX* sort,
                               DWORD flags, CENOTIFYREQUEST* request);
// Reads the current record's properties (all when `propIds` is null, their count in *count) into
// *buffer of *size bytes; CEDB_ALLOWREALLOC lets it allocate or grow the buffer with LocalAlloc /
// LocalReAlloc. Returns the record's oid, 0 at the end (ERROR_NO_MORE_ITEMS) or on failure.
CEOID CeReadRecordPropsEx(HANDLE database, DWORD flags, LPWORD count, CEPROPID* propIds, LPBYTE* buffer, LPDWORD size,
                          HANDLE heap);
// Makes the found record current; its oid, or 0 when nothing was found. CEDB_SEEK_CEOID takes the
// oid as `value`, CEDB_SEEK_BEGINNING nothing. In a handle sorted by two or three properties,
// the seeks by value take `value` as the address of `valueCount` CEPROPVAL, the sort order's first
// properties in turn: CEDB_SEEK_VALUEFIRSTEQUAL finds the first record, in the handle's order,
// whose properties equal them; CEDB_SEEK_VALUEGREATER the first record after all of those (records
// without a property, read after those with it, come after every value).
CEOID CeSeekDatabaseEx(HANDLE database, DWORD seekType, DWORD_PTR value, WORD valueCount, LPDWORD index);
BOOL CeDeleteRecord(HANDLE database, CEOID record);
// `record` 0 makes a new record; otherwise the given properties are set (CEDB_PROPDELETE removes
// one). Returns the record's oid, 0 on failure.
CEOID CeWriteRecordProps(HANDLE database, CEOID record, WORD count, CEPROPVAL* values);
