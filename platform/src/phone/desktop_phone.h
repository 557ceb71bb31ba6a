// Calls through the desktop's own phone program (a Linux phone's dialer, a softphone): a call is
// handed to the desktop's tel: handler as a tel: URI, and that program places and records it.
// The device keeps its calls on the emulated phone where the desktop has no such handler, or
// where HKLM\System\Phone "Emulated" (a DWORD) is not 0.
#pragma once

#include <optional>
#include <string>

namespace vq::phone {

// The tel: URI (RFC 3966) of a number as dialled: its digits, '*' and '#' (as %23) after a
// leading '+', the blanks and visual separators ("-", ".", "(", ")") left out, and anything else
// too. Null when no digit, '*' or '#' is left to dial.
std::optional<std::string> tel_uri(const std::u16string& number);

enum class HandOver {
    kept,   // the device's emulated phone takes the call: no handler, the setting, nothing to dial
    handed, // the desktop's phone program was started on it
    failed, // the desktop has a handler, but it could not be started
};
HandOver hand_to_desktop_phone(const std::u16string& number);

} // namespace vq::phone
