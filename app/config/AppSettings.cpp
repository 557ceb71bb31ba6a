// The user's settings, read once from the registry; the paths of the language file and the skin,
// in the user's own data folder or beside the program.
#include "config/AppSettings.h"

#include "MUtils/Text.h"
#include "config/InstalledData.h"
#include "shell/Messages.h"

#include <platform/shell.h>

namespace {

constexpr std::size_t kTextSize = SETTINGS_TEXT_MAX + 1;

// A string value into `out`, which starts empty: a missing value or one of the other type leaves
// it empty, one too long for it comes back cut (the registry terminates it).
void read_text(LPCWSTR name, WCHAR* out)
{
    out[0] = 0;
    RegistryGetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, name, out, kTextSize);
}

int read_number(LPCWSTR name)
{
    DWORD value = 0;
    if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, SETTINGS_KEY, name, &value)))
        value = 0;
    return static_cast<int>(value);
}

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

} // namespace

AppSettings::AppSettings()
{
    CopyText(applicationFolder, kTextSize, ApplicationFolder().c_str());

    WCHAR value[kTextSize];
    WCHAR relative[kTextSize];
    read_text(u"CurrentLanguage", value);
    CopyText(relative, kTextSize, u"Language\\");
    AppendText(relative, kTextSize, value);
    AppendText(relative, kTextSize, u".vql");
    CopyText(languageFilePath, kTextSize, data_folder(applicationFolder, relative, value, false));
    AppendText(languageFilePath, kTextSize, relative);

    read_text(u"CurrentSkin", value);
    CopyText(relative, kTextSize, u"Skin\\");
    AppendText(relative, kTextSize, value);
    AppendText(relative, kTextSize, u"\\");
    CopyText(skinFolder, kTextSize, data_folder(applicationFolder, relative, value, true));
    AppendText(skinFolder, kTextSize, relative);
    CopyText(skinFilePath, kTextSize, skinFolder);
    AppendText(skinFilePath, kTextSize, value);
    AppendText(skinFilePath, kTextSize, u".vqs");

    HINSTANCE instance = GetModuleHandleW(nullptr);
    logoBitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_ABOUT_LOGO));
    bannerBitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_ABOUT_BANNER));

    showContactsImages = read_number(u"ShowContactsImages");
    showContactsSingleLine = read_number(u"ShowContactsSingleLine");
    showFavoritesImages = read_number(u"ShowFavoritesImages");
    showFavoritesSingleLine = read_number(u"ShowFavoritesSingleLine");

    read_text(u"CurrentEmailAccount", emailAccount);
    read_text(u"DefaultBrowserPath", browserPath);

    nameFormat = read_number(u"NameFormat");
    if (nameFormat < 0 || nameFormat > 3)
        nameFormat = 0;
}

AppSettings::~AppSettings()
{
    if (logoBitmap)
        DeleteObject(logoBitmap);
    if (bannerBitmap)
        DeleteObject(bannerBitmap);
}
