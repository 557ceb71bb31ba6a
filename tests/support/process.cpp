// Starting, waiting for and ending the processes of tests and benchmarks. A process is started
// with posix_spawn, which costs the same however large the test process has grown; only one that
// must end with this process is forked, since only a forked child can ask for the parent-death
// signal before it runs its program.
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

// Turns a Command into a running child and then into a ProgramResult. The constructor prepares
// argument and environment copies, opens the streams through StreamPlan, launches by spawn or
// fork_and_exec, and keeps the read ends of captured pipes. Both waits and stop go through finish,
// which drains those pipes while it watches for the exit. reap records status, usage and end time,
// and m_reaped then bars further use of the pid, whose number the system may give to another
// process.
extern char** environ;

namespace vq::test {

namespace {

using Clock = std::chrono::steady_clock;

std::string name_of(const std::string& setting) { return setting.substr(0, setting.find('=')); }

// The filter applies to this process's variables only, not to the command's settings: with
// PATH=/bin and LANG=C here, passed_on {PATH} and a setting LANG=de, the child gets PATH=/bin and
// LANG=de. A passed_on that is set but empty passes nothing on.
std::vector<std::string> environment_for(const Command& command)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string setting = *e;
        if (!command.passed_on || std::ranges::count(*command.passed_on, name_of(setting)) > 0)
            env.push_back(setting);
    }
    for (const std::string& setting : command.environment) {
        // Erasing before adding keeps one entry per name, so of two settings with the same name
        // the later one wins.
        std::erase_if(env, [&](const std::string& e) { return name_of(e) == name_of(setting); });
        env.push_back(setting);
    }
    return env;
}

// The pointers lead into `strings`, which must stay alive and unchanged until the child is
// launched. The exec calls find the end of the list by the null pointer.
std::vector<char*> pointers_to(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The descriptors a child's standard streams are made from, opened here (close-on-exec, so that a
// process another thread starts meanwhile does not inherit them) and closed once it has started.
class StreamPlan {
public:
    StreamPlan(const Command& command)
    {
        // The order matters: as_output on stderr reads the source already settled for stdout. The
        // first failure ends the loop and leaves ok() false.
        const Stream* streams[3] = { &command.in, &command.out, &command.err };
        for (int target = 0; target < 3 && m_ok; ++target)
            plan(target, *streams[target]);
    }
    ~StreamPlan()
    {
        // These include the write ends of captured pipes. While this process held one open,
        // reading the other end would never reach the end of the stream.
        for (int fd : m_owned)
            close(fd);
        for (int fd : m_read_ends)
            if (fd >= 0)
                close(fd);
    }

    bool ok() const { return m_ok; }
    // The child's descriptor `target` (0, 1, 2) becomes this one; -1 to keep this process's.
    int source(int target) const { return m_source[target]; }
    // This end of a captured stdout or stderr, handed over to the caller.
    int take_read_end(int target) { return std::exchange(m_read_ends[target - 1], -1); }

private:
    void plan(int target, const Stream& s)
    {
        switch (s.kind) {
        case Stream::Kind::inherited:
            return;
        case Stream::Kind::discarded:
            return open_as(target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY);
        case Stream::Kind::file:
            return open_as(target, s.path, target == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC);
        case Stream::Kind::appended:
            return open_as(target, s.path, O_WRONLY | O_CREAT | O_APPEND);
        case Stream::Kind::captured: {
            int ends[2];
            // A captured stdin is refused, as there is a read end to keep for stdout and stderr
            // only.
            m_ok = target > 0 && pipe2(ends, O_CLOEXEC) == 0;
            if (m_ok) {
                m_read_ends[target - 1] = ends[0];
                m_owned.push_back(ends[1]);
                m_source[target] = ends[1];
            }
            return;
        }
        case Stream::Kind::as_output:
            // With stdout inherited its source is -1, so stderr is made from descriptor 1 itself.
            m_source[target] = m_source[1] >= 0 ? m_source[1] : 1;
            return;
        case Stream::Kind::descriptor:
            m_source[target] = s.fd;
            return;
        }
    }
    void open_as(int target, const std::string& path, int flags)
    {
        int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
        m_ok = fd >= 0;
        if (m_ok) {
            m_owned.push_back(fd);
            m_source[target] = fd;
        }
    }

    bool m_ok = true;
    std::array<int, 3> m_source { -1, -1, -1 };
    // Stdout at index 0 and stderr at 1, hence the `target - 1` above.
    std::array<int, 2> m_read_ends { -1, -1 };
    std::vector<int> m_owned;
};

// The actions run in the child in the order added, the folder change last, so a relative program
// path with a slash is looked up in the new folder. Stream files were already opened relative to
// this process's folder.
pid_t spawn(const Command& command, const StreamPlan& streams, std::vector<char*>& argv, std::vector<char*>& envp)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int target = 0; target < 3; ++target)
        if (streams.source(target) >= 0)
            posix_spawn_file_actions_adddup2(&actions, streams.source(target), target);
    if (!command.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, command.folder.c_str());
    pid_t pid = -1;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Between the fork and the exec only calls that are safe in a child of a threaded process.
