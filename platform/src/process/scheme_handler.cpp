// Finding the default application of a URI scheme. The mimeapps.list files are read in order of
// precedence: the user's configuration, the system's, then (deprecated places) the user's and the
// system's applications folders, each first in the desktop's own variant
// ($XDG_CURRENT_DESKTOP-mimeapps.list). The first installed entry a [Default Applications] line
// names wins; else the first installed entry that [Added Associations] or the entry's own
// MimeType ties to the type, unless a [Removed Associations] line unties it. Desktop file ids are
// the entries' paths under an applications folder, '/' read as '-'; the first folder holding an
// id is the one that counts.
#include "process/scheme_handler.h"

#include "process/key_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace vq::process {

namespace {

namespace fs = std::filesystem;

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator) {
            if (i > start)
                items.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return items;
}

// An XDG base folder and its search path, each given or its default.
std::string home_folder(const char* name, const char* fallback)
{
    std::string value = env(name);
    return !value.empty() && value[0] == '/' ? value : env("HOME") + "/" + fallback;
}
std::vector<std::string> search_path(const char* name, const char* fallback)
{
    std::vector<std::string> folders;
    for (const std::string& folder : split(env(name).empty() ? fallback : env(name), ':'))
        if (folder[0] == '/')
            folders.push_back(folder);
    return folders;
}

std::vector<std::string> application_folders()
{
    std::vector<std::string> folders { home_folder("XDG_DATA_HOME", ".local/share") + "/applications" };
    for (const std::string& data : search_path("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        folders.push_back(data + "/applications");
    return folders;
}

std::vector<std::string> mimeapps_lists()
{
    std::vector<std::string> folders { home_folder("XDG_CONFIG_HOME", ".config") };
    for (const std::string& config : search_path("XDG_CONFIG_DIRS", "/etc/xdg"))
        folders.push_back(config);
    for (const std::string& applications : application_folders())
        folders.push_back(applications);
    std::vector<std::string> desktops;
    for (std::string desktop : split(env("XDG_CURRENT_DESKTOP"), ':')) {
        std::transform(desktop.begin(), desktop.end(), desktop.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        desktops.push_back(desktop);
    }
    std::vector<std::string> lists;
    for (const std::string& folder : folders) {
        for (const std::string& desktop : desktops)
            lists.push_back(folder + "/" + desktop + "-mimeapps.list");
        lists.push_back(folder + "/mimeapps.list");
    }
    return lists;
}

// Every installed entry by desktop file id, in the order of the folders that hold them.
class Entries {
public:
    Entries()
    {
        for (const std::string& folder : application_folders()) {
            std::error_code error;
            fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
            for (; !error && it != end; it.increment(error)) {
                if (it->path().extension() != ".desktop" || !it->is_regular_file(error))
                    continue;
                std::string id = it->path().lexically_relative(folder).string();
                std::replace(id.begin(), id.end(), '/', '-');
                if (m_paths.emplace(id, it->path().string()).second)
                    m_ids.push_back(id);
            }
        }
    }
    const std::vector<std::string>& ids() const { return m_ids; }
    std::optional<DesktopEntry> entry(const std::string& id) const
    {
        auto it = m_paths.find(id);
        return it == m_paths.end() ? std::nullopt : read_desktop_entry(it->second);
    }

private:
    std::map<std::string, std::string> m_paths;
    std::vector<std::string> m_ids;
};

bool takes_uris(const DesktopEntry& entry) { return command_for_uri(entry, "x:").has_value(); }

} // namespace

std::optional<DesktopEntry> find_scheme_handler(const std::string& scheme)
{
    const std::string type = "x-scheme-handler/" + scheme;
    Entries installed;
    std::vector<KeyFile> lists;
    for (const std::string& path : mimeapps_lists())
        if (auto list = read_key_file(path))
            lists.push_back(std::move(*list));
    auto ids_in = [&](const KeyFile& list, const char* group) {
        auto g = list.find(group);
        if (g == list.end())
            return std::vector<std::string>();
        auto line = g->second.find(type);
        return line == g->second.end() ? std::vector<std::string>() : list_value(line->second);
    };
    for (const KeyFile& list : lists)
        for (const std::string& id : ids_in(list, "Default Applications"))
            if (auto entry = installed.entry(id); entry && takes_uris(*entry))
                return entry;
    std::set<std::string> removed;
    for (const KeyFile& list : lists)
        for (const std::string& id : ids_in(list, "Removed Associations"))
            removed.insert(id);
    auto usable = [&](const std::string& id) -> std::optional<DesktopEntry> {
        auto entry = removed.count(id) ? std::nullopt : installed.entry(id);
        return entry && takes_uris(*entry) ? entry : std::nullopt;
    };
    for (const KeyFile& list : lists)
        for (const std::string& id : ids_in(list, "Added Associations"))
            if (auto entry = usable(id))
                return entry;
    for (const std::string& id : installed.ids())
        if (auto entry = usable(id); entry && std::count(entry->mime_types.begin(), entry->mime_types.end(), type))
            return entry;
    return std::nullopt;
}

} // namespace vq::process
