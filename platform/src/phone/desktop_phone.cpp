// The hand-over of a call to the desktop's phone program.
#include "phone/desktop_phone.h"

#include "process/scheme_handler.h"

#include <platform/shell.h>

namespace vq::phone {

namespace {

// Turns a dialled number into a tel: URI and starts the desktop's handler on it. The registry
// setting is checked first, so it keeps calls on the device even where a handler exists.
bool keeps_calls_emulated()
{
    DWORD emulated = 0;
    return SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\Phone", u"Emulated", &emulated)) && emulated;
}

} // namespace

std::optional<std::string> tel_uri(const std::u16string& number)
{
    std::string uri = "tel:";
    bool dialable = false;
    for (char16_t c : number) {
        if (c >= u'0' && c <= u'9') {
            uri += char(c);
            dialable = true;
        } else if (c == u'*') {
            uri += '*';
            dialable = true;
        } else if (c == u'#') {
            uri += "%23"; // a bare '#' would start the URI's fragment
            // The length is 4, that of "tel:", only until something is appended, so one leading
            // '+' is kept: "++49 (30) 1#" gives "tel:+49301%23".
            dialable = true;
        } else if (c == u'+' && !dialable && uri.size() == 4) {
            uri += '+';
        }
    }
    return dialable ? std::optional(uri) : std::nullopt;
}

HandOver hand_to_desktop_phone(const std::u16string& number)
{
    if (keeps_calls_emulated())
        return HandOver::kept;
    auto uri = tel_uri(number);
    // Without a URI no handler is looked up, so the one check below also guarantees that *uri is
    // valid.
    auto handler = uri ? process::find_scheme_handler("tel") : std::nullopt;
    if (!handler)
        return HandOver::kept;
    return process::start_with_uri(*handler, *uri) ? HandOver::handed : HandOver::failed;
}

} // namespace vq::phone
