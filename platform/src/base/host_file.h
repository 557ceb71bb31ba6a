// Host files read and written with care for what may be planted at a path: a read refuses what
// is not a regular file and stops at a size limit; a write goes through a temporary file of a
// random name in the target's folder, renamed over the target, and writes straight into a
// target that is a device or a pipe.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vq::base {

// The whole file at `path` when it is a regular file of at most `limit` bytes; otherwise nullopt
// with the reason (for people, naming the path) in `error`. A pipe or a device is refused
// without waiting for it.
std::optional<std::string> read_regular_file(const std::string& path, std::size_t limit, std::string& error);

// Writes `path` through `write`, which gets a descriptor open for writing and returns false
// (errno set) when it fails. A missing or regular file is replaced whole, or left as it was when
// anything fails; a device or a pipe (also through a symbolic link) is written directly; a folder,
// and a symbolic link that leads to a regular file or nowhere, are refused. False with the
// reason in `error`.
bool write_replacing(const std::string& path, const std::function<bool(int fd)>& write, std::string& error);

// Writes all of `bytes` to `fd`, however many calls it takes; false (errno set) on a failure.
bool write_all(int fd, std::string_view bytes);

} // namespace vq::base
