// The settings' values in the registry, read and written by their rows.
#include "config/SettingsTable.h"

#include <platform/shell.h>

bool ReadSettingText(SettingId id, WCHAR* out, UINT size)
{
    out[0] = 0;
    return SUCCEEDED(RegistryGetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, SETTINGS[id].name, out, size));
}

bool ReadSettingNumber(SettingId id, DWORD* out)
{
    return SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, SETTINGS_KEY, SETTINGS[id].name, out));
}

DWORD SettingNumber(SettingId id)
{
    DWORD value = 0;
    if (!ReadSettingNumber(id, &value))
        return 0;
    const SettingDef& def = SETTINGS[id];
    return def.type == SettingType::Choice && value >= def.choices ? 0 : value;
}

HRESULT WriteSetting(SettingId id, LPCWSTR text)
{
    return RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, SETTINGS[id].name, text);
}

HRESULT WriteSetting(SettingId id, DWORD number)
{
    return RegistrySetDWORD(HKEY_LOCAL_MACHINE, SETTINGS_KEY, SETTINGS[id].name, number);
}
