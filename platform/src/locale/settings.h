// The user's locale and the device's ANSI code page: a device setting when one is made, else the
// host's (LC_ALL, then LANG; en_US and windows-1252 when neither says).
#pragma once

#include <platform/locale.h>

#include <string>

namespace vq::locale {

// ICU locale name, e.g. "de_DE".
std::string user_locale();
UINT ansi_code_page();

// Device settings; an empty name or code page 0 falls back to the host's.
void set_device_locale(const std::string& name);
void set_device_code_page(UINT codePage);

// The ICU locale name for an LCID (LOCALE_USER_DEFAULT and the like give user_locale()); empty
// when the identifier is unknown.
std::string locale_for_lcid(LCID lcid);

// Host locale text ("de_DE.UTF-8@euro", "C") to an ICU name; empty when it names none.
std::string icu_name_from_posix(const std::string& posix);

} // namespace vq::locale
