// The launcher as a desktop or phone shell uses it: the file the build installs opens files with
// %f and has one action per tab, and each action's command line, run while the program runs,
// brings the running copy forward on that tab.
#include "program_fixture.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace vq::test;
namespace fs = std::filesystem;

// The launcher's groups and their keys.
using Groups = std::map<std::string, std::map<std::string, std::string>>;

Groups read_launcher(const std::string& path)
{
    Groups groups;
    std::ifstream in(path);
    std::string line, group;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']')
            group = line.substr(1, line.size() - 2);
        else if (auto eq = line.find('='); eq != std::string::npos)
            groups[group][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return groups;
}

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

class DesktopActions : public ProgramTest {};

TEST_F(DesktopActions, LauncherOpensFilesAndHasATabPerAction)
{
    Groups g = read_launcher(VQ_DESKTOP_FILE);
    auto& entry = g["Desktop Entry"];
    EXPECT_EQ(entry["Exec"], "velquin %f");
    EXPECT_NE(entry["MimeType"].find("text/vcard;"), std::string::npos);
    EXPECT_EQ(entry["Actions"], "contacts;sim;favorites;calls;");
    EXPECT_EQ(entry["StartupWMClass"], "com.quenfold.Velquin");
}

TEST_F(DesktopActions, EachActionBringsTheRunningCopyForwardOnItsTab)
{
    make_device("device");
    Groups g = read_launcher(VQ_DESKTOP_FILE);
    const char* const actions[TAB_COUNT] = { "contacts", "sim", "favorites", "calls" }; // in the tabs' order
    // One running copy per action, each with an endpoint folder of its own, all at once.
    std::vector<Process> running;
    for (int tab = 0; tab < TAB_COUNT; ++tab) {
        runtime = file("runtime" + std::to_string(tab));
        fs::create_directories(runtime);
        running.push_back(start("idle\nshot " + file("ready" + std::to_string(tab) + ".png") + "\nsleep 2500\nshot " +
                                    file("after" + std::to_string(tab) + ".png") + "\n",
                                { tab == TAB_CONTACTS ? "-calls" : "-contacts" }));
    }
    for (int tab = 0; tab < TAB_COUNT; ++tab) {
        std::vector<std::string> command = words(g[std::string("Desktop Action ") + actions[tab]]["Exec"]);
        ASSERT_FALSE(command.empty()) << actions[tab];
        EXPECT_EQ(command[0], "velquin") << actions[tab];
        ASSERT_TRUE(wait_for_shot("ready" + std::to_string(tab))) << actions[tab];
        EXPECT_EQ(shown_tab(shot("ready" + std::to_string(tab))), tab == TAB_CONTACTS ? TAB_CALLS : TAB_CONTACTS)
            << actions[tab];
        runtime = file("runtime" + std::to_string(tab));
        EXPECT_EQ(run("quit\n", { command.begin() + 1, command.end() }), 0) << actions[tab];
    }
    for (int tab = 0; tab < TAB_COUNT; ++tab) {
        EXPECT_EQ(finish(running[tab]), 0) << actions[tab];
        EXPECT_EQ(shown_tab(shot("after" + std::to_string(tab))), tab) << actions[tab];
    }
}

} // namespace
