// The SIM entry dialog (template 102): name and number of a new or an existing SIM phonebook entry,
// written to the card when confirmed.
#pragma once

#include "simcard/SimPhonebook.h"

#include <platform/win.h>

constexpr int SIM_ENTRY_TEXT_SIZE = 256; // UTF-16 units of the name and the number, with the terminator

// `position` 0 asks for a new entry, otherwise the entry at that SIM position is edited, starting
// from `name` and `number` (either may be null; cut to 255 characters). The number edit takes
// what a phone number holds (digits, blanks, + * # p w). IDOK when the entry was written (then
// *report, when given, says how: a name cut to the card's length), 0 when cancelled or when
// `owner` is null. A write the card refuses is told over the dialog, which stays open.
INT_PTR ShowSimEntryDialog(HWND owner, DWORD position, LPCWSTR name, LPCWSTR number, SimWriteReport* report = nullptr);
