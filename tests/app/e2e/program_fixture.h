// The real program for whole-program scenarios: velquin started headless on a device of the
// test's own with a script, from a folder of the test's choosing, and its screenshots read back.
#pragma once

#include "support/temp_dir.h"

#include "config/AppSettings.h"
#include "fs/device.h"

#include <platform/shell.h>

#include "png_read.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_runtime = m_dir.file("");
        use_device("device");
        vq::fs::set_app_folder(std::filesystem::path(VQ_VELQUIN_EXE).parent_path().string());
        vq::fs::set_user_folder(file("data/velquin"));
    }

    // A fresh device folder for the program and this process (a folder once used is never
    // removed while the test runs: this process may still have its stores open).
    void use_device(const std::string& name)
    {
        m_device = m_dir.file(name);
        std::filesystem::create_directories(m_device);
        vq::fs::set_device_root(m_device);
    }
    std::string device() const { return m_device; }
    std::string file(const std::string& name) const { return m_dir.file(name); }

    void settings(const char16_t* skin, const char16_t* language)
    {
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentSkin", skin), S_OK);
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentLanguage", language), S_OK);
    }

    // Starts `program` headless with `script` in the folder `cwd` (the test's folder when empty);
    // its process id. HOME is the test's folder, so the user's data folder is the test's too;
    // XDG_RUNTIME_DIR is m_runtime, where instances find each other.
    pid_t start(const std::string& program, const std::string& script, const std::vector<std::string>& args,
                const std::string& cwd = "")
    {
        std::string script_file = file("script" + std::to_string(m_scripts++) + ".txt");
        vq::test::write_file(script_file, script);
        std::vector<std::string> env_text = { "VELQUIN_DISPLAY=headless", "VELQUIN_DEVICE=" + device(),
                                              "VELQUIN_SCRIPT=" + script_file, "XDG_RUNTIME_DIR=" + m_runtime,
                                              "HOME=" + m_dir.file(""), "XDG_DATA_HOME=" + file("data") };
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
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.empty() ? m_dir.path().c_str() : cwd.c_str());
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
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

    // Waits up to 10 s for a screenshot the program writes while it runs; false when none came.
    bool wait_for(const std::string& name) const
    {
        for (int i = 0; i < 500 && !std::filesystem::exists(file(name)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::filesystem::exists(file(name));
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

    static std::uint32_t xrgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }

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
    std::string m_runtime;
    std::string m_device;
    int m_scripts = 0;
};
