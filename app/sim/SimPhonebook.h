// Writing and deleting entries of the SIM card's own phonebook; every call has its own SIM session.
#pragma once

#include <platform/sim.h>

#include <cstddef>

// S_OK, or E_FAIL for any failure. Names and numbers longer than the card keeps are cut to fit.
HRESULT AddSimEntry(LPCWSTR name, LPCWSTR number);
HRESULT WriteSimEntry(DWORD location, LPCWSTR name, LPCWSTR number);
HRESULT DeleteSimEntry(DWORD location);
// Adds one entry per (name, number) in one SIM session: S_OK once the card opened and told its
// lengths, whatever the single writes gave.
HRESULT AddSimEntries(const LPCWSTR* names, const LPCWSTR* numbers, std::size_t count);
