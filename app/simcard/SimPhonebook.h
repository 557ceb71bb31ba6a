// Writing entries of the SIM card's own phonebook; every call has its own SIM session.
#pragma once

#include <platform/sim.h>

#include <cstddef>
#include <string>
#include <vector>

// What one write to the card did, for what the user is told.
enum class SimWriteOutcome {
    Written,
    NumberTooLong, // not written: the card keeps shorter numbers
    CardFull,
    NoCard,
    Failed,
};
struct SimWriteReport {
    SimWriteOutcome outcome = SimWriteOutcome::Failed;
    std::u16string name;       // as asked for
    std::u16string number;     // as asked for
    std::u16string storedName; // as written: cut to the card's length (never inside a surrogate pair)
    DWORD maxName = 0;         // the card's lengths, in characters
    DWORD maxNumber = 0;
    bool NameCut() const { return outcome == SimWriteOutcome::Written && storedName != name; }
};

// S_OK, or E_FAIL for any failure; `report`, when given, says what happened. A number longer than
// the card keeps is not written (a SIM never holds a number other than the one chosen); a longer
// name is cut to the card's length.
HRESULT AddSimEntry(LPCWSTR name, LPCWSTR number, SimWriteReport* report = nullptr);
HRESULT WriteSimEntry(DWORD location, LPCWSTR name, LPCWSTR number, SimWriteReport* report = nullptr);
// Adds one entry per (name, number) in one SIM session, a report for each into `reports` when
// given: S_OK once the card opened and told its lengths, whatever the single writes gave.
HRESULT AddSimEntries(const LPCWSTR* names, const LPCWSTR* numbers, std::size_t count,
                      std::vector<SimWriteReport>* reports = nullptr);
