// The private folder that holds this user's endpoints, one socket per process named by pid.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vq::wm::remote {

// $XDG_RUNTIME_DIR/velquin, or /tmp/velquin-<uid> when XDG_RUNTIME_DIR is unset or not absolute.
std::string default_folder();
// Where this user's processes look for the endpoint folder, in order: the default folder, then
// folders of the program's own for when the one before is refused, $XDG_RUNTIME_DIR/velquin-<uid>
// and /tmp/velquin-<uid>. Every process takes the first it can open private, so all find one another.
std::vector<std::string> candidate_folders();

// Creates `path` (mode 0700) when missing. False when it is not a plain directory of ours, or
// group or others may enter it: another user could then plant or read endpoints there. The
// reason, naming the folder and the mend, goes to `why` when given.
bool open_private_folder(const std::string& path, std::string* why = nullptr);

std::string socket_path(const std::string& folder, pid_t pid);

// The pids of the endpoints in `folder`, ascending, without `self`.
std::vector<pid_t> list_endpoints(const std::string& folder, pid_t self);

} // namespace vq::wm::remote
