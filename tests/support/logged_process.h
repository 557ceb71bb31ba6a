// A program the test leaves running, its output in a log file, ended with the test process.
#pragma once

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace vq::test {

// Runs `argv` (found on PATH) with output to `log`; its process id, -1 when it cannot start. The
// program is ended with the test process, also when that one crashes.
inline pid_t spawn_logged(const std::vector<std::string>& argv, const std::string& log)
{
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (auto& a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    int in = open("/dev/null", O_RDONLY), out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
        _exit(127);
    execvp(raw[0], raw.data());
    _exit(127);
}

} // namespace vq::test
