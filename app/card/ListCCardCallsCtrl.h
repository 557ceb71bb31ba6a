// The card's calls page: the calls of the call log stored under the card's contact name,
// newest first, with their day, time, number and duration.
#pragma once

#include "touchlist/ListAccess.h"

extern ListControl g_listCCardCalls;

// ListCCardCallsCtrl::Register, Create, GetCount, GetSelectedItem, GetItem ...
struct ListCCardCallsCtrl : ListFunctions<g_listCCardCalls, ListControlProc<g_listCCardCalls>> {};
