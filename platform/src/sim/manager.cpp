// The SIM manager functions over the card. A session only proves the card was there at its start;
// every call looks at the card afresh, so a card taken out meanwhile fails the call.
#include "base/handles.h"
#include "base/text.h"
#include "sim/card.h"
#include "store/failure_note.h"

#include <platform/sim.h>

#include <algorithm>

using namespace vq;

namespace {

// Turns handle-based phonebook calls into reads and writes of the card and answers with HRESULTs.
// The phonebook calls go through entry_call, which checks the storage, has card_for check the
// handle and open the card, and then holds the index against that card's own range. The opened
// card lives in an optional of the calling function. Store failures pass through from_status,
// which picks the code and notes the message; an empty location or a full card is an ordinary
// result and notes nothing.
class Session : public base::KernelObject {
public:
    bool closes_with_close_handle() const override { return false; }
};

// Expects a failed status: an ok one would still come out as SIM_E_SIMFAILURE. Faults other than
// not_found and busy share that code, so only the noted message tells them apart.
HRESULT from_status(const store::Status& status)
{
    HRESULT hr = SIM_E_SIMFAILURE;
    if (status.fault() == store::Fault::not_found)
        hr = SIM_E_NOSIM;
    else if (status.fault() == store::Fault::busy)
        hr = SIM_E_SIMBUSY;
    // Noted once the code is final, because explain gives the message back only for the same code.
    store::note_failure(hr, status);
    return hr;
}

// The card for a call on `sim`, or the failure to return.
HRESULT card_for(HSIM sim, std::optional<sim::Card>& card)
{
    // The handle comes before the card, so a bad handle gives SIM_E_BADPARAM even when no card is
    // in.
    if (!base::find_handle_as<Session>(reinterpret_cast<HANDLE>(sim)))
        return SIM_E_BADPARAM;
    auto opened = sim::Card::open();
    if (!opened.ok())
        return from_status(opened.status());
    card.emplace(std::move(opened.value()));
    return S_OK;
}

// The card and the location of a phonebook call.
HRESULT entry_call(HSIM sim, DWORD storage, DWORD index, std::optional<sim::Card>& card, bool first_free_allowed)
{
    // An exact match: the SIM storage combined with other bits is refused too.
    if (storage != SIM_PBSTORAGE_SIM)
        return SIM_E_BADPARAM;
    if (HRESULT hr = card_for(sim, card); FAILED(hr))
        return hr;
    // The marker is not a location, so it skips the range test. Only the write call allows it; for
    // reading and deleting it is tested like any other index.
    if (first_free_allowed && index == SIM_PBINDEX_FIRSTAVAILABLE)
        return S_OK;
    const sim::CardLayout& layout = card->layout();
    // Both ends are valid: with the default layout 1 and 250 pass, while 0 and 251 give
    // SIM_E_INVALIDINDEX.
    return index < layout.first_location || index > layout.last_location ? SIM_E_INVALIDINDEX : S_OK;
}

// Looks no further than `capacity`, so text without a terminator gives `capacity` itself, which
// the write call takes as the sign of an unterminated field. With capacity 4, "ab" gives 2 and
// "abcd" gives 4.
std::size_t text_length(const WCHAR* text, std::size_t capacity)
{
    return static_cast<std::size_t>(std::find(text, text + capacity, u'\0') - text);
}

} // namespace

HRESULT SimInitialize(DWORD, SIMCALLBACK, DWORD, LPHSIM sim)
{
    if (!sim)
        return SIM_E_BADPARAM;
    *sim = nullptr;
    // Opened only as a probe: it is dropped on return and the session keeps nothing of it.
    auto card = sim::Card::open();
    if (!card.ok())
        return from_status(card.status());
    *sim = reinterpret_cast<HSIM>(base::insert_handle(std::make_shared<Session>()));
    return S_OK;
}

HRESULT SimDeinitialize(HSIM sim)
{
    // The type is checked before the removal, so a handle of another kind stays in place. The card
    // is not opened, so a session can still be ended after the card is gone.
    if (!base::find_handle_as<Session>(reinterpret_cast<HANDLE>(sim)))
        return SIM_E_BADPARAM;
    base::remove_handle(reinterpret_cast<HANDLE>(sim));
    return S_OK;
}

