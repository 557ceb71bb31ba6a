// Running the device tool from the tests.
#include "tool_fixture.h"


namespace vq::test {

// Runs the device tool as a separate process and hands back its exit status and both streams as
// text. run() puts --device in front and goes through start() and finish(), while ok() and
// snapshot() build on run(). The streams pass through files in the test's folder, so finish() must
// get the same name as the start() before it.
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

Process Tool::start(std::vector<std::string> args, const std::string& name)
{
    // run() has already put --device in front, so its arguments pass unchanged; { "init" } given
    // to start() directly becomes { "--device", <device>, "init" }.
    bool on_given = args.size() >= 2 && args[0] == "--device";
    if (!on_given)
        args.insert(args.begin(), { "--device", device() });
    args.insert(args.begin(), VQ_VQDEVICE_EXE);
    // A home of the test's own (its home and data folder, its device and the folder of its
    // endpoints): whatever the tool would find there without --device is the test's.
    const std::string& home = m_dir.path();
    return Process({ .argv = args,
                     .environment = { "HOME=" + home, "XDG_DATA_HOME=" + home + "/.local/share",
                                      "VELQUIN_DEVICE=" + home + "/device", "XDG_RUNTIME_DIR=" + home },
                     .out = Stream::file(output_file(m_dir, name, "out")),
                     .err = Stream::file(output_file(m_dir, name, "err")) });
}

Outcome Tool::finish(Process& tool, const std::string& name)
{
    // Status -1 cannot be mistaken for the tool's own 0, 1 or 2.
    if (!tool.started())
        return { -1, "", "cannot start the tool" };
    int status = tool.wait().exit_code;
    return { status, read_file(output_file(m_dir, name, "out")), read_file(output_file(m_dir, name, "err")) };
}

Outcome Tool::run(std::vector<std::string> args, const std::string& on)
{
    args.insert(args.begin(), { "--device", on.empty() ? device() : on });
    Process tool = start(args, "");
    return finish(tool, "");
}

std::string Tool::ok(const std::vector<std::string>& args, const std::string& on)
{
    Outcome r = run(args, on);
    // EXPECT, not ASSERT: the test goes on after a failure and gets whatever was printed.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

std::string Tool::snapshot()
{
    std::string all;
    // run(), not ok(): a command that fails, such as "sim list" without a card, adds its output
    // and no test failure. The "|" keeps the sections apart.
    for (auto cmd : { std::vector<std::string> { "calls", "list" },
                      { "sim", "list" },
                      { "accounts", "list" },
                      { "outbox", "list" },
                      { "contacts", "list" },
                      { "reg", "get", "HKCU\\System\\State\\Phone", "Missed Call Count" } })
        all += run(cmd).out + "|";
    return all;
}

} // namespace vq::test
