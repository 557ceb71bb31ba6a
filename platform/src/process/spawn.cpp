// Spawning with posix_spawn (safe in a threaded process; exec failures come back as errors) and
// reaping: a process whose handle closes while it still runs is reaped later, never left a zombie.
#include "process/spawn.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts host programs and follows them to their end with waitpid. spawn() wraps a new pid in a
// Process, whose wait(), exit_code() and destructor go through reap(), which collects the exit
// status once and keeps it. A Process destroyed while its program runs leaves the pid in
// g_orphans, and the next spawn() collects those that have ended since. One mutex guards that list
// and the counter behind the ids of programs without a pid.
extern char** environ;

namespace vq::process {

namespace {

std::mutex g_orphans_mutex;
std::vector<int> g_orphans;
DWORD g_next_own_id = 1;

void reap_orphans()
{
    std::lock_guard lock(g_orphans_mutex);
    // waitpid gives 0 while the child still runs, so just those pids stay; a collected child and a
    // pid waitpid refuses both leave the list.
    std::erase_if(g_orphans, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

DWORD error_from_errno(int e)
{
    switch (e) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOMEM:
    case EAGAIN:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

bool is_executable_file(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

} // namespace

Process::Process(DWORD exit_code)
    : m_pid(0)
    , m_ended(true)
    , m_exit_code(exit_code)
{
    std::lock_guard lock(g_orphans_mutex);
    // Ids of the platform's own programs stay clear of host pids' usual range.
    m_id = 0x40000000u + g_next_own_id++;
}

Process::Process(int pid)
    : m_pid(pid)
    , m_id(static_cast<DWORD>(pid))
    , m_ended(false)
    , m_exit_code(STILL_ACTIVE)
{
}

Process::~Process()
{
    // A program made from an exit code counts as ended from the start, so its pid of 0, which
    // waitpid would take as any child in the process group, never gets that far.
    if (m_ended || reap(false))
        return;
    std::lock_guard lock(g_orphans_mutex);
    g_orphans.push_back(m_pid);
}

bool Process::reap(bool block)
{
    if (m_ended)
        return true;
    int status = 0;
    pid_t r;
    do
        r = waitpid(m_pid, &status, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    m_ended = true;
    // Death by a signal becomes 128 plus its number, so SIGKILL (9) gives 137. A normal end keeps
    // its 0 to 255, so neither can be mistaken for STILL_ACTIVE (259).
    m_exit_code = r < 0 ? 1 : WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : 128u + WTERMSIG(status);
    return true;
}

bool Process::wait(DWORD timeout_ms)
{
    if (timeout_ms == INFINITE)
        return reap(true);
    // waitpid has no timeout: look every few milliseconds.
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (reap(false))
            return true;
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative: from 10.900 s to 11.150 s it is 1000 - 750 = 250
        // ms.
        long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
        if (elapsed >= static_cast<long>(timeout_ms))
            return false;
        usleep(2000);
    }
}

DWORD Process::exit_code()
{
    reap(false);
    return m_exit_code;
}

// argv needs at least one item; *error is written only on failure.
std::shared_ptr<Process> spawn(const std::vector<std::string>& argv, DWORD* error)
{
    reap_orphans();
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The program inherits no handles: only standard input, output and error stay open.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    int rc = argv[0].find('/') == std::string::npos
               ? posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
               : posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        *error = error_from_errno(rc);
        return nullptr;
    }
    return std::make_shared<Process>(static_cast<int>(pid));
}

std::string find_in_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // The <= lets a trailing colon count: "/bin:" gives "/bin" and then an empty entry, which
    // means the current directory.
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (is_executable_file(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

bool open_with_desktop(const std::string& target)
{
    std::string opener = find_in_path("xdg-open");
    if (opener.empty())
        return false;
    DWORD error = 0;
    // The handle is dropped at once, so an opener that is still running becomes an orphan for a
    // later spawn() to collect.
    return spawn({ opener, target }, &error) != nullptr;
}

} // namespace vq::process
