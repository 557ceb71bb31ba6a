// The SIM entry dialog (template 102): name and number of a new or an existing SIM phonebook entry,
// written to the card when confirmed.
#pragma once

#include <platform/win.h>

constexpr int SIM_ENTRY_TEXT_SIZE = 256; // UTF-16 units of the name and the number, with the terminator

// `position` 0 asks for a new entry, otherwise the entry at that SIM position is edited, starting
// from `name` and `number` (either may be null; cut to 255 characters). IDOK when the entry was
// written, 0 when cancelled, when the SIM operation failed or when `owner` is null.
INT_PTR ShowSimEntryDialog(HWND owner, DWORD position, LPCWSTR name, LPCWSTR number);