pid_t fork_and_exec(const Command& command, const StreamPlan& streams, std::vector<char*>& argv,
                    std::vector<char*>& envp)
{
    const pid_t parent = getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent ended before prctl took effect, the death signal would never come; a changed
    // parent id reveals that.
    if (getppid() != parent)
        _exit(127);
    for (int target = 0; target < 3; ++target)
        if (streams.source(target) >= 0 && dup2(streams.source(target), target) < 0)
            _exit(127);
    if (!command.folder.empty() && chdir(command.folder.c_str()) != 0)
        _exit(127);
    // When this fails the child exits with 127, so the caller sees a started process that ended,
    // not a pid of -1.
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

// Reads what is there; false at the end of the stream.
bool read_some(int fd, std::string& into)
{
    char buffer[65536];
    ssize_t n = read(fd, buffer, sizeof buffer);
    // An interrupted read counts as "more may come" and the caller polls again; other errors count
    // as the end of the stream.
    if (n < 0 && errno == EINTR)
        return true;
    if (n <= 0)
        return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

} // namespace

// An empty argv or a stream that cannot be opened leaves the object not started, and waiting on it
// gives a default result.
Process::Process(const Command& command)
{
    if (command.argv.empty())
        return;
    std::vector<std::string> args = command.argv, env = environment_for(command);
    std::vector<char*> argv = pointers_to(args), envp = pointers_to(env);
    StreamPlan streams(command);
    if (!streams.ok())
        return;
    m_start = Clock::now();
    m_pid = command.ends_with_this_process ? fork_and_exec(command, streams, argv, envp)
                                           : spawn(command, streams, argv, envp);
    if (m_pid > 0) {
        m_out = streams.take_read_end(1);
        m_err = streams.take_read_end(2);
    }
}

Process Process::fork(const std::function<int()>& body)
{
    Process p;
    p.m_start = Clock::now();
    p.m_pid = ::fork();
    // _exit skips destructors and exit handlers in the copy; copied Process objects would
    // otherwise kill this process's other children.
    if (p.m_pid == 0)
        _exit(body());
    return p;
}

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        // The process held so far is killed and reaped before its pid is overwritten. The
        // moved-from object gets -1, so its destructor ends nothing.
        end();
        m_pid = std::exchange(other.m_pid, -1);
        m_out = std::exchange(other.m_out, -1);
        m_err = std::exchange(other.m_err, -1);
        m_out_text = std::move(other.m_out_text);
        m_err_text = std::move(other.m_err_text);
        m_start = other.m_start;
        m_end = other.m_end;
        m_reaped = std::exchange(other.m_reaped, false);
        m_status = other.m_status;
        m_usage = other.m_usage;
        m_result = std::exchange(other.m_result, std::nullopt);
    }
    return *this;
}

Process::~Process() { end(); }

void Process::end()
{
    if (started() && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        reap(0);
    }
    for (int fd : { m_out, m_err })
        if (fd >= 0)
            close(fd);
    m_pid = m_out = m_err = -1;
    m_reaped = false;
    m_status = -1;
    m_result.reset();
}

// Zero comes back only under WNOHANG while the child runs. A failed wait also counts as reaped, so
// that loops waiting for the end can finish.
bool Process::reap(int options)
{
    int r;
    while ((r = wait4(m_pid, &m_status, options, &m_usage)) < 0 && errno == EINTR) {}
    if (r == 0)
        return false;
    if (r < 0)
        m_status = -1; // not ours to wait for: nothing is known of its end
    m_reaped = true;
    m_end = Clock::now();
    return true;
}

