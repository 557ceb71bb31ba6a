// The calls tab's list: the call history, newest first, under the filter of the last reload; it
// deletes calls and opens the caller's contact card on request.
#pragma once

#include "touchlist/ListAccess.h"

extern ListControl g_listCalls;

// The records of every call of the log that passes `filter`, listed or not: what Delete All
// deletes. None when the log cannot be read.
RecordSet CallRecordsOfFilter(int filter);

// ListCallsCtrl::Register, Create, GetCount, GetCheckedCount, GetSelectionMode, GetSelectedItem, GetItem.
struct ListCallsCtrl : ListFunctions<g_listCalls, ListControlProc<g_listCalls>> {};
