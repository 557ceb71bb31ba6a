// Finding the installed skins and languages in the folders that hold them.
#include "config/InstalledData.h"

#include "config/AppSettings.h"

#include <vector>

namespace {

// The folder's entries matching `pattern`, as FindFirstFileW returns them.
template <typename Each>
void for_each_file(const std::u16string& pattern, Each each)
{
    WIN32_FIND_DATAW data {};
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // FindFirstFileW has already filled in the first entry, so the body runs once before
    // FindNextFileW is asked for another; testing first would lose that entry.
    do
        each(data);
    while (FindNextFileW(find, &data));
    FindClose(find);
}

std::vector<std::u16string> data_folders() { return { ApplicationFolder(), USER_DATA_FOLDER }; }

} // namespace

std::u16string ApplicationFolder()
{
    WCHAR module[SETTINGS_TEXT_MAX + 1] = {};
    GetModuleFileNameW(nullptr, module, SETTINGS_TEXT_MAX + 1);
    module[SETTINGS_TEXT_MAX] = 0;
    std::u16string path(module);
    // Cuts after the last backslash: "\Apps\Velquin\main.exe" gives "\Apps\Velquin\". With no
    // backslash at all, rfind returns npos, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.rfind(u'\\') + 1);
}

std::set<std::u16string> InstalledSkins()
{
    // A set, so a name found in both folders is listed once, and the names come out sorted.
    std::set<std::u16string> names;
    for (const std::u16string& folder : data_folders())
        for_each_file(folder + u"Skin\\*", [&](const WIN32_FIND_DATAW& data) {
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                names.insert(data.cFileName);
        });
    return names;
}

std::set<std::u16string> InstalledLanguages()
{
    std::set<std::u16string> names;
    for (const std::u16string& folder : data_folders())
        for_each_file(folder + u"Language\\*.vql", [&](const WIN32_FIND_DATAW& data) {
            std::u16string name(data.cFileName);
            // Drops the four characters of ".vql": "Deutsch.vql" has 11, so the first 7 remain.
            names.insert(name.substr(0, name.size() - 4));
        });
    return names;
}
