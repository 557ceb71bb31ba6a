// The program as a user starts it: velquin run headless on a device of its own, its screenshots
// checked at known places; a second launch handing its tab to the running copy.
#include "support/run_program.h"
#include "support/temp_dir.h"

#include "config/AppSettings.h"
#include "config/SkinResources.h"
#include "fs/device.h"

#include <platform/shell.h>

#include "bmp.h"
#include "png_read.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vq::skinbmp::Rgb;

std::uint32_t xrgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }
std::uint32_t xrgb(Rgb p) { return std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b; }

class StartScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(device());
        vq::fs::set_device_root(device());
        vq::fs::set_app_folder(fs::path(VQ_VELQUIN_EXE).parent_path().string());
    }

    std::string device() const { return m_dir.file("device"); }
    std::string file(const std::string& name) const { return m_dir.file(name); }

    void settings(const char16_t* skin, const char16_t* language)
    {
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentSkin", skin), S_OK);
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentLanguage", language), S_OK);
    }

    // Starts `program` headless with `script`; its process id.
    pid_t start(const std::string& program, const std::string& script, const std::vector<std::string>& args)
    {
        std::string script_file = file("script" + std::to_string(m_scripts++) + ".txt");
        vq::test::write_file(script_file, script);
        // Only what a user's session would give it, with the home, device and endpoints the test's own.
        std::vector<std::string> env_text = vq::test::private_home(m_dir.path());
        env_text.insert(env_text.end(), { "VELQUIN_DISPLAY=headless", "VELQUIN_SCRIPT=" + script_file });
        // The sanitizers' settings reach the program too.
        for (const char* name : { "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS" })
            if (const char* value = std::getenv(name))
                env_text.push_back(std::string(name) + "=" + value);
        std::vector<char*> env, argv;
        for (std::string& e : env_text)
            env.push_back(e.data());
        env.push_back(nullptr);
        std::vector<std::string> arg_text = { program };
        arg_text.insert(arg_text.end(), args.begin(), args.end());
        for (std::string& a : arg_text)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), env.data()), 0);
        return pid;
    }

    // Its exit code; -1 when it had to be killed after 30 seconds.
    static int finish(pid_t pid)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int run(const std::string& script, const std::vector<std::string>& args = {})
    {
        return finish(start(VQ_VELQUIN_EXE, script, args));
    }

    vq::skinbmp::RgbaImage shot(const std::string& name)
    {
        auto image = vq::skinbmp::read_png(file(name));
        EXPECT_TRUE(image.value) << name;
        return image.value ? *image.value : vq::skinbmp::RgbaImage {};
    }

    static std::uint32_t at(const vq::skinbmp::RgbaImage& image, int x, int y)
    {
        const auto& p = image.at(x, y);
        return std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b;
    }

    // Pixels of `colour` in the middle of the header band (the title's place).
    static int title_pixels(const vq::skinbmp::RgbaImage& image, COLORREF colour)
    {
        int n = 0;
        for (int y = 52 + 8; y < 52 + 52; ++y)
            for (int x = 100; x < 380; ++x)
                n += at(image, x, y) == xrgb(colour);
        return n;
    }

    vq::test::TempDir m_dir;
    int m_scripts = 0;
};

TEST_F(StartScreen, DefaultSkinPaintsBackgroundTitleAndSoftKeys)
{
    settings(u"Default", u"English");
    ASSERT_EQ(run("idle\nshot " + file("a.png") + "\n", { "-calls" }), 0);
    auto image = shot("a.png");
    ASSERT_EQ(image.width, 480);
    AppSettings settings;
    SkinResources skin;
    ASSERT_TRUE(skin.Load(settings));
    EXPECT_EQ(at(image, 240, 52 + 300), xrgb(skin.skin_list_top_color));
    EXPECT_GT(title_pixels(image, skin.skin_header_font_color), 50); // "Calls (All)"
}

