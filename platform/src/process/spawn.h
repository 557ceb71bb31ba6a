// Started programs as kernel objects: host programs spawned directly (no shell), and the device
// programs the platform runs itself, which have finished by the time their handle is made.
#pragma once

#include "base/handles.h"

#include <string>
#include <vector>

namespace vq::process {

class Process : public base::KernelObject {
public:
    // A program that already ran in this process with `exit_code`.
    explicit Process(DWORD exit_code);
    // A spawned host process.
    explicit Process(int pid);
    ~Process() override;

    DWORD id() const { return m_id; }
    // Waits up to `timeout_ms` (INFINITE: no limit) for the end; true when it has ended.
    bool wait(DWORD timeout_ms);
    // STILL_ACTIVE while running.
    DWORD exit_code();

private:
    bool reap(bool block);

    int m_pid;
    DWORD m_id;
    bool m_ended;
    DWORD m_exit_code;
};

// Spawns `argv[0]` (an absolute host path, or a name looked up in PATH) with exactly these
// arguments; errno-style failure as the platform's error code in *error.
std::shared_ptr<Process> spawn(const std::vector<std::string>& argv, DWORD* error);

// The full path of an executable found in PATH, or empty.
std::string find_in_path(const std::string& name);

// Hands a URI or file to the desktop (xdg-open) without waiting; false when there is no
// xdg-open or it cannot be started.
bool open_with_desktop(const std::string& target);

} // namespace vq::process
