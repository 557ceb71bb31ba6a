// velquin --help and --version: printed and exit 0 with no display to open and no device touched;
// any other command line still needs a display.
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Runs the program as a child process with its display variables blank and checks its exit code,
// output and error text. The device and runtime paths lie in the test's temporary directory and
// nothing here creates them, so finding either one after a run means the program got far enough to
// use it.
class CommandLine : public ::testing::Test {
protected:
    vq::test::ProgramResult run(const std::vector<std::string>& args)
    {
        return vq::test::run_program(VQ_VELQUIN_EXE, args,
                                     { "DISPLAY=", "WAYLAND_DISPLAY=", "VELQUIN_DISPLAY=", "VELQUIN_SCRIPT=",
                                       "VELQUIN_DEVICE=" + device(), "XDG_RUNTIME_DIR=" + m_dir.file("runtime") });
    }
    std::string device() const { return m_dir.file("device"); }
    bool touched() const { return std::filesystem::exists(device()) || std::filesystem::exists(m_dir.file("runtime")); }

    vq::test::TempDir m_dir;
};

TEST_F(CommandLine, HelpAndVersionPrintAndExitWithoutAWindow)
{
    // `starts` is a prefix, so a case can give just the first line of a longer text. The last case
    // passes both options and expects the version, not the help.
    struct Case {
        std::vector<std::string> args;
        std::string starts;
    } cases[] = {
        { { "--help" }, "Usage: velquin [-contacts | -sim | -favorites | -calls] [FILE.vcf]\n" },
        { { "-calls", "--help" }, "Usage: velquin" },
        { { "--version" }, "velquin " VQ_VERSION "\n" },
        { { "--version", "--help" }, "velquin " VQ_VERSION "\n" },
    };
    for (const Case& c : cases) {
        vq::test::ProgramResult r = run(c.args);
        EXPECT_EQ(r.exit_code, 0) << c.args[0] << r.err;
        EXPECT_EQ(r.out.substr(0, c.starts.size()), c.starts) << r.out;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_NE(run({ "--help" }).out.find("-favorites"), std::string::npos);
    // Compared whole, unlike in the loop: nothing may follow the version line.
    EXPECT_EQ(run({ "--version" }).out, "velquin " VQ_VERSION "\n");
    // One check covers every run above, as they share the same two paths.
    EXPECT_FALSE(touched());
}

TEST_F(CommandLine, OtherCommandLinesStillStartTheProgram)
{
    // Without a display the start fails as it always has: these are no information requests.
    for (std::vector<std::string> args :
         { std::vector<std::string> {}, { "-calls" }, { "--helpme" }, { "-help" }, { "version" } }) {
        vq::test::ProgramResult r = run(args);
        EXPECT_EQ(r.exit_code, 1) << (args.empty() ? "" : args[0]);
        // Ties the exit code 1 to the missing display rather than to a rejected argument.
        EXPECT_NE(r.err.find("no display found"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
