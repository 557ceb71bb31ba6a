// File handles on device paths: CreateFileW of regular files, with the platform's dispositions
// and sharing modes (honoured between this process's handles, and open stores' files count as
// held without sharing), ReadFile, WriteFile, SetFilePointer, GetFileSize, DeleteFileW,
// CreateDirectoryW, GetFileAttributesW.
#include "base/handles.h"
#include "base/text.h"
#include "fs/device.h"
#include "fs/host_error.h"
#include "store/store.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// CreateFileW turns a device path into a host path, opens a regular file and lists the resulting
// object in g_open, which later opens and deletions search by device and inode number for sharing
// conflicts. Calls that take a handle look the object up again and work on its descriptor, so the
// file position lives in the kernel and is shared by reads, writes and seeks. ReadFile and
// WriteFile run through one loop, transfer. Failures set the last error, mostly through fail, and
// return the call's own failure value.
struct OpenFile;

// Every open file of this process, for the sharing checks.
std::mutex g_open_lock;
// Plain pointers that own nothing: an object is added once its sharing check passes and takes
// itself out in its destructor. Touch the list only with g_open_lock held.
std::vector<OpenFile*> g_open;

struct OpenFile : vq::base::KernelObject {
    int fd = -1;
    DWORD access = 0;
    DWORD share = 0;
    // Device and inode number identify the file itself, so two different paths to one file still
    // meet in the sharing checks.
    dev_t dev = 0;
    ino_t ino = 0;

    ~OpenFile() override
    {
        {
            // Leaves the list before the descriptor closes: while the descriptor is open the inode
            // number cannot pass to a new file, so a listed entry never matches a stranger. For an
            // object that was never listed the erase does nothing.
            std::lock_guard guard(g_open_lock);
            std::erase(g_open, this);
        }
        close(fd);
    }
};

// Both handles must allow what the other one does; a handle without read or write access
// (attributes only) takes part in no sharing check.
bool compatible(const OpenFile& a, DWORD access, DWORD share)
{
    if (!a.access || !access)
        return true;
    auto allows = [](DWORD share_mode, DWORD wanted) {
        return (!(wanted & GENERIC_READ) || (share_mode & FILE_SHARE_READ)) &&
               (!(wanted & GENERIC_WRITE) || (share_mode & FILE_SHARE_WRITE));
    };
    // Checked both ways. If the first handle reads and shares only reading, a second open for
    // reading and writing is refused by the first test, whatever the second one shares.
    return allows(a.share, access) && allows(share, a.access);
}

