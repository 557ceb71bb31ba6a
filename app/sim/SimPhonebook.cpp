// The SIM phonebook entry operations over the SIM manager.
#include "sim/SimPhonebook.h"

#include <algorithm>

namespace {

// Copies at most limit - 1 characters (the limit counts the terminator) and terminates.
template <std::size_t N>
void copy_limited(WCHAR (&field)[N], LPCWSTR text, DWORD limit)
{
    // A limit of 0 would wrap around in limit - 1, so it is refused here with a null text. The
    // field is then left untouched, which gives an empty string because write_open passes a zeroed
    // entry.
    if (!text || limit == 0)
        return;
    // The smaller of the card's limit and the array wins: a limit of 10 with N at 256 keeps min(9,
    // 255) = 9 characters and puts the terminator at index 9.
    std::size_t keep = std::min<std::size_t>(limit - 1, N - 1);
    std::size_t i = 0;
    for (; i < keep && text[i]; ++i)
        field[i] = text[i];
    field[i] = 0;
}

// Opens the card and reads its entry lengths; on failure nothing stays open.
HRESULT open_sim(HSIM& sim, SIMCAPS& caps)
{
    caps = SIMCAPS {};
    caps.cbSize = sizeof(SIMCAPS);
    sim = nullptr;
    if (FAILED(SimInitialize(0, nullptr, 0, &sim))) {
        SimDeinitialize(nullptr);
        return E_FAIL;
    }
    // write_open needs the lengths for cutting, so a card that does not tell them counts as not
    // opened. The session is closed here because callers close only after S_OK.
    if (FAILED(SimGetDevCaps(sim, SIM_CAPSTYPE_PBENTRYLENGTH, &caps))) {
        SimDeinitialize(sim);
        return E_FAIL;
    }
    return S_OK;
}

// Works in the caller's session and leaves it open, so AddSimEntries can call it repeatedly.
HRESULT write_open(HSIM sim, const SIMCAPS& caps, DWORD location, LPCWSTR name, LPCWSTR number)
{
    SIMPHONEBOOKENTRY entry {};
    entry.cbSize = sizeof(SIMPHONEBOOKENTRY);
    entry.dwParams = SIM_PARAM_PBE_ALL;
    entry.dwAddressType = SIM_ADDRTYPE_NATIONAL;
    entry.dwNumPlan = SIM_NUMPLAN_TELEPHONE;
    copy_limited(entry.lpszText, name, caps.dwMaxPBETextLength);
    copy_limited(entry.lpszAddress, number, caps.dwMaxPBEAddressLength);
    return SUCCEEDED(SimWritePhonebookEntry(sim, SIM_PBSTORAGE_SIM, location, &entry)) ? S_OK : E_FAIL;
}

HRESULT write_entry(DWORD location, LPCWSTR name, LPCWSTR number)
{
    HSIM sim;
    SIMCAPS caps;
    if (FAILED(open_sim(sim, caps)))
        return E_FAIL;
    HRESULT hr = write_open(sim, caps, location, name, number);
    SimDeinitialize(sim);
    return hr;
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
    // Deleting needs no entry lengths, so open_sim is not used.
    HSIM sim = nullptr;
    HRESULT hr = SimInitialize(0, nullptr, 0, &sim);
    if (SUCCEEDED(hr))
        hr = SimDeletePhonebookEntry(sim, SIM_PBSTORAGE_SIM, location);
    else
        sim = nullptr;
    SimDeinitialize(sim);
    return SUCCEEDED(hr) ? S_OK : E_FAIL;
}

HRESULT AddSimEntries(const LPCWSTR* names, const LPCWSTR* numbers, std::size_t count)
{
    HSIM sim;
    SIMCAPS caps;
    if (FAILED(open_sim(sim, caps)))
        return E_FAIL;
    // A failed write does not stop the later ones. A count of 0 just opens and closes the session.
    for (std::size_t i = 0; i < count; ++i)
        write_open(sim, caps, SIM_PBINDEX_FIRSTAVAILABLE, names[i], numbers[i]);
    SimDeinitialize(sim);
    return S_OK;
}
