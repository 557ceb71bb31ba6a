// The program as a user starts it: velquin run headless on a device of its own, its screenshots
// checked at known places; a second launch handing its tab to the running copy.
#include "program_fixture.h"

#include "config/SkinResources.h"

#include "bmp.h"

namespace {

namespace fs = std::filesystem;

class StartScreen : public ProgramTest {
protected:
    using ProgramTest::xrgb;
    static std::uint32_t xrgb(vq::skinbmp::Rgb p) { return std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b; }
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