// This may reap the child; the status and usage are kept for a later wait.
bool Process::running() { return started() && !m_reaped && !reap(WNOHANG); }

void Process::signal(int number) const
{
    if (started() && !m_reaped)
        ::kill(m_pid, number);
}

ProgramResult Process::wait() { return finish(std::nullopt); }

ProgramResult Process::wait(std::chrono::milliseconds limit) { return finish(Clock::now() + limit); }

// The wait has no time limit, so a program that handles the signal may take as long as it likes to
// end.
ProgramResult Process::stop(int number)
{
    signal(number);
    return wait();
}

// Reading and waiting are interleaved because a child that fills a pipe blocks until someone reads
// it, and would never exit. The result is stored, so a repeated wait returns the same one.
ProgramResult Process::finish(std::optional<Clock::time_point> deadline)
{
    if (m_result || !started())
        return m_result.value_or(ProgramResult {});
    ProgramResult result;
    // A pidfd becomes readable when the process ends, which lets one poll watch for output and
    // exit together.
    const int pidfd = m_reaped ? -1 : static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
    while (m_out >= 0 || m_err >= 0 || !m_reaped) {
        if (m_out < 0 && m_err < 0 && !deadline) {
            reap(0);
            break;
        }
        std::vector<pollfd> watched;
        for (int fd : { m_out, m_err, m_reaped ? -1 : pidfd })
            if (fd >= 0)
                watched.push_back({ fd, POLLIN, 0 });
        int timeout = -1;
        // Rounding up turns 0.4 ms left into 1, not a busy loop of zero timeouts. The lower bound
        // of 0 matters because poll takes a negative timeout as endless.
        if (deadline)
            timeout = int(
                std::max<long>(0, std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count()));
        if (!m_reaped && pidfd < 0)
            timeout = timeout < 0 ? 10 : std::min(timeout, 10); // no way to hear of its end: look now and then
        poll(watched.data(), watched.size(), timeout);
        for (const pollfd& w : watched)
            for (auto [fd, text] : { std::pair { &m_out, &m_out_text }, std::pair { &m_err, &m_err_text } })
                if (w.fd == *fd && (w.revents & (POLLIN | POLLHUP | POLLERR)) && !read_some(*fd, *text)) {
                    close(*fd);
                    *fd = -1;
                }
        // Reaping before the deadline check means a child that ended just in time is not reported
        // as timed out.
        if (!m_reaped)
            reap(WNOHANG);
        if (deadline && Clock::now() >= *deadline) {
            // With a limit of 1000 ms, a child that exits with 0 after 200 ms but leaves a
            // background writer on its stdout ends the loop at 1000 ms with timed_out false and
            // exit code 0.
            result.timed_out = !m_reaped;
            if (!m_reaped) {
                ::kill(m_pid, SIGKILL);
                reap(0);
            }
            break; // what a process it left behind still writes is not waited for
        }
    }
    if (pidfd >= 0)
        close(pidfd);
    for (int* fd : { &m_out, &m_err })
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    // A child may exit by itself between the last look and the kill; its exit code is still
    // withheld once timed_out is set.
    if (m_status >= 0 && WIFEXITED(m_status) && !result.timed_out)
        result.exit_code = WEXITSTATUS(m_status);
    if (m_status >= 0 && WIFSIGNALED(m_status))
        result.signal = WTERMSIG(m_status);
    result.out = std::move(m_out_text);
    result.err = std::move(m_err_text);
    result.peak_mib = double(m_usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    // m_end is taken at the reap, so time spent draining pipes afterwards is not counted.
    result.seconds = std::chrono::duration<double>(m_end - m_start).count();
    m_result = result;
    return result;
}

// Stdin stays this process's own, and there is no time limit.
ProgramResult run_program(const std::string& path, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment)
{
    Command command {
        .argv = { path }, .environment = environment, .out = Stream::captured(), .err = Stream::captured()
    };
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    return Process(command).wait();
}

// Stdout and stderr share one descriptor opened for appending, so their output lands in the log in
// the order written. A program that cannot be found shows as started, then ended with 127.
Process start_logged(const std::vector<std::string>& argv, const std::string& log,
                     const std::vector<std::string>& environment)
{
    return Process({ .argv = argv,
                     .environment = environment,
                     .in = Stream::discarded(),
                     .out = Stream::appended(log),
                     .err = Stream::as_output(),
                     .ends_with_this_process = true });
}

} // namespace vq::test
