// The program as a user starts it: the skin's art and colours on the first screen, a skin folder
// without files, and a second launch handing its tab to the running copy.
#include "program_fixture.h"
#include "script_steps.h"

#include "config/SkinResources.h"

#include <sys/stat.h>

namespace {

using namespace vq::test;

// The OK button of the platform's message box (MessageBoxW) that tells of a skin file it cannot
// read: the box's height follows its text, so this is the screen's place of it.
const std::string kErrorBoxOk = tap_at(240, 359);

class StartScreen : public ProgramTest {
protected:
    void settings(const char16_t* skin, const char16_t* language)
    {
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentSkin", skin), S_OK);
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentLanguage", language), S_OK);
    }
};

TEST_F(StartScreen, DefaultSkinPaintsBackgroundTitleAndSoftKeys)
{
    settings(u"Default", u"English");
    auto image = shots("idle\nshot @a\n", { "-calls" })[0];
    ASSERT_EQ(image.width, kScreen.right);
    AppSettings settings;
    SkinResources skin;
    ASSERT_TRUE(skin.Load(settings));
    EXPECT_EQ(at(image, middle_of(kMainList).x, kMainList.top), xrgb(skin.skin_list_top_color)); // the empty calls list
    EXPECT_GT(pixels_of(image, skin.skin_header_font_color, kHeaderArea), 50);                   // "Calls (All)"
}

TEST_F(StartScreen, DefaultSkinArtFillsTheHeaderAndTheTabStrip)
{
    settings(u"Default", u"English");
    auto image = shots("idle\nshot @b\n", { "-calls" })[0];
    // The header tile starts at the header's corner; the current tab's cell is its Down picture.
    auto header = skin_bitmap("VQ_Header_Background.bmp");
    ASSERT_GT(header.width, 0);
    const int x = middle_of(kHeaderArea).x;
    const auto& tile = header.at(x % header.width, 2);
    EXPECT_EQ(at(image, x, kHeaderArea.top + 2), std::uint32_t(tile.r) << 16 | std::uint32_t(tile.g) << 8 | tile.b);
    EXPECT_EQ(shown_tab(image), TAB_CALLS);
}

TEST_F(StartScreen, EmptySkinFolderStillShowsHeaderAndStrip)
{
    // A copy of the program beside an empty skin folder.
    namespace fs = std::filesystem;
    std::string app = file("app");
    fs::create_directories(app + "/Skin/Empty");
    fs::copy(fs::path(app_folder()) / "Language", app + "/Language", fs::copy_options::recursive);
    fs::copy_file(VQ_VELQUIN_EXE, app + "/velquin");
    settings(u"Empty", u"English");
    // A tap on its OK button answers the "Skin file ERROR!" box.
    Process pid = start(kErrorBoxOk + "shot " + file("c.png") + "\n", { "-sim" }, "device", app + "/velquin");
    ASSERT_EQ(finish(pid), 0);
    auto image = shot("c");
    EXPECT_EQ(at(image, 240, kStatusBar + 300), 0xFFFFFFu);        // default list colour
    EXPECT_GT(pixels_of(image, RGB(51, 51, 51), kHeaderArea), 50); // "SIM" in the default colour
    EXPECT_EQ(at(image, 60, kStatusBar + 500), 0xFFFFFFu);         // strip without art
}

// An RLE8 bitmap of about a kilobyte that declares 4096 x 4096 pixels (64 MB once loaded): a few
// rows of runs, the rest left unset.
std::string tiny_file_of_a_huge_bitmap()
{
    std::string f(14 + 40 + 8, '\0');
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = char(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put(10, std::uint32_t(f.size()));
    put(14, 40);
    put(18, 4096);
    put(22, 4096);
    put(26, 1 | 8 << 16); // one plane, 8 bits
    put(30, 1);           // RLE8
    put(46, 2);           // colours
    for (int row = 0; row < 240; ++row)
        f += std::string("\xFF\x01\x00\x00", 4);
    f += std::string("\x00\x01", 2);
    put(2, std::uint32_t(f.size()));
    return f;
}

// A user's skin whose every bitmap is such a file starts as an empty skin folder does: with the
// skin's error over the default look, not with gigabytes of bitmaps.
TEST_F(StartScreen, ASkinOfBitmapsLargerThanAFewScreensIsRefusedWithTheSkinsError)
{
    namespace fs = std::filesystem;
    const std::string skins = file("data") + "/velquin/Skin";
    fs::create_directories(skins + "/Tiny");
    fs::create_directories(skins + "/Empty");
    fs::create_directories(skins + "/Plain");
    write_file(skins + "/Tiny/Tiny.vqs", "");
    write_file(skins + "/Plain/Plain.vqs", "");
    for (int i = 0; i < SKIN_BITMAP_COUNT; ++i)
        write_file(skins + "/Tiny/VQ_" + SkinResources::BitmapName(SkinBitmap(i)) + ".bmp",
                   tiny_file_of_a_huge_bitmap());
    auto screen_of = [&](const char16_t* skin) {
        settings(skin, u"English");
        // The shot shows the error box, if any; a tap on its OK button answers it.
        return shots("idle\nshot @box\n" + kErrorBoxOk, { "-sim" })[0];
    };
    const Image tiny = screen_of(u"Tiny"), empty = screen_of(u"Empty"), plain = screen_of(u"Plain");
    EXPECT_EQ(differing(tiny, empty, kBelowStatusBar), 0) << "the same box over the same look as a skin without files";
    EXPECT_GT(differing(tiny, plain, kBelowStatusBar), 1000) << "a skin whose file alone loads shows no box";
}

TEST_F(StartScreen, SecondLaunchHandsItsTabToTheFirstAndExits)
{
    settings(u"Default", u"English");
    struct Case {
        std::vector<std::string> first, second;
        int before, after; // the tab shown
    } cases[] = {
        { {}, { "-calls" }, TAB_CONTACTS, TAB_CALLS },
        { { "-calls" }, {}, TAB_CALLS, TAB_CONTACTS },          // an empty command line asks for the contacts tab
        { { "-calls" }, { "-nothing" }, TAB_CALLS, TAB_CALLS }, // no switch: the tab stays
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string ready = "ready" + std::to_string(n), after = "after" + std::to_string(n);
        ++n;
        Process first = start(
            "idle\nshot " + file(ready + ".png") + "\nsleep 2500\nshot " + file(after + ".png") + "\n", c.first);
        ASSERT_TRUE(wait_for_shot(ready)) << n;
        EXPECT_EQ(shown_tab(shot(ready)), c.before) << n;
        EXPECT_EQ(run("quit\n", c.second), 0) << n;
        EXPECT_EQ(finish(first), 0) << n;
        EXPECT_EQ(shown_tab(shot(after)), c.after) << n;
    }
}

// An endpoint folder open to other users is passed over for a private one of the program's own,
// which every copy of the user finds: the second launch still hands its tab to the first.
TEST_F(StartScreen, AnEndpointFolderOpenToOthersIsPassedOverAndOneCopyRuns)
{
    settings(u"Default", u"English");
    runtime = file("run");
    std::filesystem::create_directories(runtime + "/velquin");
    ASSERT_EQ(chmod((runtime + "/velquin").c_str(), 0755), 0);
    Process first = start("idle\nshot " + file("ready.png") + "\nsleep 2500\nshot " + file("after.png") + "\n");
    ASSERT_TRUE(wait_for_shot("ready"));
    EXPECT_EQ(run("quit\n", { "-calls" }), 0);
    EXPECT_EQ(finish(first), 0);
    EXPECT_EQ(shown_tab(shot("after")), TAB_CALLS) << "the second launch ran a copy of its own";
    struct stat st {};
    ASSERT_EQ(stat((runtime + "/velquin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "the folder refused is left as it was";
}

} // namespace
