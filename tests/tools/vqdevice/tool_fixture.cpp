// Running the device tool from the tests.
#include "tool_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace vq::test {

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');)
        fields.push_back(f);
    return fields;
}

pid_t Tool::start(std::vector<std::string> args, const std::string& name)
{
    bool on_given = args.size() >= 2 && args[0] == "--device";
    if (!on_given)
        args.insert(args.begin(), { "--device", device() });
    args.insert(args.begin(), VQ_VQDEVICE_EXE);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string out = m_dir.file(name + ".out"), err = m_dir.file(name + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

Outcome Tool::finish(pid_t pid, const std::string& name)
{
    if (pid < 0)
        return { -1, "", "cannot start the tool" };
    int status = 0;
    waitpid(pid, &status, 0);
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(m_dir.file(name + ".out")),
             read_file(m_dir.file(name + ".err")) };
}

Outcome Tool::run(std::vector<std::string> args, const std::string& on)
{
    args.insert(args.begin(), { "--device", on.empty() ? device() : on });
    return finish(start(args, "run"), "run");
}

std::string Tool::ok(const std::vector<std::string>& args, const std::string& on)
{
    Outcome r = run(args, on);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

std::string Tool::snapshot()
{
    std::string all;
    for (auto cmd : { std::vector<std::string> { "calls", "list" }, { "sim", "list" }, { "accounts", "list" },
                      { "outbox", "list" }, { "contacts", "list" },
                      { "reg", "get", "HKCU\\System\\State\\Phone", "Missed Call Count" } })
        all += run(cmd).out + "|";
    return all;
}

} // namespace vq::test
