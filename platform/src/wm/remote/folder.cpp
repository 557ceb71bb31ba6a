// Finding, creating and checking the endpoint folder; naming and listing its sockets.
#include "wm/remote/folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vq::wm::remote {

namespace {

constexpr std::string_view k_suffix = ".sock";

// Accepts only names that `socket_path` could have produced. "412.sock" gives 412, while
// "0412.sock", "+412.sock" and ".sock" give nothing. The server's temporary "412.sock.new" fails
// the suffix test, so a socket that is not listening yet is never listed.
std::optional<pid_t> pid_of(std::string_view name)
{
    if (name.size() <= k_suffix.size() || !name.ends_with(k_suffix))
        return std::nullopt;
    std::string_view digits = name.substr(0, name.size() - k_suffix.size());
    if (digits.front() < '1' || digits.front() > '9')
        return std::nullopt;
    pid_t pid = 0;
    // A number too large for pid_t sets `ec`, and a stray character, as in "41a.sock", leaves
    // `end` short of the last digit; both reject the name.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (ec != std::errc() || end != digits.data() + digits.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

} // namespace

std::string default_folder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/velquin";
    return "/tmp/velquin-" + std::to_string(getuid());
}

std::vector<std::string> candidate_folders()
{
    const std::string own = "velquin-" + std::to_string(getuid());
    std::vector<std::string> folders { default_folder() };
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        folders.push_back(std::string(runtime) + "/" + own);
    // Without a usable XDG_RUNTIME_DIR the default folder already is the /tmp one, so the list
    // keeps a single entry; otherwise it has three.
    if (folders.back() != "/tmp/" + own)
        folders.push_back("/tmp/" + own);
    return folders;
}

bool open_private_folder(const std::string& path, std::string* why)
{
    auto refuse = [&](const std::string& reason) {
        if (why)
            *why = "the endpoint folder " + path + " " + reason;
        return false;
    };
    struct stat st {};
    // An existing path is no error here, because the checks below decide whether it will do. lstat
    // does not follow a symbolic link, so a link to a folder is refused as not being a folder.
    if ((mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) || lstat(path.c_str(), &st) != 0)
        return refuse(std::string("cannot be made: ") + std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return refuse("is not a folder: remove it");
    if (st.st_uid != getuid())
        return refuse("belongs to another user: remove it or set XDG_RUNTIME_DIR to a folder of yours");
    // Any permission bit for group or others refuses the folder: 0755 & 077 leaves 055, 0700
    // leaves 0.
    if (st.st_mode & 077) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        return refuse(std::string("is open to other users (mode ") + mode + "): make it private with chmod 700 " +
                      path);
    }
    return true;
}

std::string socket_path(const std::string& folder, pid_t pid)
{
    return folder + "/" + std::to_string(pid) + std::string(k_suffix);
}

std::vector<pid_t> list_endpoints(const std::string& folder, pid_t self)
{
    std::vector<pid_t> pids;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened reads the same as one without endpoints.
    if (!dir)
        return pids;
    while (dirent* entry = readdir(dir)) {
        auto pid = pid_of(entry->d_name);
        if (pid && *pid != self)
            pids.push_back(*pid);
    }
    closedir(dir);
    // readdir promises no order, so the ascending order comes from here.
    std::sort(pids.begin(), pids.end());
    return pids;
}

} // namespace vq::wm::remote
