// Second processes for tests: the test binary runs itself again with VQ_CHILD_ROLE set, and the
// role registered under that name runs (before any test) and exits with its result.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vq::test {

using ChildRole = std::function<int(const std::string& arg)>;

inline std::map<std::string, ChildRole>& child_roles()
{
    static std::map<std::string, ChildRole> roles;
    return roles;
}

class ChildRoleEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* role = std::getenv("VQ_CHILD_ROLE");
        if (!role)
            return;
        auto it = child_roles().find(role);
        const char* arg = std::getenv("VQ_CHILD_ARG");
        int code = it == child_roles().end() ? 99 : it->second(arg ? arg : "");
        std::fflush(nullptr);
        _exit(code);
    }
};

struct RegisterChildRole {
    RegisterChildRole(const std::string& name, ChildRole role)
    {
        static bool environment_added = false;
        if (!environment_added) {
            ::testing::AddGlobalTestEnvironment(new ChildRoleEnvironment);
            environment_added = true;
        }
        child_roles()[name] = std::move(role);
    }
};

// Starts this test binary as a child running `role` with `arg`; -1 when it cannot start.
inline pid_t spawn_child(const std::string& role, const std::string& arg)
{
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("VQ_CHILD_", 0) != 0)
            env_text.emplace_back(*e);
    env_text.push_back("VQ_CHILD_ROLE=" + role);
    env_text.push_back("VQ_CHILD_ARG=" + arg);
    std::vector<char*> envp;
    for (auto& s : env_text)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char* argv[] = { exe, nullptr };
    // The child's test banner would only clutter the parent's output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The child's exit code, or -1 when it did not exit normally.
inline int wait_child(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline int run_child(const std::string& role, const std::string& arg) { return wait_child(spawn_child(role, arg)); }

} // namespace vq::test
