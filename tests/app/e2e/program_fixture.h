// The program as a user runs it: velquin started headless on device folders of the test's own,
// filled by vqdevice as the phone's software would; screenshots read back and compared at known
// places or against a reference run.
#pragma once

#include "screen_places.h"

#include "support/process.h"
#include "support/temp_dir.h"

#include "config/AppSettings.h"
#include "config/SkinResources.h"
#include "fs/device.h"

#include <platform/shell.h>

#include "bmp.h"
#include "png_read.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace vq::test {

using Image = vq::skinbmp::RgbaImage;

inline std::uint32_t xrgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(device());
        vq::fs::set_device_root(device());
        vq::fs::set_app_folder(app_folder());
    }

    static std::string app_folder() { return std::filesystem::path(VQ_VELQUIN_EXE).parent_path().string(); }
    std::string file(const std::string& name) const { return m_dir.file(name); }
    // A device folder of this test; "device" is the one the test process's own registry calls use.
    std::string device(const std::string& name = "device") const { return m_dir.file(name); }

    // vqdevice on a device of this test; fails the test when it does not exit 0.
    std::string tool(const std::vector<std::string>& args, const std::string& on = "device")
    {
        std::vector<std::string> all = { "--device", device(on) };
        all.insert(all.end(), args.begin(), args.end());
        ProgramResult r = run_program(VQ_VQDEVICE_EXE, all, {});
        EXPECT_EQ(r.exit_code, 0) << args[0] << ": " << r.err;
        return r.out;
    }
    // Loads the shipped default skin into `skin` as the program loads it, from a device of its own
    // (the test's device stays the current one); false when it does not load.
    bool load_default_skin(SkinResources& skin)
    {
        make_device("skin");
        vq::fs::set_device_root(device("skin"));
        AppSettings settings;
        bool loaded = skin.Load(settings);
        vq::fs::set_device_root(device());
        return loaded;
    }

    // A device made with `init`, holding the cards of `vcards` (when not empty).
    void make_device(const std::string& on, const std::string& vcards = "")
    {
        tool({ "init" }, on);
        if (vcards.empty())
            return;
        std::string path = file(on + ".vcf");
        write_file(path, vcards);
        tool({ "contacts", "import", path }, on);
    }

    // Starts velquin headless on a device with `script`.
    Process start(const std::string& script, const std::vector<std::string>& args = {},
                  const std::string& on = "device", const std::string& program = VQ_VELQUIN_EXE)
    {
        std::string script_file = file("script" + std::to_string(m_scripts++) + ".txt");
        write_file(script_file, script);
        last_script = script_file;
        Command command { .argv = { program },
                          .environment = { "VELQUIN_DISPLAY=headless", "VELQUIN_DEVICE=" + device(on),
                                           "VELQUIN_SCRIPT=" + script_file,
                                           "XDG_RUNTIME_DIR=" + (runtime.empty() ? m_dir.path() : runtime),
                                           "HOME=" + m_dir.path(), "XDG_DATA_HOME=" + file("data") },
                          // The desktop's programs (a tel: handler) are the sandbox's, as in this
                          // process, and the sanitizers' settings reach the program too.
                          .passed_on = std::vector<std::string> { "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "ASAN_OPTIONS",
                                                                  "LSAN_OPTIONS", "UBSAN_OPTIONS" },
                          .err = error_log.empty() ? Stream::inherited() : Stream::appended(error_log),
                          .folder = working_folder };
        command.argv.insert(command.argv.end(), args.begin(), args.end());
        command.environment.insert(command.environment.end(), environment.begin(),
                                   environment.end()); // a test's own settings win
        Process started(command);
        EXPECT_TRUE(started.started()) << program;
        return started;
    }

    // Its exit code; -1 when it had to be killed after 60 seconds.
    static int finish(Process& program) { return program.wait(std::chrono::seconds(60)).exit_code; }

    int run(const std::string& script, const std::vector<std::string>& args = {}, const std::string& on = "device")
    {
        Process program = start(script, args, on);
        return finish(program);
    }

    // Runs `script`, which takes the shots it names with `shot @NAME` (NAME.png in the test's
    // folder), and returns them in order.
    std::vector<Image> shots(const std::string& script, const std::vector<std::string>& args = {},
                             const std::string& on = "device")
    {
        std::vector<std::string> names;
        std::string expanded;
        for (std::size_t at = 0; at < script.size();) {
            std::size_t mark = script.find('@', at);
            if (mark == std::string::npos) {
                expanded += script.substr(at);
                break;
            }
            std::size_t end = script.find('\n', mark);
            std::string name = script.substr(mark + 1, end - mark - 1);
            names.push_back(name);
            expanded += script.substr(at, mark - at) + file(name + ".png");
            at = end;
        }
        EXPECT_EQ(run(expanded, args, on), 0) << script;
        std::vector<Image> images;
        for (const std::string& name : names)
            images.push_back(shot(name));
        return images;
    }

    Image shot(const std::string& name)
    {
        auto image = vq::skinbmp::read_png(file(name + ".png"));
        EXPECT_TRUE(image.value) << name;
        return image.value ? *image.value : Image {};
    }

    // Waits up to 20 seconds for a shot the program takes while it goes on running.
    bool wait_for_shot(const std::string& name)
    {
        for (int i = 0; i < 1000 && !std::filesystem::exists(file(name + ".png")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::filesystem::exists(file(name + ".png"));
    }

    static std::uint32_t at(const Image& image, int x, int y)
    {
        const auto& p = image.at(x, y);
        return std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b;
    }

    // The pixels of `r` that differ between the two images.
    static int differing(const Image& a, const Image& b, const RECT& r)
    {
        if (a.width != b.width || a.height != b.height)
            return -1;
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += at(a, x, y) != at(b, x, y);
        return n;
    }

    // Pixels of `colour` inside `r`.
    static int pixels_of(const Image& image, COLORREF colour, const RECT& r)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += at(image, x, y) == xrgb(colour);
        return n;
    }

    // Rows of a list's view (each band of `bands`) that show text in the list's font colour: the
    // selected row's own colour for the first, which a reload selects.
    static int rows_with_text(const Image& image, COLORREF selected, COLORREF primary, const std::vector<RECT>& bands)
    {
        int rows = 0;
        for (std::size_t k = 0; k < bands.size(); ++k)
            rows += pixels_of(image, k == 0 ? selected : primary, bands[k]) > 20;
        return rows;
    }

    // The places in row `k` of `a` and row `j` of `b` where one shows a pixel of exactly one of
    // the `inks` (the text colours) and the other does not: 0 when both rows hold the same texts,
    // whatever the list's background gradient is behind them.
    static int row_text_differs(const Image& a, int k, const Image& b, int j, const std::vector<COLORREF>& inks)
    {
        auto inked = [&](const Image& image, int x, int y) {
            for (COLORREF c : inks)
                if (at(image, x, y) == xrgb(c))
                    return true;
            return false;
        };
        RECT ra = row_band(k), rb = row_band(j);
        int n = 0;
        for (int y = 0; y < kRowHeight; ++y)
            for (int x = ra.left; x < ra.right; ++x)
                n += inked(a, x, ra.top + y) != inked(b, x, rb.top + y);
        return n;
    }

    // A bitmap of the shipped default skin.
    static vq::skinbmp::RgbImage skin_bitmap(const std::string& name)
    {
        auto bytes = vq::skinbmp::read_file(app_folder() + "/Skin/Default/" + name);
        EXPECT_TRUE(bytes.value) << name;
        if (!bytes.value)
            return {};
        auto decoded = vq::skinbmp::decode_bmp(*bytes.value);
        EXPECT_TRUE(decoded.value) << name;
        return decoded.value ? decoded.value->image : vq::skinbmp::RgbImage {};
    }

    // The tab whose cell shows its current-tab picture in the default skin, or -1.
    static int shown_tab(const Image& image)
    {
        int found = -1;
        for (int tab = 0; tab < TAB_COUNT; ++tab) {
            const RECT cell = tab_cell(tab);
            vq::skinbmp::RgbImage current = skin_bitmap(std::string("VQ_") +
                                                        SkinResources::BitmapName(TABS[tab].currentCellArt) + ".bmp");
            bool same = current.width == cell.right - cell.left && current.height == cell.bottom - cell.top;
            for (int y = 0; same && y < current.height; y += 3)
                for (int x = 0; same && x < current.width; x += 3) {
                    const auto& p = current.at(x, y);
                    same = at(image, cell.left + x, cell.top + y) ==
                           (std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b);
                }
            if (same)
                found = found == -1 ? tab : -2;
        }
        return found;
    }

    // The process ids of the copies of velquin running with this test's runtime folder (each
    // keeps an endpoint named after its process there).
    std::vector<pid_t> running_copies() const
    {
        std::vector<pid_t> pids;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.file("velquin"), ec)) {
            std::string name = entry.path().filename().string();
            pid_t pid = static_cast<pid_t>(std::atoi(name.c_str()));
            if (pid > 0 && kill(pid, 0) == 0)
                pids.push_back(pid);
        }
        return pids;
    }

    // A stand-in for the desktop's opener on the PATH the program gets: it notes what it was
    // asked to open, one line a call, in `log`.
    void fake_opener(const std::string& log)
    {
        std::string bin = file("bin");
        std::filesystem::create_directories(bin);
        write_file(bin + "/xdg-open", "#!/bin/sh\necho \"$*\" >> '" + log + "'\n");
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        environment.push_back("PATH=" + bin + ":/usr/bin:/bin");
    }

    TempDir m_dir;
    int m_scripts = 0;
    std::vector<std::string> environment; // more settings for the programs started
    std::string runtime;        // their XDG_RUNTIME_DIR, where copies find each other (empty: the test's folder)
    std::string working_folder; // the folder they start in (empty: this process's)
    std::string error_log;      // the file their stderr goes to (empty: this process's)
    std::string last_script;    // the script file of the program started last
};

// A vCard 3.0 card with a name, a mobile number and categories (comma-separated, may be empty); its
// formatted name is the store's file-as form, "Last, First".
inline std::string vcard(const std::string& last, const std::string& first, const std::string& mobile,
                         const std::string& categories = "")
{
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + last + ";" + first + ";;;\r\nFN:" + last + ", " + first +
                       "\r\nTEL;TYPE=CELL:" + mobile + "\r\n";
    if (!categories.empty())
        card += "CATEGORIES:" + categories + "\r\n";
    return card + "END:VCARD\r\n";
}

} // namespace vq::test
