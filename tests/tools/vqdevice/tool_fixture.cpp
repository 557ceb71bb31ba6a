// Running the device tool from the tests.
#include "tool_fixture.h"

#include "support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

namespace vq::test {

// Spawns the built tool with stdout and stderr sent to files in the test's folder, waits for it
// and reads the files back as an Outcome. run() puts --device in front and chains start() and
// finish(); ok() and snapshot() build on run(). finish() finds the output by name, so it needs the
// name its start() was given. Runs without a name share the files out and err, each replacing what
// the last one left.
void expect_own_words(const std::string& err, const std::string& what)
{
    for (const std::string& line : lines_of(err)) {
        EXPECT_EQ(line.find("velquin:"), std::string::npos) << what << ": " << line;
        EXPECT_EQ(line.find("error -"), std::string::npos) << what << ": " << line;
        EXPECT_EQ(line.find("with error"), std::string::npos) << what << ": " << line;
    }
}

namespace {

std::string output_file(const TempDir& dir, const std::string& name, const char* stream)
{
    return dir.file(name.empty() ? stream : name + "." + stream);
}

} // namespace

pid_t Tool::start(std::vector<std::string> args, const std::string& name)
{
    bool on_given = args.size() >= 2 && args[0] == "--device";
    if (!on_given)
        args.insert(args.begin(), { "--device", device() });
    args.insert(args.begin(), VQ_VQDEVICE_EXE);
    std::vector<char*> argv;
    // The pointers go into the strings of args, so both insertions come first: a later one could
    // move the strings and leave argv dangling.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string out = output_file(m_dir, name, "out"), err = output_file(m_dir, name, "err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A home of the test's own: whatever the tool would find there without --device is the test's.
    std::vector<std::string> env_text = environment_with(private_home(m_dir.path()));
    std::vector<char*> envp;
    for (auto& e : env_text)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

Outcome Tool::finish(pid_t pid, const std::string& name)
{
    // The -1 of a failed start must not reach waitpid, which would take it as any child of the
    // test.
    if (pid < 0)
        return { -1, "", "cannot start the tool" };
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool killed by a signal has no exit status, hence -1; what it wrote before is still read.
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(output_file(m_dir, name, "out")),
             read_file(output_file(m_dir, name, "err")) };
}

Outcome Tool::run(std::vector<std::string> args, const std::string& on)
{
    args.insert(args.begin(), { "--device", on.empty() ? device() : on });
    return finish(start(args, ""), "");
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
    // The status is not checked: without a SIM card, sim list fails and still adds the bar that
    // keeps the listings apart.
    for (auto cmd : { std::vector<std::string> { "calls", "list" }, { "sim", "list" }, { "accounts", "list" },
                      { "outbox", "list" }, { "contacts", "list" },
                      { "reg", "get", "HKCU\\System\\State\\Phone", "Missed Call Count" } })
        all += run(cmd).out + "|";
    return all;
}

} // namespace vq::test
