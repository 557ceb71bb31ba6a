// vCard files handed to the program (a desktop file manager's "Open with", or a launch naming a
// file): the main window asks whether to import each, imports it and shows the contacts tab.
#pragma once

#include <platform/win.h>

#include <string>
#include <vector>

// The vCard files a command line names (items ending in ".vcf" or ".vcard", any case, that are
// no switch), each made absolute against the folder this process started in.
std::vector<std::u16string> VcardFilesOfCommandLine(LPCWSTR commandLine);

// Hands the command line's vCard files to the main window `form`, of this process or of the
// running copy: each crosses as WM_COPYDATA, is queued there and asked about in turn.
void OpenVcardFiles(HWND form, LPCWSTR commandLine);

// The main window's messages of the vCard import: WM_COPYDATA carrying a file, MSG_OPEN_VCARD,
// and the answers of its message boxes. True when `msg` was one of them (*result set).
bool HandleVcardOpenMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
