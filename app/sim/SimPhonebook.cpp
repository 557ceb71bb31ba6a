// The SIM phonebook entry operations over the SIM manager.
#include "sim/SimPhonebook.h"

#include <algorithm>

namespace {

// Copies at most limit - 1 characters (the limit counts the terminator) and terminates.
template <std::size_t N>
void copy_limited(WCHAR (&field)[N], LPCWSTR text, DWORD limit)
{
    if (!text || limit == 0)
        return;
    std::size_t keep = std::min<std::size_t>(limit - 1, N - 1);
    std::size_t i = 0;
    for (; i < keep && text[i]; ++i)
        field[i] = text[i];
    field[i] = 0;
}

HRESULT write_entry(DWORD location, LPCWSTR name, LPCWSTR number)
{
    SIMPHONEBOOKENTRY entry {};
    entry.cbSize = sizeof(SIMPHONEBOOKENTRY);
    entry.dwParams = SIM_PARAM_PBE_ALL;
    entry.dwAddressType = SIM_ADDRTYPE_NATIONAL;
    entry.dwNumPlan = SIM_NUMPLAN_TELEPHONE;
    SIMCAPS caps {};
    caps.cbSize = sizeof(SIMCAPS);

    HSIM sim = nullptr;
    if (FAILED(SimInitialize(0, nullptr, 0, &sim))) {
        SimDeinitialize(nullptr);
        return E_FAIL;
    }
    if (FAILED(SimGetDevCaps(sim, SIM_CAPSTYPE_PBENTRYLENGTH, &caps))) {
        SimDeinitialize(sim);
        return E_FAIL;
    }
    copy_limited(entry.lpszText, name, caps.dwMaxPBETextLength);
    copy_limited(entry.lpszAddress, number, caps.dwMaxPBEAddressLength);
    HRESULT hr = SimWritePhonebookEntry(sim, SIM_PBSTORAGE_SIM, location, &entry);
    SimDeinitialize(sim);
    return SUCCEEDED(hr) ? S_OK : E_FAIL;
}

} // namespace

HRESULT AddSimEntry(LPCWSTR name, LPCWSTR number)
{
    return write_entry(SIM_PBINDEX_FIRSTAVAILABLE, name, number);
}

HRESULT WriteSimEntry(DWORD location, LPCWSTR name, LPCWSTR number)
{
    return write_entry(location, name, number);
}

HRESULT DeleteSimEntry(DWORD location)
{
    HSIM sim = nullptr;
    HRESULT hr = SimInitialize(0, nullptr, 0, &sim);
    if (SUCCEEDED(hr))
        hr = SimDeletePhonebookEntry(sim, SIM_PBSTORAGE_SIM, location);
    else
        sim = nullptr;
    SimDeinitialize(sim);
    return SUCCEEDED(hr) ? S_OK : E_FAIL;
}
