// The installer's settings and the first start's device.
#include "config/InstallerSettings.h"

#include "config/InstalledData.h"
#include "config/SettingsTable.h"

#include <platform/locale.h>
#include <platform/shell.h>

namespace {

constexpr WCHAR kDefaultSkin[] = u"Default";
constexpr WCHAR kDefaultLanguage[] = u"English";

std::u16string locale_text(LCTYPE type)
{
    WCHAR text[128] = {};
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 128) ? std::u16string(text) : std::u16string();
}

bool same_name(const std::u16string& a, const std::u16string& b)
{
    return !a.empty() && CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNORENONSPACE, a.c_str(), -1,
                                        b.c_str(), -1) == CSTR_EQUAL;
}

} // namespace

std::u16string InstallerLanguage()
{
    std::u16string native = locale_text(LOCALE_SNATIVELANGNAME), english = locale_text(LOCALE_SENGLANGUAGE);
    for (const std::u16string& name : InstalledLanguages())
        if (same_name(name, native) || same_name(name, english))
            return name;
    return kDefaultLanguage;
}

HRESULT WriteInstallerSettings()
{
    const std::u16string language = InstallerLanguage();
    struct Text {
        SettingId setting;
        LPCWSTR value;
    } const texts[] = { { SETTING_SKIN, kDefaultSkin }, { SETTING_LANGUAGE, language.c_str() } };
    for (const Text& t : texts)
        if (HRESULT hr = WriteSetting(t.setting, t.value); FAILED(hr))
            return hr;
    for (SettingId flag : { SETTING_CONTACTS_IMAGES, SETTING_FAVORITES_IMAGES })
        if (HRESULT hr = WriteSetting(flag, DWORD(1)); FAILED(hr))
            return hr;
    return S_OK;
}

void SetUpNewDevice()
{
    // A device that cannot be made or set up leaves the program on its defaults, which the skin
    // and language loaders report as they always do.
    if (CreateNewDevice() == S_OK)
        WriteInstallerSettings();
}
