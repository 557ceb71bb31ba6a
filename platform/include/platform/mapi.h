// The messaging system: a logon, and the table of the device's message stores (SMS and the
// e-mail accounts), read row by row. The objects are plain classes released with Release().
#pragma once

#include <platform/win.h>

typedef LONG SCODE;

#define PT_LONG 0x0003
#define PT_ERROR 0x000A
#define PT_UNICODE 0x001F
#define PROP_TYPE(tag) ((ULONG)(tag)&0xFFFF)
#define PROP_ID(tag) ((ULONG)(tag) >> 16)
#define PROP_TAG(type, id) ((((ULONG)(id)) << 16) | ((ULONG)(type)))
#define CHANGE_PROP_TYPE(tag, type) (((ULONG)(tag)&0xFFFF0000) | (ULONG)(type))

#define PR_DISPLAY_NAME 0x3001001F

#define MAPI_E_CALL_FAILED E_FAIL
#define MAPI_E_INVALID_PARAMETER E_INVALIDARG
#define MAPI_E_NO_SUPPORT ((HRESULT)0x80040102)
#define MAPI_E_NOT_FOUND ((HRESULT)0x8004010F)
#define MAPI_E_LOGON_FAILED ((HRESULT)0x80040111)

union PV {
    LONG l;
    ULONG ul;
    LPWSTR lpszW;
    SCODE err;
};

struct SPropValue {
    ULONG ulPropTag; // PT_ERROR in the type when the row has no such property
    ULONG dwAlignPad;
    PV Value;
};
typedef SPropValue* LPSPropValue;

struct SRow {
    ULONG ulAdrEntryPad;
    ULONG cValues;
    LPSPropValue lpProps;
};

struct SRowSet {
    ULONG cRows;
    SRow aRow[1];
};
typedef SRowSet* LPSRowSet;

struct SPropTagArray {
    ULONG cValues;
    ULONG aulPropTag[1];
};
typedef SPropTagArray* LPSPropTagArray;

// A tag array of a fixed count: SizedSPropTagArray(1, columns) = { 1, { PR_DISPLAY_NAME } };
#define SizedSPropTagArray(count, name) \
    struct {                            \
        ULONG cValues;                  \
        ULONG aulPropTag[count];        \
    } name

class IMAPITable;

class IMAPISession {
public:
    HRESULT GetMsgStoresTable(ULONG flags, IMAPITable** table);
    HRESULT Logoff(ULONG_PTR uiParam, ULONG flags, ULONG reserved);
    ULONG AddRef();
    ULONG Release();

private:
    friend HRESULT MAPILogonEx(ULONG_PTR, LPWSTR, LPWSTR, ULONG, IMAPISession**);
    IMAPISession() = default;
    ULONG m_refs = 1;
    bool m_logged_on = true;
};
typedef IMAPISession* LPMAPISESSION;

class IMAPITable {
public:
    // The columns later rows hold, in this order.
    HRESULT SetColumns(LPSPropTagArray columns, ULONG flags);
    // Up to `rowCount` rows from the current one on; no rows at the end. Free with FreeProws.
    HRESULT QueryRows(LONG rowCount, ULONG flags, LPSRowSet* rows);
    ULONG AddRef();
    ULONG Release();

private:
    friend class IMAPISession;
    struct Data;
    explicit IMAPITable(Data* data);
    ~IMAPITable();
    Data* m_data;
    ULONG m_refs = 1;
};
typedef IMAPITable* LPMAPITABLE;

// Logs on with the default profile; MAPI_E_LOGON_FAILED when the device has no messaging.
HRESULT MAPILogonEx(ULONG_PTR uiParam, LPWSTR profileName, LPWSTR password, ULONG flags, IMAPISession** session);
void FreeProws(LPSRowSet rows);
ULONG MAPIFreeBuffer(LPVOID buffer);
