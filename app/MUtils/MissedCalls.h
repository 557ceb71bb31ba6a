// The phone's missed-call counter.
#pragma once

#include <platform/win.h>

// Resets "Missed Call Count" under HKEY_CURRENT_USER\System\State\Phone to 0, writing only when
// it is not 0 already; the read's failure, or the write's result.
HRESULT ClearMissedCallCount();
