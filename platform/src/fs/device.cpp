// Device root, mounts and device-path resolution. `..` is resolved lexically and may not climb
// above the mount the path is in at that point; `.` and doubled separators are ignored.
#include "fs/device.h"

#include "base/text.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace vq::fs {

// Turns device paths into host paths and keeps the host folders behind the mounts. to_host and
// to_host_search split a path into components; resolve walks them, settles on the deepest mount
// reached and joins the remaining components to that mount's host folder. The folders are worked
// out on first use, or set beforehand, and live in globals guarded by g_lock. A refusal travels
// back as the error code of a HostPath with an empty path.
const char16_t app_mount[] = u"\\Program Files\\Velquin\\";
const char16_t user_mount[] = u"\\Application Data\\Velquin\\";

namespace {

// Guards the four strings below, where empty means not worked out yet. It is not recursive, so
// code running under it must not call the public accessors.
std::mutex g_lock;
std::string g_device_root;
std::string g_app_folder;
std::string g_user_folder;
std::string g_executable;

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// $XDG_DATA_HOME/velquin, where the data of the user's own live.
std::string default_user_folder()
{
    std::string data = env("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored just like an unset or empty one.
    if (data.empty() || data[0] != '/')
        data = env("HOME") + "/.local/share";
    return data + "/velquin";
}

// Uses default_user_folder, not user_folder: device_root calls this with g_lock held, and
// user_folder would lock it again. A folder given to set_user_folder therefore does not move the
// device root.
std::string default_device_root()
{
    std::string root = env("VELQUIN_DEVICE");
    return root.empty() ? default_user_folder() + "/device" : root;
}

// Runs with g_lock held by the caller.
void read_executable()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    std::string exe = n > 0 ? std::string(buffer, std::size_t(n)) : std::string("/velquin");
    std::size_t slash = exe.rfind('/');
    // A folder that is already set is kept. /opt/vq/velquin gives /opt/vq, while /velquin has its
    // slash at 0 and gives / instead of an empty string.
    if (g_app_folder.empty())
        g_app_folder = slash == 0 ? "/" : exe.substr(0, slash);
    g_executable = exe.substr(slash + 1);
}

struct Mount {
    std::vector<std::u16string> folded; // the device path's components, case-folded
    // A function rather than a string, so that a folder set later is seen by the next resolve. It
    // takes g_lock, which resolve must not hold.
    std::string (*host)();
};

const Mount mounts[] = {
    { {}, device_root },
    { { u"program files", u"velquin" }, app_folder },
    { { u"application data", u"velquin" }, user_folder },
};

bool is_separator(char16_t c) { return c == u'\\' || c == u'/'; }

bool valid_name(std::u16string_view name, bool pattern)
{
    for (char16_t c : name) {
        if (c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|')
            return false;
        if (!pattern && (c == u'*' || c == u'?'))
            return false;
    }
    return true;
}

// The parts are views into `path` and last only as long as its characters do.
std::vector<std::u16string_view> split(std::u16string_view path)
{
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        // The end of the path counts as a separator, which closes the last component; empty runs
        // are dropped, so \a\\b gives a and b.
        if (i == path.size() || is_separator(path[i])) {
            if (i > start)
                parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

HostPath refused(DWORD error) { return HostPath { {}, error }; }

HostPath resolve(const std::vector<std::u16string_view>& parts)
{
    std::vector<std::u16string_view> stack;
    const Mount* mount = &mounts[0];
    for (std::u16string_view part : parts) {
        if (!valid_name(part, false))
            return refused(ERROR_INVALID_NAME);
        if (part == u".")
            continue;
        if (part == u"..") {
            // At the mount's own depth there is nothing left to pop: \Program Files\Velquin\.. is
            // refused, while \Program Files\..\x is still in the root mount and resolves to x.
            if (stack.size() == mount->folded.size())
                return refused(ERROR_ACCESS_DENIED);
            stack.pop_back();
            continue;
        }
        stack.push_back(part);
        for (const Mount& m : mounts) {
            // Only a mount deeper than the present one can take over, and `..` never leaves a
            // mount, so `mount` never has to be set back.
            if (m.folded.size() != stack.size() || m.folded.size() <= mount->folded.size())
                continue;
            bool same = true;
            for (std::size_t i = 0; i < stack.size() && same; ++i)
                same = text::fold(stack[i]) == m.folded[i];
            if (same)
                mount = &m;
        }
    }
    std::string host = mount->host();
    // The mount's own components are replaced by its host folder: \Program Files\Velquin\skins\a
    // becomes app_folder() + /skins/a. Names keep the case they were given in.
    for (std::size_t i = mount->folded.size(); i < stack.size(); ++i) {
        std::optional<std::string> name = text::to_utf8(stack[i]);
        if (!name)
            return refused(ERROR_INVALID_NAME);
        host += '/';
        host += *name;
    }
    return HostPath { host, 0 };
}

} // namespace

std::string device_root()
{
    std::lock_guard guard(g_lock);
    if (g_device_root.empty())
        g_device_root = default_device_root();
    return g_device_root;
}

bool make_device_root()
{
    std::error_code error;
    std::filesystem::create_directories(device_root(), error);
    return std::filesystem::is_directory(device_root(), error);
}

std::string app_folder()
{
    std::lock_guard guard(g_lock);
    if (g_executable.empty())
        read_executable();
    return g_app_folder;
}

std::string executable_name()
{
    std::lock_guard guard(g_lock);
    if (g_executable.empty())
        read_executable();
    return g_executable;
}

std::string user_folder()
{
    std::lock_guard guard(g_lock);
    if (g_user_folder.empty())
        g_user_folder = default_user_folder();
    return g_user_folder;
}

void set_device_root(std::string host_folder)
{
    std::lock_guard guard(g_lock);
    g_device_root = std::move(host_folder);
}

void set_app_folder(std::string host_folder)
{
    std::lock_guard guard(g_lock);
    // Settles g_executable first, so that a later read_executable has no reason to run and touch
    // the folder set here.
    if (g_executable.empty())
        read_executable();
    g_app_folder = std::move(host_folder);
}

void set_user_folder(std::string host_folder)
{
    std::lock_guard guard(g_lock);
    g_user_folder = std::move(host_folder);
}

HostPath to_host(std::u16string_view device_path)
{
    if (device_path.empty() || !is_separator(device_path[0]))
        return refused(ERROR_PATH_NOT_FOUND);
    return resolve(split(device_path));
}

HostPath to_host_search(std::u16string_view device_pattern, std::u16string& pattern)
{
    if (device_pattern.empty() || !is_separator(device_pattern[0]))
        return refused(ERROR_PATH_NOT_FOUND);
    std::vector<std::u16string_view> parts = split(device_pattern);
    // The root alone or a trailing separator leaves no last component to serve as the pattern.
    if (parts.empty() || is_separator(device_pattern.back()))
        return refused(ERROR_FILE_NOT_FOUND);
    std::u16string_view last = parts.back();
    if (!valid_name(last, true))
        return refused(ERROR_INVALID_NAME);
    // Wildcards are allowed in the last component only; resolve refuses them in the folder part.
    parts.pop_back();
    pattern = last;
    return resolve(parts);
}

} // namespace vq::fs
