// The emulated phone: a call goes into the call log while "Active Call Count" (HKLM
// System\State\Phone) rises to 1 and falls back to 0, so running programs see it arrive.
#pragma once

#include "phone/call_log.h"

namespace vq::phone {

// Records `call` (the log is made when the device has none), named after the contact that has
// its number when it comes without a name; a missed call also raises HKCU "Missed Call Count". Fails when the call cannot be recorded or the counters cannot be set.
store::Status take_call(const Call& call);

// HKCU "Missed Call Count" + `count`, read and raised in one transaction.
HRESULT raise_missed_call_count(DWORD count);

} // namespace vq::phone
