// FindFirstFileW / FindNextFileW / FindClose: a search takes a sorted snapshot of the folder's
// matching entries when it starts. "." and ".." are never listed; names that are not UTF-8 on
// the host cannot be opened by a device path and are left out.
#include "base/handles.h"
#include "base/text.h"
#include "fs/device.h"
#include "fs/host_error.h"
#include "fs/pattern.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Turns a host folder into a Windows search that hands out one entry per call. FindFirstFileW
// reads the whole folder, keeps what make_entry accepts, sorts it, returns the first entry and
// puts the list behind a handle. FindNextFileW moves the shared `next` index through that fixed
// list, so later changes in the folder do not disturb a running search. FindClose removes the
// handle.
struct Search : vq::base::KernelObject {
    std::vector<WIN32_FIND_DATAW> entries;
    std::size_t next = 0;
    bool closes_with_close_handle() const override { return false; }
};

// Unsigned wrap-around keeps times before 1970 right: a tv_sec of -1 becomes 11644473599 after the
// addition.
FILETIME file_time(const timespec& t)
{
    // 100-ns units since 1601-01-01; the Unix epoch is 11644473600 s later.
    std::uint64_t units = (std::uint64_t(t.tv_sec) + 11644473600ULL) * 10000000ULL + std::uint64_t(t.tv_nsec) / 100;
    return FILETIME { DWORD(units & 0xFFFFFFFFu), DWORD(units >> 32) };
}

bool make_entry(const std::string& folder, const char* host_name, std::u16string_view pattern, WIN32_FIND_DATAW& entry)
{
    std::optional<std::u16string> name = vq::text::to_utf16(host_name);
    // At most MAX_PATH - 1 units pass, which leaves room in cFileName for the null that ends the
    // name when the entries are sorted.
    if (!name || name->size() >= MAX_PATH || !vq::fs::name_matches(pattern, *name))
        return false;
    struct stat st {};
    std::string path = folder + "/" + host_name;
    // stat follows links, so a link shows its target's size and times; lstat still lists a link
    // whose target is gone. An entry deleted since readdir fails both and is left out.
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0)
        return false;
    entry = WIN32_FIND_DATAW {};
    entry.dwFileAttributes = S_ISDIR(st.st_mode)    ? FILE_ATTRIBUTE_DIRECTORY
                           : (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL
                                                    : FILE_ATTRIBUTE_READONLY;
    entry.ftCreationTime = file_time(st.st_ctim);
    entry.ftLastAccessTime = file_time(st.st_atim);
    entry.ftLastWriteTime = file_time(st.st_mtim);
    // A directory keeps the zero size set above. A file of 5368709120 bytes gives high 1 and low
    // 0x40000000.
    if (!S_ISDIR(st.st_mode)) {
        entry.nFileSizeHigh = DWORD(std::uint64_t(st.st_size) >> 32);
        entry.nFileSizeLow = DWORD(std::uint64_t(st.st_size) & 0xFFFFFFFFu);
    }
    vq::text::copy_cut(*name, entry.cFileName, MAX_PATH);
    return true;
}

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

} // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW findData)
{
    if (!pattern || !findData)
        return fail(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
    std::u16string name_pattern;
    vq::fs::HostPath folder = vq::fs::to_host_search(vq::text::view(pattern), name_pattern);
    if (!folder.ok())
        return fail(folder.error), INVALID_HANDLE_VALUE;
    DIR* dir = opendir(folder.path.c_str());
    // ENOENT is settled here because error_from_errno would answer ERROR_FILE_NOT_FOUND for a
    // missing folder whose parent exists.
    if (!dir)
        return fail(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                        : vq::fs::error_from_errno(errno, folder.path)),
               INVALID_HANDLE_VALUE;
    auto search = std::make_shared<Search>();
    while (dirent* d = readdir(dir)) {
        if (!std::strcmp(d->d_name, ".") || !std::strcmp(d->d_name, ".."))
            continue;
        WIN32_FIND_DATAW entry;
        if (make_entry(folder.path, d->d_name, name_pattern, entry))
            search->entries.push_back(entry);
    }
    closedir(dir);
    if (search->entries.empty())
        return fail(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
    // Names compare by UTF-16 code unit, so case counts: "B" comes before "a".
    std::sort(search->entries.begin(), search->entries.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
        return std::u16string_view(a.cFileName) < std::u16string_view(b.cFileName);
    });
    *findData = search->entries[search->next++];
    SetLastError(ERROR_SUCCESS);
    return vq::base::insert_handle(std::move(search));
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData)
{
    std::shared_ptr<Search> search = vq::base::find_handle_as<Search>(find);
    if (!search)
        return fail(ERROR_INVALID_HANDLE);
    if (!findData)
        return fail(ERROR_INVALID_PARAMETER);
    // With three entries `next` is 1 after FindFirstFileW: two calls succeed, the third fails here
    // and leaves `next` alone, so later calls fail alike.
    if (search->next >= search->entries.size())
        return fail(ERROR_NO_MORE_FILES);
    *findData = search->entries[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    if (!vq::base::find_handle_as<Search>(find))
        return fail(ERROR_INVALID_HANDLE);
    vq::base::remove_handle(find);
    return TRUE;
}
