// Calls as the phone takes them, and PhoneMakeCall: the desktop's phone program places a call
// where it can (desktop_phone.h), the emulated phone everywhere else.
#include "phone/phone.h"

#include "phone/contact_lookup.h"
#include "phone/desktop_phone.h"
#include "registry/registry_store.h"
#include "store/failure_note.h"

#include <platform/locale.h>
#include <platform/phone.h>
#include <platform/shell.h>

#include <cstddef>

namespace vq::phone {

namespace {

constexpr const char16_t* k_state_key = u"System\\State\\Phone";

store::Status registry_failure(const char* what, HRESULT hr)
{
    return store::Status(store::Fault::other, std::string("setting ") + what + " failed: " + store::explain(hr));
}

} // namespace

// The function given to update works out the new value from the present one, so the read and the
// write are one step.
HRESULT raise_missed_call_count(DWORD count)
{
    registry::Location where;
    if (HRESULT hr = registry::locate(HKEY_CURRENT_USER, k_state_key, u"Missed Call Count", where); FAILED(hr))
        return hr;
    return registry::update(where, [count](const std::optional<registry::Value>& present) {
        // A value that is absent or of another type counts as 0: a DWORD of 2 raised by 1 becomes
        // 3, a text becomes 1.
        DWORD missed = present && present->type == registry::type_dword ? present->dword : 0;
        return registry::Value { registry::type_dword, missed + count, {} };
    });
}

store::Status take_call(const Call& given)
{
    // A call is never lost to a lock: its writes wait out any other writer.
    store::WaitForOtherWriters patient;
    Call call = given;
    // A name given with the call wins over the contact's. A call without a number keeps no name.
    if (!call.name && call.number)
        call.name = contact_name_for(*call.number); // as the phone shows the caller
    // The log must exist before the count rises, so that a failure here returns with the count
    // untouched.
    if (store::Status s = create_call_log(); !s.ok())
        return s;
    if (HRESULT hr = RegistrySetDWORD(HKEY_LOCAL_MACHINE, k_state_key, u"Active Call Count", 1); FAILED(hr))
        return registry_failure("the active call count", hr);
    // The result is held, not returned at once, because the count has to fall back to 0 even when
    // recording failed.
    auto recorded = record_call(call);
    HRESULT lowered = RegistrySetDWORD(HKEY_LOCAL_MACHINE, k_state_key, u"Active Call Count", 0);
    // When both recording and lowering failed, the recording failure is the one told.
    if (!recorded.ok())
        return recorded.status();
    if (FAILED(lowered))
        return registry_failure("the active call count", lowered);
    // Reached only once the call is in the log; a failure here is returned although the record
    // stays.
    if (call.type == k_type_missed)
        if (HRESULT hr = raise_missed_call_count(1); FAILED(hr))
            return registry_failure("the missed call count", hr);
    return {};
}

} // namespace vq::phone

LONG PhoneMakeCall(PHONEMAKECALLINFO* info)
{
    constexpr DWORD k_through_destination = offsetof(PHONEMAKECALLINFO, pszAppName);
    // The size is tested before the address is read, as a caller may pass a shorter structure.
    // Null or empty addresses are refused.
    if (!info || info->cbSize < k_through_destination || !info->pszDestAddress || !*info->pszDestAddress)
        return -1;
    switch (vq::phone::hand_to_desktop_phone(info->pszDestAddress)) {
    case vq::phone::HandOver::handed:
        return 0; // that program records the call in its own history
    case vq::phone::HandOver::failed:
        return -1;
    case vq::phone::HandOver::kept:
        break;
    }
    // pszCalledParty is read only when the caller's structure reaches past it; with a shorter one
    // the call goes on without that name.
    bool has_called_party = info->cbSize >= offsetof(PHONEMAKECALLINFO, pszComment);
    vq::phone::Call call;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The two halves make one 64-bit FILETIME: high 1 and low 2 give 0x100000002. Start and end
    // are equal, so the call has no length.
    call.start = call.end = (std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    call.type = vq::phone::k_type_outgoing;
    call.number = std::u16string(info->pszDestAddress);
    if (has_called_party && info->pszCalledParty && *info->pszCalledParty)
        call.name = std::u16string(info->pszCalledParty);
    return vq::phone::take_call(call).ok() ? 0 : -1;
}
