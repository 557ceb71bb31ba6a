// A damaged store the program reads: the user is told once per damaged file, in the platform's
// message box with the platform's words for it (the file and the way back), when the main
// window's queue reaches the notice. The lists keep their empty texts.
#pragma once

#include <platform/win.h>

// The window whose queue shows the notices: the main form, from its creation on.
void SetStoreNoticeWindow(HWND form);
// After a store call of this thread failed with `code` (an HRESULT or a Win32 error): when the
// code says the store is damaged and its words are new this run, their notice is queued.
void NoteStoreFailure(DWORD code);
// The main window's MSG_STORE_NOTICE: shows the notices queued. True when `msg` was it.
bool HandleStoreNoticeMessage(HWND form, UINT msg);
