// Every setting the program keeps in the registry: its value's name, type, limits and what it
// means unset, one row each. The settings object reads them, the options dialog reads and writes
// them and the installer writes its own values; none names a value itself.
#pragma once

#include "MUtils/Actions.h"

#include <platform/win.h>

// The registry key of the settings, under HKEY_LOCAL_MACHINE.
constexpr WCHAR SETTINGS_KEY[] = u"Software\\Quenfold\\Velquin\\Settings";

constexpr int SETTINGS_TEXT_MAX = 259; // characters of a text setting, without the terminator

enum class SettingType {
    Text,   // a string of at most SETTINGS_TEXT_MAX characters (a longer one is cut); unset: empty
    Flag,   // a number: 0 off, any other on; unset: 0
    Choice, // a number from 0 to `choices` - 1; unset, or any other number: 0
};

struct SettingDef {
    LPCWSTR name; // the registry value
    SettingType type;
    DWORD choices;      // a Choice: how many there are
    LPCWSTR unsetMeans; // a Text: what the program uses while it is unset or empty; null for nothing
};

enum SettingId {
    SETTING_LANGUAGE,
    SETTING_SKIN,
    SETTING_CONTACTS_IMAGES,
    SETTING_CONTACTS_SINGLE_LINE,
    SETTING_FAVORITES_IMAGES,
    SETTING_FAVORITES_SINGLE_LINE,
    SETTING_EMAIL_ACCOUNT,
    SETTING_BROWSER_PATH,
    SETTING_NAME_FORMAT, // 0 file-as, 1 first last, 2 last, first, 3 company
    SETTING_COUNT
};

// clang-format off
inline constexpr SettingDef SETTINGS[SETTING_COUNT] = {
    // value                       type                 choices  unset means
    { u"CurrentLanguage",         SettingType::Text,   0, nullptr },
    { u"CurrentSkin",             SettingType::Text,   0, nullptr },
    { u"ShowContactsImages",      SettingType::Flag,   0, nullptr },
    { u"ShowContactsSingleLine",  SettingType::Flag,   0, nullptr },
    { u"ShowFavoritesImages",     SettingType::Flag,   0, nullptr },
    { u"ShowFavoritesSingleLine", SettingType::Flag,   0, nullptr },
    { u"CurrentEmailAccount",     SettingType::Text,   0, DEFAULT_EMAIL_ACCOUNT },
    { u"DefaultBrowserPath",      SettingType::Text,   0, nullptr },
    { u"NameFormat",              SettingType::Choice, 4, nullptr },
};
// clang-format on

// The stored text into `out` (`size` characters with the terminator): true when it fits; false
// when it does not (`out` holds it cut) or there is no text (`out` empty).
bool ReadSettingText(SettingId id, WCHAR* out, UINT size);
// The stored number; false when there is no value or one of another type.
bool ReadSettingNumber(SettingId id, DWORD* out);
// The number as the program uses it: its value, or 0 where the table says so.
DWORD SettingNumber(SettingId id);

HRESULT WriteSetting(SettingId id, LPCWSTR text);
HRESULT WriteSetting(SettingId id, DWORD number);
