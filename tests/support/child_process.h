// Second processes for tests: the test binary runs itself again with VQ_CHILD_ROLE set, and the
// role registered under that name runs (before any test) and exits with its result.
#pragma once

#include "support/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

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

// Starts this test binary as a child running `role` with `arg`. Its stdout, which shows only the
// test runner's banner, is discarded; its stderr is this process's.
inline Process spawn_child(const std::string& role, const std::string& arg)
{
    return Process({ .argv = { "/proc/self/exe" },
                     .environment = { "VQ_CHILD_ROLE=" + role, "VQ_CHILD_ARG=" + arg },
                     .out = Stream::discarded() });
}

// The child's exit code, or -1 when it did not start or exit normally.
inline int run_child(const std::string& role, const std::string& arg)
{
    return spawn_child(role, arg).wait().exit_code;
}

} // namespace vq::test