// The returned reference keeps the object, and so its descriptor, alive for the whole call, even
// if the handle is closed meanwhile on another thread.
std::shared_ptr<OpenFile> file_of(HANDLE handle)
{
    std::shared_ptr<OpenFile> file = vq::base::find_handle_as<OpenFile>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

vq::fs::HostPath host_of(LPCWSTR name)
{
    if (!name) {
        return vq::fs::HostPath { {}, ERROR_INVALID_PARAMETER };
    }
    return vq::fs::to_host(vq::text::view(name));
}

// Returns FALSE for BOOL functions; the others follow it with a comma and their own failure value.
BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

} // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE)
{
    vq::fs::HostPath host = host_of(fileName);
    if (!host.ok())
        return fail(host.error), INVALID_HANDLE_VALUE;
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING ||
        (creationDisposition == TRUNCATE_EXISTING && !(desiredAccess & GENERIC_WRITE)))
        return fail(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;

    bool reads = desiredAccess & GENERIC_READ, writes = desiredAccess & GENERIC_WRITE;
    // Non-blocking, so that a pipe planted at the path cannot hold the open; only regular files
    // are taken, and their reads and writes never block anyway.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
    // OPEN_EXISTING and TRUNCATE_EXISTING add no flag, so a missing file makes the open fail.
    // O_TRUNC is not used for any disposition.
    switch (creationDisposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    }
    struct stat before {};
    // Must be asked before the open, since O_CREAT would make the file exist either way; the
    // answer later decides on truncation and on the reported error.
    bool existed = ::stat(host.path.c_str(), &before) == 0;
    if (existed && !S_ISREG(before.st_mode))
        return fail(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    // An open store holds its files without sharing.
    if (existed && vq::store::Store::holds_file(before.st_dev, before.st_ino))
        return fail(ERROR_SHARING_VIOLATION), INVALID_HANDLE_VALUE;

    // From here on a refusal just returns: dropping the last reference closes the descriptor.
    auto file = std::make_shared<OpenFile>();
    file->fd = open(host.path.c_str(), flags, 0666);
    if (file->fd < 0)
        return fail(vq::fs::error_from_errno(errno, host.path)), INVALID_HANDLE_VALUE;
    struct stat st {};
    // Looks at what was really opened, as the path may have changed since the first look; the
    // identity stored below comes from the descriptor too.
    if (fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    file->access = desiredAccess & (GENERIC_READ | GENERIC_WRITE);
    file->share = shareMode;
    file->dev = st.st_dev;
    file->ino = st.st_ino;
    {
        // Check and insertion share one lock, so two conflicting opens cannot both pass. On a
        // refusal the guard is released before `file` is destroyed, whose destructor takes the
        // same lock.
        std::lock_guard guard(g_open_lock);
        for (const OpenFile* other : g_open)
            if (other->dev == file->dev && other->ino == file->ino && !compatible(*other, file->access, shareMode))
                return fail(ERROR_SHARING_VIOLATION), INVALID_HANDLE_VALUE;
        g_open.push_back(file.get());
    }
    // Truncate only once the sharing check has passed: a refused open changes nothing.
    bool truncate = creationDisposition == TRUNCATE_EXISTING || (creationDisposition == CREATE_ALWAYS && existed);
    // Without write access the descriptor is read-only and ftruncate would fail, so CREATE_ALWAYS
    // then truncates by path.
    if (truncate && (writes ? ftruncate(file->fd, 0) : ::truncate(host.path.c_str(), 0)) != 0)
        return fail(vq::fs::error_from_errno(errno, host.path)), INVALID_HANDLE_VALUE;
    bool reports_existing = existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
    // ERROR_ALREADY_EXISTS accompanies a valid handle here; it tells the caller that the file was
    // not new.
    SetLastError(reports_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return vq::base::insert_handle(std::move(file));
}

namespace {

// Repeats partial reads or writes (`step` moves bytes at an offset into the buffer) until `size`
// bytes moved or a read finds the end of the file.
template <typename Step>
BOOL transfer(HANDLE handle, DWORD needed_access, bool has_buffer, DWORD size, LPDWORD moved, LPOVERLAPPED overlapped,
              Step step)
{
    if (moved)
        *moved = 0;
    std::shared_ptr<OpenFile> file = file_of(handle);
    if (!file)
        return FALSE;
    if (overlapped || (!has_buffer && size))
        return fail(ERROR_INVALID_PARAMETER);
    if (!(file->access & needed_access))
        return fail(ERROR_ACCESS_DENIED);
    DWORD done = 0;
    while (done < size) {
        ssize_t n = step(file->fd, done, size - done);
        // A signal interrupted the call before any byte moved, so the same step is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(vq::fs::error_from_errno(errno, {}));
        if (n == 0)
            break;
        done += DWORD(n);
        // Updated after every step, so a failure later on still reports the bytes already moved:
        // 60 of 100 written before an error leaves 60.
        if (moved)
            *moved = done;
    }
    // A short read is a success, being the end of the file; a short write is not.
    if (needed_access == GENERIC_WRITE && done < size)
        return fail(ERROR_DISK_FULL);
    return TRUE;
}

} // namespace

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    return transfer(handle, GENERIC_READ, buffer != nullptr, bytesToRead, bytesRead, overlapped,
                    [&](int fd, DWORD at, DWORD n) { return read(fd, static_cast<char*>(buffer) + at, n); });
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    return transfer(handle, GENERIC_WRITE, buffer != nullptr, bytesToWrite, bytesWritten, overlapped,
                    [&](int fd, DWORD at, DWORD n) { return write(fd, static_cast<const char*>(buffer) + at, n); });
}

DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD moveMethod)
{
    std::shared_ptr<OpenFile> file = file_of(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    // Without a high part the distance is a signed 32-bit number.
    std::int64_t move = distanceHigh
                          ? std::int64_t((std::uint64_t(std::uint32_t(*distanceHigh)) << 32) | std::uint32_t(distance))
                          : std::int64_t(distance);
    std::int64_t base = 0;
    struct stat st {};
    switch (moveMethod) {
    case FILE_BEGIN:
        break;
    case FILE_CURRENT:
        base = lseek(file->fd, 0, SEEK_CUR);
        break;
    case FILE_END:
        if (fstat(file->fd, &st) != 0)
            return fail(vq::fs::error_from_errno(errno, {})), INVALID_SET_FILE_POINTER;
        base = st.st_size;
        break;
    default:
        return fail(ERROR_INVALID_PARAMETER), INVALID_SET_FILE_POINTER;
    }
    std::int64_t target = base + move;
    // Refused before the seek, so the old position stays.
    if (target < 0)
        return fail(ERROR_NEGATIVE_SEEK), INVALID_SET_FILE_POINTER;
    // The largest position allowed without a high part is 0xFFFFFFFE, because 0xFFFFFFFF would
    // look like INVALID_SET_FILE_POINTER.
    if (!distanceHigh && target > 0xFFFFFFFELL)
        return fail(ERROR_INVALID_PARAMETER), INVALID_SET_FILE_POINTER;
    if (lseek(file->fd, off_t(target), SEEK_SET) < 0)
        return fail(vq::fs::error_from_errno(errno, {})), INVALID_SET_FILE_POINTER;
    if (distanceHigh)
        *distanceHigh = LONG(std::uint64_t(target) >> 32);
    // A position whose low part is 0xFFFFFFFF is told from a failure by the cleared error.
    SetLastError(ERROR_SUCCESS);
    return DWORD(std::uint64_t(target) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE handle, LPDWORD fileSizeHigh)
{
    std::shared_ptr<OpenFile> file = file_of(handle);
    if (!file)
        return INVALID_FILE_SIZE;
    struct stat st {};
    if (fstat(file->fd, &st) != 0)
        return fail(vq::fs::error_from_errno(errno, {})), INVALID_FILE_SIZE;
    std::uint64_t size = std::uint64_t(st.st_size);
    if (fileSizeHigh)
        *fileSizeHigh = DWORD(size >> 32);
    // A size whose low part equals INVALID_FILE_SIZE is recognised as valid by this cleared error.
    SetLastError(ERROR_SUCCESS);
    // For 5368709120 bytes the high part is 1 and the low part returned is 1073741824.
    return DWORD(size & 0xFFFFFFFFu);
}

BOOL DeleteFileW(LPCWSTR fileName)
{
    vq::fs::HostPath host = host_of(fileName);
    if (!host.ok())
        return fail(host.error);
    struct stat st {};
    // lstat does not follow a final link, matching unlink, which removes the link itself.
    if (::lstat(host.path.c_str(), &st) != 0)
        return fail(vq::fs::error_from_errno(errno, host.path));
    if (S_ISDIR(st.st_mode))
        return fail(ERROR_ACCESS_DENIED);
    if (vq::store::Store::holds_file(st.st_dev, st.st_ino))
        return fail(ERROR_SHARING_VIOLATION);
    // Held until after the unlink, so no new handle can be listed between the check and the
    // removal.
    std::lock_guard guard(g_open_lock);
    for (const OpenFile* other : g_open)
        if (other->dev == st.st_dev && other->ino == st.st_ino && other->access && !(other->share & FILE_SHARE_DELETE))
            return fail(ERROR_SHARING_VIOLATION);
    if (::unlink(host.path.c_str()) != 0)
        return fail(vq::fs::error_from_errno(errno, host.path));
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES)
{
    vq::fs::HostPath host = host_of(pathName);
    if (!host.ok())
        return fail(host.error);
    if (::mkdir(host.path.c_str(), 0777) != 0)
        return fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : vq::fs::error_from_errno(errno, host.path));
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName)
{
    vq::fs::HostPath host = host_of(fileName);
    if (!host.ok())
        return fail(host.error), INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    if (::stat(host.path.c_str(), &st) != 0)
        return fail(vq::fs::error_from_errno(errno, host.path)), INVALID_FILE_ATTRIBUTES;
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    // Only the owner's write bit counts, not whether this process could really write.
    return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}
