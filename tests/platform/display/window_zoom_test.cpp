// The desktop window's zoom: where the picture goes in any window, the desktop's scale, and the
// user's window settings file.
#include "display/window_zoom.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace vq::display;

TEST(WindowZoom, PictureIsTheLargestWholeMultipleThatFitsCentred)
{
    struct Case {
        int out_w, out_h;
        View view;
    } cases[] = {
        { 480, 640, { 0, 0, 480, 640, true } },
        { 960, 1280, { 0, 0, 960, 1280, true } },
        { 1000, 1300, { 20, 10, 960, 1280, true } },   // a little more: still 2, centred
        { 1439, 2000, { 239, 360, 960, 1280, true } }, // 3 does not fit across
        { 720, 1440, { 120, 400, 480, 640, true } },   // a phone: 1 across, room around
        { 360, 720, { 0, 120, 360, 480, false } },     // narrower than the screen: scaled down
        { 480, 320, { 120, 0, 240, 320, false } },     // lower than the screen
        { 0, 640, { 0, 0, 0, 0, true } },
    };
    for (const Case& c : cases) {
        View v = fit_view(c.out_w, c.out_h, 480, 640);
        EXPECT_EQ(v.x, c.view.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(v.y, c.view.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(v.width, c.view.width) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(v.height, c.view.height) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(v.whole, c.view.whole) << c.out_w << "x" << c.out_h;
    }
}

TEST(WindowZoom, DesktopScaleFromGdkScaleElseXftDpi)
{
    struct Case {
        const char* gdk_scale;
        const char* resources;
        int zoom;
    } cases[] = {
        { nullptr, "", 1 },
        { "2", "", 2 },
        { "2", "Xft.dpi:\t96\n", 2 },    // the session's own setting wins
        { "1.5", "Xft.dpi:\t192\n", 2 }, // not a whole number: the DPI decides
        { "0", "", 1 },
        { "9", "", 1 },
        { nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2 },
        { nullptr, "Xft.dpi:  144 \n", 2 }, // 1.5 rounds up
        { nullptr, "Xft.dpi:\t120\n", 1 },
        { nullptr, "Xft.dpi:\t288", 3 },
        { nullptr, "Xft.dpi:\t9999\n", 8 },
        { nullptr, "Xft.dpi:\tlots\n", 1 },
        { nullptr, "Xterm.Xft.dpi:\t192\n", 1 }, // another program's setting
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoom_for_desktop(c.gdk_scale, c.resources), c.zoom)
            << (c.gdk_scale ? c.gdk_scale : "-") << " " << c.resources;
}

TEST(WindowZoom, SettingsFileFollowsXdgConfigHome)
{
    const char* old_config = std::getenv("XDG_CONFIG_HOME");
    std::string kept = old_config ? old_config : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(window_settings_path(), "/cfg/velquin/window.conf");
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(window_settings_path(), std::string(std::getenv("HOME")) + "/.config/velquin/window.conf");
    setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
}

TEST(WindowZoom, SavedZoomComesBackAndMalformedFilesGiveNone)
{
    vq::test::TempDir dir;
    std::string path = dir.file("config/velquin/window.conf");
    EXPECT_EQ(read_saved_zoom(path), std::nullopt);
    ASSERT_TRUE(save_zoom(path, 3));
    EXPECT_EQ(read_saved_zoom(path), 3);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    EXPECT_FALSE(save_zoom(path, 0));
    EXPECT_FALSE(save_zoom(path, 9));
    EXPECT_EQ(read_saved_zoom(path), 3) << "a refused zoom leaves the file as it was";

    struct Case {
        const char* text;
        std::optional<int> zoom;
    } cases[] = {
        { "zoom=2\n", 2 },
        { "# comment\r\nzoom = 4 \r\n", std::nullopt }, // the key is written without blanks
        { "  zoom=4\r\n", 4 },
        { "zoom=0\n", std::nullopt },
        { "zoom=12\n", std::nullopt },
        { "zoom=2x\n", std::nullopt },
        { "zoom=\n", std::nullopt },
        { "other=3\n", std::nullopt },
        { "zoom=2\nzoom=5\n", 5 },
        { "", std::nullopt },
    };
    for (const Case& c : cases) {
        vq::test::write_file(path, c.text);
        EXPECT_EQ(read_saved_zoom(path), c.zoom) << c.text;
    }
    // A folder in the way of the file: nothing is written, nothing is left behind.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    EXPECT_FALSE(save_zoom(path, 2));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}
