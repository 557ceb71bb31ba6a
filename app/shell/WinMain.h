// The program's entry: single instance, the busy cursor, the main window and the first loads.
#pragma once

#include "common/App.h"

#include <platform/win.h>

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);

// Creates, sizes and shows the main window and starts the first loads; null when creation failed.
HWND CreateMainForm(LPCWSTR commandLine, int showCommand);
// Logs the main window on to the contact store, so that changes made by other programs reload it.
void FollowContactStore();
// The first loads of every list, the contact lists' whole before the first paint.
void StartInitialLoads(HWND mainForm);

// The tab a command line asks for: the first tab, in the tabs' order, whose switch ("-sim")
// occurs anywhere in it, case-sensitive; TAB_CONTACTS for an empty line; -1 when it names none.
int TabFromCommandLine(LPCWSTR commandLine);
