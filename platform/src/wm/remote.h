// Windows of this user's other Velquin processes, reached through per-process endpoints (Unix
// sockets in a private folder under XDG_RUNTIME_DIR). FindWindowW falls back to find_window when
// no local window matches; a proxy handle it returns works with SendMessageW (WM_COPYDATA too), PostMessageW,
// SetForegroundWindow and IsWindow. Proxy handles have bit 1 set; local window handles never do.
#pragma once

#include <platform/win.h>

namespace vq::wm::remote {

// Opens this process's endpoint and its listening thread; false when none can be made (the
// process then simply cannot be found by others).
bool start();
void stop();

inline bool is_proxy(HWND hwnd) { return (reinterpret_cast<UINT_PTR>(hwnd) & 2) != 0; }

HWND find_window(LPCWSTR className, LPCWSTR windowName);
bool is_alive(HWND proxy);
LRESULT send(HWND proxy, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL post(HWND proxy, UINT msg, WPARAM wParam, LPARAM lParam);
// `flags` carries the low bit of the caller's handle (bring the owned windows forward too).
BOOL set_foreground(HWND proxy, UINT_PTR flags);
// WM_COPYDATA: its bytes are copied to the other process.
LRESULT send_copy_data(HWND proxy, const COPYDATASTRUCT* data);

} // namespace vq::wm::remote

namespace vq::wm {

// What the endpoint asks of this process's window system, on the UI thread.
HWND find_local_top_level(LPCWSTR className, LPCWSTR windowName);
// Runs queued UI-thread tasks now; a UI thread that waits for another process calls this
// while it waits, so two processes sending to each other never deadlock.
void run_pending_ui_tasks();

} // namespace vq::wm
