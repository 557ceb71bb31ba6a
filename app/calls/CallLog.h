// Reading the newest calls of the phone's call log and deleting call records.
#pragma once

#include <platform/cedb.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

enum class CallKind { Other, Missed, Outgoing, Incoming };

// Calls filter index, as the filter control and the calls lists number it.
enum CallFilter { CALLS_ALL = 0, CALLS_MISSED = 1, CALLS_OUTGOING = 2, CALLS_INCOMING = 3 };

// One record of the log. The texts (null when absent) live in a buffer the next read reuses.
struct CallLogEntry {
    CEOID oid = 0;
    FILETIME startTime {};
    FILETIME endTime {};
    std::uint16_t typeCode = 0;
    LPCWSTR number = nullptr;
    LPCWSTR name = nullptr;
    LPCWSTR notePath = nullptr;
};

CallKind CallKindFromCode(std::uint16_t typeCode);
// True for filter 0, for Other calls under every filter, and for the kind the filter names.
bool CallPassesFilter(CallKind kind, int filter);

// Visits up to 300 records, newest start first; false when the log could not be opened.
bool ReadCallLog(const std::function<void(const CallLogEntry&)>& visit);
// Visits the 300 newest calls that pass `filter` (of the log, not of its 300 newest), newest
// start first; false when the log could not be opened.
bool ReadCallsOfFilter(int filter, const std::function<void(const CallLogEntry&)>& visit);
// The record ids of every call that passes `filter`, appended to `oids`; false when the log could
// not be opened.
bool ReadCallIdsOfFilter(int filter, std::vector<CEOID>& oids);
// S_OK when found and deleted; E_FAIL for oid 0, no log, no such record, or a failed delete.
HRESULT DeleteCallRecord(CEOID oid);
// Deletes every record found in one transaction, skipping missing ones (counted in *missing when
// given): all of them, or, when a delete or the commit fails, none (E_FAIL). E_FAIL also for an
// empty set or no log.
HRESULT DeleteCallRecords(std::span<const CEOID> oids, int* missing = nullptr);
