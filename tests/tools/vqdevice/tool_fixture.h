// The device tool's tests' fixture: the built vqdevice run on a temporary device folder, its
// output and status read back.
#pragma once

#include "support/lines.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vq::test {

struct Outcome {
    int status; // the exit status; -1 when the tool did not exit by itself
    std::string out;
    std::string err;
};

// What the tool prints on stderr is its own and in words: no other program's name, no bare
// error number.
void expect_own_words(const std::string& err, const std::string& what);

class Tool : public ::testing::Test {
protected:
    std::string device() const { return m_dir.file("device"); }

    // Runs the tool on `on` (the test's device when empty) and waits for it; its output goes to
    // the files "out" and "err" of the test's folder.
    Outcome run(std::vector<std::string> args, const std::string& on = "");
    // Starts the tool (on the test's device unless the arguments begin with --device) without
    // waiting; its output goes to `name`.out and `name`.err of the test's folder.
    Process start(std::vector<std::string> args, const std::string& name);
    // Waits for a tool started with start().
    Outcome finish(Process& tool, const std::string& name);
    // Runs a command that must succeed; its output.
    std::string ok(const std::vector<std::string>& args, const std::string& on = "");
    // What the device holds, as the tool lists it.
    std::string snapshot();

    vq::test::TempDir m_dir;
};

} // namespace vq::test
