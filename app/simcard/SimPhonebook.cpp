// The SIM phonebook entry operations over the SIM manager.
#include "simcard/SimPhonebook.h"

#include "MUtils/Text.h"

#include <algorithm>

namespace {

// Opens the card and reads its entry lengths; on failure nothing stays open.
HRESULT open_sim(HSIM& sim, SIMCAPS& caps)
{
    caps = SIMCAPS {};
    caps.cbSize = sizeof(SIMCAPS);
    sim = nullptr;
    if (HRESULT hr = SimInitialize(0, nullptr, 0, &sim); FAILED(hr)) {
        SimDeinitialize(nullptr);
        sim = nullptr;
        return hr;
    }
    if (HRESULT hr = SimGetDevCaps(sim, SIM_CAPSTYPE_PBENTRYLENGTH, &caps); FAILED(hr)) {
        SimDeinitialize(sim);
        sim = nullptr;
        return hr;
    }
    return S_OK;
}

SimWriteOutcome outcome_of_open(HRESULT hr)
{
    return hr == SIM_E_NOSIM ? SimWriteOutcome::NoCard : SimWriteOutcome::Failed;
}

// The card's lengths: what it keeps, and what an entry record can carry.
std::size_t length_limit(DWORD card, std::size_t field) { return std::min<std::size_t>(card, field - 1); }

SimWriteReport write_open(HSIM sim, const SIMCAPS& caps, DWORD location, LPCWSTR name, LPCWSTR number)
{
    SimWriteReport report;
    report.name = name ? name : u"";
    report.number = number ? number : u"";
    report.maxName = caps.dwMaxPBETextLength;
    report.maxNumber = caps.dwMaxPBEAddressLength;
    SIMPHONEBOOKENTRY entry {};
    if (report.number.size() > length_limit(caps.dwMaxPBEAddressLength, std::size(entry.lpszAddress))) {
        report.outcome = SimWriteOutcome::NumberTooLong;
        return report;
    }
    report.storedName = CutText(report.name, length_limit(caps.dwMaxPBETextLength, std::size(entry.lpszText)));
    entry.cbSize = sizeof(SIMPHONEBOOKENTRY);
    entry.dwParams = SIM_PARAM_PBE_ALL;
    entry.dwAddressType = SIM_ADDRTYPE_NATIONAL;
    entry.dwNumPlan = SIM_NUMPLAN_TELEPHONE;
    std::copy(report.storedName.begin(), report.storedName.end(), entry.lpszText);
    std::copy(report.number.begin(), report.number.end(), entry.lpszAddress);
    HRESULT hr = SimWritePhonebookEntry(sim, SIM_PBSTORAGE_SIM, location, &entry);
    report.outcome = SUCCEEDED(hr)          ? SimWriteOutcome::Written
                   : hr == SIM_E_MEMORYFULL ? SimWriteOutcome::CardFull
                                            : SimWriteOutcome::Failed;
    return report;
}

HRESULT write_entry(DWORD location, LPCWSTR name, LPCWSTR number, SimWriteReport* report)
{
    HSIM sim;
    SIMCAPS caps;
    SimWriteReport written;
    if (HRESULT hr = open_sim(sim, caps); FAILED(hr)) {
        written.name = name ? name : u"";
        written.number = number ? number : u"";
        written.outcome = outcome_of_open(hr);
    } else {
        written = write_open(sim, caps, location, name, number);
        SimDeinitialize(sim);
    }
    const HRESULT result = written.outcome == SimWriteOutcome::Written ? S_OK : E_FAIL;
    if (report)
        *report = std::move(written);
    return result;
}

} // namespace

HRESULT AddSimEntry(LPCWSTR name, LPCWSTR number, SimWriteReport* report)
{
    return write_entry(SIM_PBINDEX_FIRSTAVAILABLE, name, number, report);
}

HRESULT WriteSimEntry(DWORD location, LPCWSTR name, LPCWSTR number, SimWriteReport* report)
{
    return write_entry(location, name, number, report);
}

HRESULT AddSimEntries(const LPCWSTR* names, const LPCWSTR* numbers, std::size_t count,
                      std::vector<SimWriteReport>* reports)
{
    HSIM sim;
    SIMCAPS caps;
    if (HRESULT hr = open_sim(sim, caps); FAILED(hr)) {
        if (reports) {
            SimWriteReport none;
            none.outcome = outcome_of_open(hr);
            reports->assign(count, none);
        }
        return E_FAIL;
    }
    for (std::size_t i = 0; i < count; ++i) {
        SimWriteReport written = write_open(sim, caps, SIM_PBINDEX_FIRSTAVAILABLE, names[i], numbers[i]);
        if (reports)
            reports->push_back(std::move(written));
    }
    SimDeinitialize(sim);
    return S_OK;
}
