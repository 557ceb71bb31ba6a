// The user's locale and the device's ANSI code page. Each comes from, in this order: a setting made
// in this process (set_device_*), the device's registry (HKLM\System\Locale: "UserLocale", an
// ICU name such as "de_DE", and "ACP", a code page number; read once per device root), the host
// (LC_ALL, then LANG; the code page has no host source), and the defaults en_US and windows-1252.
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
