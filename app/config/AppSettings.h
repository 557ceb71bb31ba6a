// The user's settings, read once from the registry when the main window is created and kept,
// unchanged, for the life of the process; with the paths derived from them and the bitmaps
// built into the executable (the about window's logo and banner).
#pragma once

#include "config/SettingsTable.h"

#include <platform/gdi.h>

// The user's own Skin\ and Language\ folders live here; a skin or language of theirs is used in
// place of the program's own of the same name.
constexpr WCHAR USER_DATA_FOLDER[] = u"\\Application Data\\Velquin\\";

class AppSettings {
public:
    // Reads the registry and the executable's resources; never fails (what cannot be read keeps
    // its default: empty text, 0, a null bitmap).
    AppSettings();
    virtual ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    WCHAR applicationFolder[SETTINGS_TEXT_MAX + 1] = {}; // up to and including the last backslash
    // The folders below are the user's data folder when it holds that language file or skin
    // folder, else the application folder.
    WCHAR languageFilePath[SETTINGS_TEXT_MAX + 1] = {}; // folder + Language\ + CurrentLanguage + .vql
    WCHAR skinFolder[SETTINGS_TEXT_MAX + 1] = {};       // folder + Skin\ + CurrentSkin + \ .
    WCHAR skinFilePath[SETTINGS_TEXT_MAX + 1] = {};     // skin folder + CurrentSkin + .vqs
    HBITMAP logoBitmap = nullptr;                       // resource 200
    HBITMAP bannerBitmap = nullptr;                     // resource 201
    int showContactsImages = 0;
    int showContactsSingleLine = 0;
    int showFavoritesImages = 0;
    int showFavoritesSingleLine = 0;
    WCHAR emailAccount[SETTINGS_TEXT_MAX + 1] = {};
    WCHAR browserPath[SETTINGS_TEXT_MAX + 1] = {};
    int nameFormat = 0; // SETTING_NAME_FORMAT
};