TEST_F(StartScreen, DefaultSkinArtFillsTheHeaderAndTheTabStrip)
{
    settings(u"Default", u"English");
    ASSERT_EQ(run("idle\nshot " + file("b.png") + "\n", { "-calls" }), 0);
    auto image = shot("b.png");
    std::string skin = fs::path(VQ_VELQUIN_EXE).parent_path().string() + "/Skin/Default/";
    auto bitmap = [&](const char* name) {
        auto bytes = vq::skinbmp::read_file(skin + name);
        EXPECT_TRUE(bytes.value) << name;
        auto decoded = vq::skinbmp::decode_bmp(*bytes.value);
        EXPECT_TRUE(decoded.value) << name;
        return decoded.value->image;
    };
    // The header tile starts at the header's corner; the current tab's cell is its Down picture.
    auto header = bitmap("VQ_Header_Background.bmp");
    EXPECT_EQ(at(image, 240 % header.width, 52 + 2), xrgb(header.at(240 % header.width, 2)));
    auto calls = bitmap("VQ_Tab_Calls_Down.bmp");
    ASSERT_EQ(calls.width, 120);
    ASSERT_EQ(calls.height, 80);
    for (auto [x, y] : { std::pair { 10, 10 }, std::pair { 60, 40 }, std::pair { 100, 70 } })
        EXPECT_EQ(at(image, 360 + x, 52 + 456 + y), xrgb(calls.at(x, y))) << x << "," << y;
}

TEST_F(StartScreen, EmptySkinFolderStillShowsHeaderAndStrip)
{
    // A copy of the program beside an empty skin folder.
    std::string app = file("app");
    fs::create_directories(app + "/Skin/Empty");
    fs::copy(fs::path(VQ_VELQUIN_EXE).parent_path() / "Language", app + "/Language", fs::copy_options::recursive);
    fs::copy_file(VQ_VELQUIN_EXE, app + "/velquin");
    settings(u"Empty", u"English");
    // A tap on its OK button answers the "Skin file ERROR!" box.
    pid_t pid = start(app + "/velquin", "tap 240 359\nidle\nshot " + file("c.png") + "\n", { "-sim" });
    ASSERT_EQ(finish(pid), 0);
    auto image = shot("c.png");
    EXPECT_EQ(at(image, 240, 52 + 300), 0xFFFFFFu);               // default list colour
    EXPECT_GT(title_pixels(image, RGB(51, 51, 51)), 50);           // "SIM " in the default colour
    EXPECT_EQ(at(image, 60, 52 + 500), 0xFFFFFFu);                 // strip without art
}

TEST_F(StartScreen, SecondLaunchHandsItsTabToTheFirstAndExits)
{
    settings(u"Default", u"English");
    AppSettings settings;
    SkinResources skin;
    skin.Load(settings);
    struct Case {
        std::vector<std::string> first, second;
        bool titled_after; // the contacts tab has no title; the calls tab has one
    } cases[] = {
        { {}, { "-calls" }, true },
        { { "-calls" }, {}, false },           // an empty command line asks for the contacts tab
        { { "-calls" }, { "-nothing" }, true }, // no switch: the tab stays
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string ready = file("ready" + std::to_string(n) + ".png"), after = file("after" + std::to_string(n) + ".png");
        ++n;
        pid_t first = start(VQ_VELQUIN_EXE, "idle\nshot " + ready + "\nsleep 2500\nshot " + after + "\n", c.first);
        for (int i = 0; i < 500 && !fs::exists(ready); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(fs::exists(ready)) << n;
        EXPECT_EQ(title_pixels(shot(fs::path(ready).filename()), skin.skin_header_font_color) > 50, !c.first.empty()) << n;
        EXPECT_EQ(run("quit\n", c.second), 0) << n;
        EXPECT_EQ(finish(first), 0) << n;
        EXPECT_EQ(title_pixels(shot(fs::path(after).filename()), skin.skin_header_font_color) > 50, c.titled_after) << n;
    }
}

} // namespace
