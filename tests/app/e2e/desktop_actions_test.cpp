// The launcher as a desktop or phone shell uses it: the file the build installs opens files with
// %f and has one action per tab, and each action's command line, run while the program runs,
// brings the running copy forward on that tab.
#include "program_fixture.h"

#include "bmp.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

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

class DesktopActions : public ProgramTest {
protected:
    // The selected tab cell of the strip shows the skin's Down picture of that tab.
    bool shows_tab(const vq::skinbmp::RgbaImage& image, int tab, const std::string& name)
    {
        auto bytes = vq::skinbmp::read_file(fs::path(VQ_VELQUIN_EXE).parent_path().string() + "/Skin/Default/VQ_Tab_" + name +
                                            "_Down.bmp");
        EXPECT_TRUE(bytes.value) << name;
        auto cell = bytes.value ? vq::skinbmp::decode_bmp(*bytes.value) : decltype(vq::skinbmp::decode_bmp({})) {};
        EXPECT_TRUE(cell.value) << name;
        if (!cell.value)
            return false;
        for (auto [x, y] : { std::pair { 10, 10 }, std::pair { 60, 40 }, std::pair { 100, 70 } }) {
            const auto& p = cell.value->image.at(x, y);
            if (at(image, 120 * tab + x, 52 + 456 + y) != (std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b))
                return false;
        }
        return true;
    }
};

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
    settings(u"Default", u"English");
    Groups g = read_launcher(VQ_DESKTOP_FILE);
    const std::pair<std::string, std::string> actions[] = {
        { "contacts", "Contacts" }, { "sim", "Sim" }, { "favorites", "Favorites" }, { "calls", "Calls" }
    };
    // One running copy per action, each with an endpoint folder of its own, all at once.
    std::vector<pid_t> running;
    for (int tab = 0; tab < 4; ++tab) {
        m_runtime = file("runtime" + std::to_string(tab));
        fs::create_directories(m_runtime);
        std::string ready = file("ready" + std::to_string(tab) + ".png"), after = file("after" + std::to_string(tab) + ".png");
        running.push_back(start(VQ_VELQUIN_EXE, "idle\nshot " + ready + "\nsleep 2500\nshot " + after + "\n",
                                { tab == 0 ? "-calls" : "-contacts" }));
    }
    for (int tab = 0; tab < 4; ++tab) {
        const auto& [id, name] = actions[tab];
        std::vector<std::string> command = words(g["Desktop Action " + id]["Exec"]);
        ASSERT_FALSE(command.empty()) << id;
        EXPECT_EQ(command[0], "velquin") << id;
        ASSERT_TRUE(wait_for("ready" + std::to_string(tab) + ".png")) << id;
        EXPECT_FALSE(shows_tab(shot("ready" + std::to_string(tab) + ".png"), tab, name)) << id << ": already on its tab";
        m_runtime = file("runtime" + std::to_string(tab));
        EXPECT_EQ(finish(start(VQ_VELQUIN_EXE, "quit\n", { command.begin() + 1, command.end() })), 0) << id;
    }
    for (int tab = 0; tab < 4; ++tab) {
        EXPECT_EQ(finish(running[tab]), 0) << actions[tab].first;
        EXPECT_TRUE(shows_tab(shot("after" + std::to_string(tab) + ".png"), tab, actions[tab].second)) << actions[tab].first;
    }
}

} // namespace
