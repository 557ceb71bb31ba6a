// errno -> platform error codes.
#include "fs/host_error.h"

#include <cerrno>
#include <sys/stat.h>

namespace vq::fs {

// Maps errno values through a switch, with unlisted ones becoming ERROR_GEN_FAILURE; only ENOENT
// touches the disk, to see whether the parent folder exists.
DWORD error_from_errno(int error, const std::string& host_path)
{
    switch (error) {
    case ENOENT: {
        std::size_t slash = host_path.rfind('/');
        struct stat st {};
        // For "/a.txt" the slash is at 0, so one character is kept and "/" is tested, not an empty
        // path. A path without a slash gives ERROR_PATH_NOT_FOUND.
        bool parent = slash != std::string::npos && ::stat(host_path.substr(0, slash ? slash : 1).c_str(), &st) == 0 &&
                      S_ISDIR(st.st_mode);
        return parent ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

} // namespace vq::fs
