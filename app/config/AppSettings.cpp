// The user's settings, read once from the registry; the paths of the language file and the skin,
// in the user's own data folder or beside the program.
#include "config/AppSettings.h"

#include "MUtils/Text.h"
#include "common/Messages.h"
#include "config/InstalledData.h"

#include <platform/shell.h>

namespace {

constexpr std::size_t kTextSize = SETTINGS_TEXT_MAX + 1;

// The user's data folder when it holds `relative` (a file, or with `isFolder` a folder), else the
// application folder. A setting with no name never picks the user's folder.
LPCWSTR data_folder(LPCWSTR applicationFolder, LPCWSTR relative, const WCHAR* name, bool isFolder)
{
    if (!name[0])
        return applicationFolder;
    WCHAR path[kTextSize];
    CopyText(path, kTextSize, USER_DATA_FOLDER);
    if (!AppendText(path, kTextSize, relative))
        return applicationFolder;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != isFolder)
        return applicationFolder;
    return USER_DATA_FOLDER;
}

// Into `path`: the folder that holds `kind` + `name` + `end` (Language\Deutsch.vql, Skin\Dark\),
// as data_folder chooses it, followed by that.
void installed_path(WCHAR (&path)[kTextSize], LPCWSTR applicationFolder, LPCWSTR kind, const WCHAR* name, LPCWSTR end,
                    bool isFolder)
{
    WCHAR relative[kTextSize];
    CopyText(relative, kTextSize, kind);
    AppendText(relative, kTextSize, name);
    AppendText(relative, kTextSize, end);
    CopyText(path, kTextSize, data_folder(applicationFolder, relative, name, isFolder));
    AppendText(path, kTextSize, relative);
}

} // namespace

AppSettings::AppSettings()
{
    CopyText(applicationFolder, kTextSize, ApplicationFolder().c_str());

    WCHAR value[kTextSize];
    ReadSettingText(SETTING_LANGUAGE, value, kTextSize);
    installed_path(languageFilePath, applicationFolder, u"Language\\", value, u".vql", false);

    ReadSettingText(SETTING_SKIN, value, kTextSize);
    installed_path(skinFolder, applicationFolder, u"Skin\\", value, u"\\", true);
    CopyText(skinFilePath, kTextSize, skinFolder);
    AppendText(skinFilePath, kTextSize, value);
    AppendText(skinFilePath, kTextSize, u".vqs");

    HINSTANCE instance = GetModuleHandleW(nullptr);
    logoBitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_ABOUT_LOGO));
    bannerBitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_ABOUT_BANNER));

    showContactsImages = static_cast<int>(SettingNumber(SETTING_CONTACTS_IMAGES));
    showContactsSingleLine = static_cast<int>(SettingNumber(SETTING_CONTACTS_SINGLE_LINE));
    showFavoritesImages = static_cast<int>(SettingNumber(SETTING_FAVORITES_IMAGES));
    showFavoritesSingleLine = static_cast<int>(SettingNumber(SETTING_FAVORITES_SINGLE_LINE));

    ReadSettingText(SETTING_EMAIL_ACCOUNT, emailAccount, kTextSize);
    ReadSettingText(SETTING_BROWSER_PATH, browserPath, kTextSize);

    nameFormat = static_cast<int>(SettingNumber(SETTING_NAME_FORMAT));
}

AppSettings::~AppSettings()
{
    if (logoBitmap)
        DeleteObject(logoBitmap);
    if (bannerBitmap)
        DeleteObject(bannerBitmap);
}
