// The program against what a careless or hostile user can hand it: script paths that are no
// script, each refused at once with a message and exit code 2.
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class HostileInput : public ::testing::Test {
protected:
    // velquin run headless on a device of its own; a run that hangs is killed after 30 s.
    vq::test::ProgramResult velquin(const std::string& script)
    {
        std::filesystem::create_directories(m_dir.file("device"));
        std::filesystem::create_directories(m_dir.file("run"));
        vq::test::Process program(
            { .argv = { VQ_VELQUIN_EXE },
              .environment = { "VELQUIN_DISPLAY=headless", "VELQUIN_DEVICE=" + m_dir.file("device"),
                               "VELQUIN_SCRIPT=" + script, "XDG_RUNTIME_DIR=" + m_dir.file("run"),
                               "HOME=" + m_dir.path(), "XDG_DATA_HOME=" + m_dir.file("data") },
              .out = vq::test::Stream::captured(),
              .err = vq::test::Stream::captured() });
        return program.wait(std::chrono::seconds(30));
    }

    vq::test::TempDir m_dir;
};

TEST_F(HostileInput, ScriptThatIsNoRegularFileIsRefusedAtOnce)
{
    std::filesystem::create_directories(m_dir.file("folder"));
    ASSERT_EQ(mkfifo(m_dir.file("pipe").c_str(), 0600), 0);
    vq::test::write_file(m_dir.file("long-line"), "idle\n" + std::string(100000, 'x') + "\n");
    struct Case {
        std::string script;
        const char* reason;
    } cases[] = {
        { m_dir.file("folder"), "is a folder" },
        { m_dir.file("pipe"), "is a pipe" },
        { "/dev/zero", "is a device" },
        { m_dir.file("long-line"), "line 2: longer than 4096 bytes" },
    };
    for (const Case& c : cases) {
        vq::test::ProgramResult r = velquin(c.script);
        EXPECT_EQ(r.exit_code, 2) << c.script << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.script << ": " << r.err;
    }
}

// The endpoint folder made beforehand open to others: the program says so and how to mend it,
// and keeps its endpoint in a private folder of its own (where a second start finds it).
TEST_F(HostileInput, EndpointFolderOpenToOthersIsRefusedAloud)
{
    std::string folder = m_dir.file("run/velquin");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    vq::test::write_file(m_dir.file("quit"), "quit\n");
    vq::test::ProgramResult r = velquin(m_dir.file("quit"));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find(folder), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("mode 0755"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("chmod 700 " + folder), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("kept in " + m_dir.file("run/velquin-" + std::to_string(getuid())) + " instead"),
              std::string::npos)
        << r.err;
}

} // namespace
