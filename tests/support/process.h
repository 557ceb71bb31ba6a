// The one way tests and benchmarks start a process: its arguments, its environment, where its
// standard streams come from and go, and its end (waited for, with a time limit, or forced).
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq::test {

// Where one standard stream of a started process comes from or goes.
struct Stream {
    enum class Kind { inherited, discarded, file, appended, captured, as_output, descriptor };
    Kind kind = Kind::inherited;
    std::string path;
    int fd = -1;

    static Stream inherited() { return {}; }                                         // this process's own
    static Stream discarded() { return { Kind::discarded }; }                        // /dev/null
    static Stream file(std::string path) { return { Kind::file, std::move(path) }; } // read, or made anew
    static Stream appended(std::string path) { return { Kind::appended, std::move(path) }; }
    static Stream captured() { return { Kind::captured }; }                   // kept in ProgramResult::out or err
    static Stream as_output() { return { Kind::as_output }; }                 // stderr: wherever stdout goes
    static Stream descriptor(int fd) { return { Kind::descriptor, {}, fd }; } // an open one of this process
};

struct Command {
    std::vector<std::string> argv; // argv[0] is the program: a path, or a name looked up on PATH
    // "NAME=value" settings over the environment passed on, each replacing the one of its name.
    std::vector<std::string> environment;
    // The names of this process's environment that are passed on; all of them when unset.
    std::optional<std::vector<std::string>> passed_on;
    Stream in, out, err;
    std::string folder; // the folder it starts in; this process's when empty
    // Sent SIGTERM when the thread that started it ends, also when the test process crashes.
    bool ends_with_this_process = false;
};

struct ProgramResult {
    int exit_code = -1; // -1 when it did not start, was ended by a signal or ran out of time
    int signal = 0;     // the signal that ended it, if one did
    bool timed_out = false;
    std::string out;     // what it printed, where stdout was captured
    std::string err;     // the same for stderr
    double peak_mib = 0; // the most resident memory it held
    double seconds = 0;  // from its start to its end
};

// A started process, ended (killed and reaped) with this object if it is still running then.
class Process {
public:
    Process() = default;
    explicit Process(const Command& command);
    // Runs `body` in a copy of this process that runs no program of its own (a fork without an
    // exec), ending with its result: for a child that must share what this process holds, as a
    // store connection, or act in it as another user. Anything else starts a program.
    static Process fork(const std::function<int()>& body);

    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // False once it has ended.
    bool running();
    void signal(int number) const;
    // Its end, once it comes; for one that did not start, exit_code -1.
    ProgramResult wait();
    // Its end within `limit`; one still running then is killed, its result timed_out.
    ProgramResult wait(std::chrono::milliseconds limit);
    // Sends `number` and waits for the end.
    ProgramResult stop(int number = SIGKILL);

private:
    bool reap(int options); // false while it runs (with WNOHANG)
    void end();             // killed and reaped if it still runs; nothing kept open
    ProgramResult finish(std::optional<std::chrono::steady_clock::time_point> deadline);

    pid_t m_pid = -1;
    int m_out = -1, m_err = -1; // this end of a captured stdout and stderr
    std::string m_out_text, m_err_text;
    std::chrono::steady_clock::time_point m_start, m_end;
    bool m_reaped = false;
    int m_status = -1; // from wait4, once reaped; -1 when nothing is known of its end
    rusage m_usage {};
    std::optional<ProgramResult> m_result; // once waited for
};

// Runs a program to its end as a user would: `args` after `path`, `environment` over this
// process's, what it prints on stdout and stderr kept.
ProgramResult run_program(const std::string& path, const std::vector<std::string>& args = {},
                          const std::vector<std::string>& environment = {});

// A program left running, a server or a watcher, with `environment` over this process's, its
// output added to `log` and nothing on its stdin; it ends with this process, also by a crash.
Process start_logged(const std::vector<std::string>& argv, const std::string& log,
                     const std::vector<std::string>& environment = {});

} // namespace vq::test
