// Careful reads and writes of host files.
#include "base/host_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vq::base {

namespace {

// What a file that is not a regular one is, for messages.
const char* kind_of(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISLNK(mode))
        return "a symbolic link";
    return "not a regular file";
}

bool fail(std::string& error, const std::string& path, const std::string& why)
{
    error = path + ": " + why;
    return false;
}

bool fail_errno(std::string& error, const std::string& path)
{
    return fail(error, path, errno ? std::strerror(errno) : "cannot be written");
}

std::string folder_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A device or a pipe: written in place. A pipe nobody reads fails at once instead of waiting.
bool write_directly(const std::string& path, const std::function<bool(int fd)>& write, std::string& error)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENXIO ? fail(error, path, "nobody reads from it") : fail_errno(error, path);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool ok = write(fd);
    int saved = errno;
    ok = ::close(fd) == 0 && ok;
    errno = ok ? 0 : saved;
    return ok || fail_errno(error, path);
}

// A file of a new random name beside `path`, made by this call (O_EXCL: never an existing file
// or link), with the permissions a new file gets here.
int make_temporary(const std::string& path, std::string& temp)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned char random[6];
        if (getentropy(random, sizeof random) != 0)
            return -1;
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%02x%02x%02x%02x%02x%02x", random[0], random[1], random[2], random[3],
                      random[4], random[5]);
        temp = folder_of(path) + "/." + name_of(path) + "." + suffix;
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Written into a temporary file and renamed over the target once complete; `keep_mode`: the
// permissions of the file it replaces.
bool write_through_temporary(const std::string& path, std::optional<mode_t> keep_mode,
                             const std::function<bool(int fd)>& write, std::string& error)
{
    std::string temp;
    int fd = make_temporary(path, temp);
    if (fd < 0)
        return fail_errno(error, path);
    bool ok = write(fd) && (!keep_mode || fchmod(fd, *keep_mode) == 0) && fsync(fd) == 0;
    int saved = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) {
        // The rename itself outlives a crash once the folder is on disk.
        if (int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
            (void)fsync(dir);
            ::close(dir);
        }
        return true;
    }
    saved = ok ? errno : saved;
    ::unlink(temp.c_str());
    errno = saved;
    return fail_errno(error, path);
}

} // namespace

std::optional<std::string> read_regular_file(const std::string& path, std::size_t limit, std::string& error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail_errno(error, path), std::nullopt;
    struct stat st {};
    std::optional<std::string> bytes;
    if (fstat(fd, &st) != 0)
        fail_errno(error, path);
    else if (!S_ISREG(st.st_mode))
        fail(error, path, std::string("is ") + kind_of(st.st_mode) + ", not a regular file");
    else if (std::size_t(st.st_size) > limit)
        fail(error, path, "is larger than " + std::to_string(limit) + " bytes");
    else
        bytes.emplace();
    // Read to the end, however long the file has grown since fstat, but never past the limit.
    char buffer[65536];
    while (bytes) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail_errno(error, path);
            bytes.reset();
        } else if (n == 0) {
            break;
        } else if (bytes->size() + std::size_t(n) > limit) {
            fail(error, path, "is larger than " + std::to_string(limit) + " bytes");
            bytes.reset();
        } else {
            bytes->append(buffer, std::size_t(n));
        }
    }
    ::close(fd);
    return bytes;
}

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

bool write_replacing(const std::string& path, const std::function<bool(int fd)>& write, std::string& error)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return fail_errno(error, path);
        return write_through_temporary(path, std::nullopt, write, error);
    }
    if (S_ISREG(st.st_mode))
        return write_through_temporary(path, st.st_mode & 07777, write, error);
    if (S_ISLNK(st.st_mode)) {
        // A link to a device or a pipe (/dev/stdout) is how such a target is often named; a link
        // to a file may have been planted to have the write land in that file.
        struct stat target {};
        if (::stat(path.c_str(), &target) != 0 || S_ISREG(target.st_mode) || S_ISDIR(target.st_mode))
            return fail(error, path, "is a symbolic link; name the file it points at instead");
        return write_directly(path, write, error);
    }
    if (S_ISDIR(st.st_mode))
        return fail(error, path, "is a folder");
    return write_directly(path, write, error);
}

} // namespace vq::base
