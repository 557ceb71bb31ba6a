// The phone's missed-call counter.
#include "MUtils/MissedCalls.h"

#include <platform/shell.h>

// Reads the counter before writing and hands a failed read straight back, so a value that is not
// there is reported and not created.
HRESULT ClearMissedCallCount()
{
    static constexpr WCHAR key[] = u"System\\State\\Phone";
    static constexpr WCHAR value[] = u"Missed Call Count";
    DWORD count = 0;
    if (HRESULT hr = RegistryGetDWORD(HKEY_CURRENT_USER, key, value, &count); FAILED(hr))
        return hr;
    return count ? RegistrySetDWORD(HKEY_CURRENT_USER, key, value, 0) : S_OK;
}
