// Runs a built program as a user would: its arguments, extra environment settings, and what it
// printed on stdout and stderr, with its exit code.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vq::test {

struct ProgramResult {
    int exit_code = -1; // -1 when it could not start or died of a signal
    std::string out;
    std::string err;
};

inline std::string read_all(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

// This process's environment with `settings` ("NAME=value") on top.
inline std::vector<std::string> environment_with(const std::vector<std::string>& settings)
{
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e)
        env_strings.emplace_back(*e);
    for (const std::string& setting : settings) {
        std::string name = setting.substr(0, setting.find('=') + 1);
        std::erase_if(env_strings, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
        env_strings.push_back(setting);
    }
    return env_strings;
}

// The settings that keep a program a test starts inside `folder`: its home and data folder, its
// device (`folder`/device) and the folder of its endpoints.
inline std::vector<std::string> private_home(const std::string& folder)
{
    return { "HOME=" + folder, "XDG_DATA_HOME=" + folder + "/.local/share", "VELQUIN_DEVICE=" + folder + "/device",
             "XDG_RUNTIME_DIR=" + folder };
}

// `environment` entries are "NAME=value" and come on top of this process's environment.
inline ProgramResult run_program(const std::string& path, const std::vector<std::string>& args,
                                 const std::vector<std::string>& environment)
{
    ProgramResult result;
    std::vector<std::string> env_strings = environment_with(environment);
    std::vector<char*> envp, argv;
    for (std::string& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string program = path;
    std::vector<std::string> arg_strings = args;
    argv.push_back(program.data());
    for (std::string& a : arg_strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        return result;
    }
    result.out = read_all(out[0]); // the programs under test print little: one pipe at a time is enough
    result.err = read_all(err[0]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace vq::test
