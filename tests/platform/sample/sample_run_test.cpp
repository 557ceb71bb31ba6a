// The sample program run as a user runs it: headless scripts that tap and quit, a script that
// cannot be parsed, and a display setting that is wrong.
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace vq::test {
namespace {

class SampleRun : public ::testing::Test {
protected:
    ProgramResult run_script(const std::string& script)
    {
        std::string path = folder.path() + "/script.txt";
        write_file(path, script);
        return run_program(VQ_SAMPLE_EXE, {}, { "VELQUIN_SCRIPT=" + path, "VELQUIN_DISPLAY=headless" });
    }
    TempDir folder;
};

TEST_F(SampleRun, AScriptTapsTheChildAndTheSoftKey)
{
    // The child lies at (40, 40)-(240, 160) of a window that starts below the 52-pixel status bar.
    ProgramResult r = run_script("tap 100 150\nsoftkey left\nidle\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "ready\nchild tapped\ncommand 1200\nexit\n");
}

TEST_F(SampleRun, TextTypedIntoTheEdit)
{
    // The edit lies at (40, 260)-(440, 308) of the window's client area.
    ProgramResult r = run_script("tap 240 336\ntext ab1\nkey Backspace\nidle\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "ready\nedit focus\nedit \"a\"\nedit \"ab\"\nedit \"ab1\"\nedit \"ab\"\nexit\n");
}

TEST_F(SampleRun, ALineThatCannotBeParsedStopsTheRunWithItsNumber)
{
    ProgramResult r = run_script("tap 100 150\nwait soon\n");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("line 2: wait takes 1 whole numbers"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("child tapped"), std::string::npos) << "nothing of a bad script runs";
}

TEST_F(SampleRun, AWrongDisplaySettingIsAClearError)
{
    ProgramResult r = run_program(VQ_SAMPLE_EXE, {}, { "VELQUIN_DISPLAY=framebuffer" });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("VELQUIN_DISPLAY must be sdl or headless"), std::string::npos) << r.err;
}

} // namespace
} // namespace vq::test