HRESULT SimGetDevCaps(HSIM sim, DWORD capsType, LPSIMCAPS caps)
{
    // Optional because a Card has no public constructor to start empty from; card_for fills it.
    std::optional<sim::Card> card;
    if (!caps)
        return SIM_E_BADPARAM;
    if (HRESULT hr = card_for(sim, card); FAILED(hr))
        return hr;
    const sim::CardLayout& layout = card->layout();
    // dwParams names the fields each case fills; the others keep what the caller had in them.
    switch (capsType) {
    case SIM_CAPSTYPE_PBENTRYLENGTH:
        caps->dwParams = SIM_PARAM_CAPS_PBEMAXADDRESSLENGTH | SIM_PARAM_CAPS_PBEMAXTEXTLENGTH;
        caps->dwMaxPBEAddressLength = layout.max_number;
        caps->dwMaxPBETextLength = layout.max_name;
        return S_OK;
    case SIM_CAPSTYPE_PBINDEXRANGE:
        caps->dwParams = SIM_PARAM_CAPS_PBEMINDEX | SIM_PARAM_CAPS_PBEMAXINDEX;
        caps->dwMinPBIndex = layout.first_location;
        caps->dwMaxPBIndex = layout.last_location;
        return S_OK;
    case SIM_CAPSTYPE_PBSTORELOCATIONS:
        caps->dwParams = SIM_PARAM_CAPS_PBSTORELOCATIONS;
        caps->dwPBStorages = SIM_PBSTORAGE_SIM;
        return S_OK;
    default:
        return SIM_E_BADPARAM;
    }
}

HRESULT SimReadPhonebookEntry(HSIM sim, DWORD storage, DWORD index, LPSIMPHONEBOOKENTRY entry)
{
    std::optional<sim::Card> card;
    if (!entry)
        return SIM_E_BADPARAM;
    if (HRESULT hr = entry_call(sim, storage, index, card, false); FAILED(hr))
        return hr;
    auto found = card->read(index);
    if (!found.ok())
        return from_status(found.status());
    // An empty location is an ok result without an entry, not a store failure.
    if (!found.value())
        return SIM_E_NOTFOUND;
    const sim::Entry& e = *found.value();
    *entry = SIMPHONEBOOKENTRY {};
    entry->cbSize = sizeof(SIMPHONEBOOKENTRY);
    entry->dwParams = SIM_PARAM_PBE_ALL;
    entry->dwAddressType = e.number_type;
    entry->dwNumPlan = e.numbering_plan;
    text::copy_cut(e.number, entry->lpszAddress, MAX_LENGTH_ADDRESS);
    text::copy_cut(e.name, entry->lpszText, MAX_LENGTH_PHONEBOOKENTRYTEXT);
    return S_OK;
}

HRESULT SimWritePhonebookEntry(HSIM sim, DWORD storage, DWORD index, LPSIMPHONEBOOKENTRY entry)
{
    std::optional<sim::Card> card;
    // The caller must set cbSize, and any other size is refused before the remaining fields are
    // read.
    if (!entry || entry->cbSize != sizeof(SIMPHONEBOOKENTRY))
        return SIM_E_BADPARAM;
    if (HRESULT hr = entry_call(sim, storage, index, card, true); FAILED(hr))
        return hr;
    // Fields not flagged in dwParams go to the card as these defaults; the entry already at the
    // location is not read or merged. The location 0 is a filler, as the target is passed to write
    // separately.
    sim::Entry e { 0, {}, SIM_ADDRTYPE_UNKNOWN, SIM_NUMPLAN_UNKNOWN, {} };
    if (entry->dwParams & SIM_PARAM_PBE_ADDRESS)
        e.number.assign(entry->lpszAddress, text_length(entry->lpszAddress, MAX_LENGTH_ADDRESS));
    if (entry->dwParams & SIM_PARAM_PBE_TEXT)
        e.name.assign(entry->lpszText, text_length(entry->lpszText, MAX_LENGTH_PHONEBOOKENTRYTEXT));
    if (entry->dwParams & SIM_PARAM_PBE_ADDRESS_TYPE)
        e.number_type = entry->dwAddressType;
    if (entry->dwParams & SIM_PARAM_PBE_NUMPLAN)
        e.numbering_plan = entry->dwNumPlan;
    // An unterminated field, or one longer than the card keeps, is refused whole.
    const sim::CardLayout& layout = card->layout();
    // `>=` catches the unterminated case, where text_length returned the full capacity. Under the
    // default layout a name of 14 passes and one of 15 is refused.
    if (e.number.size() >= MAX_LENGTH_ADDRESS || e.name.size() >= MAX_LENGTH_PHONEBOOKENTRYTEXT ||
        e.number.size() > layout.max_number || e.name.size() > layout.max_name)
        return SIM_E_BADPARAM;
    auto written = card->write(index == SIM_PBINDEX_FIRSTAVAILABLE ? std::nullopt : std::optional<std::uint32_t>(index),
                               e);
    if (!written.ok())
        return from_status(written.status());
    // An ok result without a location means that no free one was left.
    return written.value() ? S_OK : SIM_E_MEMORYFULL;
}

HRESULT SimDeletePhonebookEntry(HSIM sim, DWORD storage, DWORD index)
{
    std::optional<sim::Card> card;
    if (HRESULT hr = entry_call(sim, storage, index, card, false); FAILED(hr))
        return hr;
    auto removed = card->remove(index);
    if (!removed.ok())
        return from_status(removed.status());
    return removed.value() ? S_OK : SIM_E_NOTFOUND;
}
