// Every shipped skin has the program's 79 bitmaps at the sizes the screens draw them, exact masks,
// pressed states that differ from normal ones, and pieces that join their bands without a seam.
#include "data_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

using namespace vq::datatest;
using vq::skinbmp::Rgb;
using vq::skinbmp::RgbImage;

namespace {

// The bitmaps in the program's load order, with the size each screen draws them at; width 0 marks
// a tile whose width is free (it is repeated across the row or band).
struct BitmapShape {
    // The name is without the "VQ_" in front and the ".bmp" behind, which bitmap_path adds.
    const char* name;
    int width, height;
};

// A row whose name ends in _Mask belongs to the row with the same name less that ending. The mask
// test derives the second name from the first, so both must be listed, and with the same size.
constexpr BitmapShape kBitmaps[] = {
    { "Header_Background", 0, 60 },
    { "Header_ContactSearch_Up", 60, 60 },
    { "Header_ContactSearch_Down", 60, 60 },
    { "Header_CallsFilter_Up", 60, 60 },
    { "Header_CallsFilter_Down", 60, 60 },
    { "Header_NewContact_Up", 60, 60 },
    { "Header_NewContact_Down", 60, 60 },
    { "Header_NewSim_Up", 60, 60 },
    { "Header_NewSim_Down", 60, 60 },
    { "Header_CategoriesOpen", 360, 60 },
    { "Header_CategoriesOpen_Mask", 360, 60 },
    { "ContactSearch_Background", 480, 236 },
    { "CallsFilter_Background", 480, 90 },
    { "CallsFilter_All_Up", 120, 90 },
    { "CallsFilter_All_Down", 120, 90 },
    { "CallsFilter_Missed_Up", 120, 90 },
    { "CallsFilter_Missed_Down", 120, 90 },
    { "CallsFilter_Outgoing_Up", 120, 90 },
    { "CallsFilter_Outgoing_Down", 120, 90 },
    { "CallsFilter_Incoming_Up", 120, 90 },
    { "CallsFilter_Incoming_Down", 120, 90 },
    { "Tabs_Background", 480, 80 },
    { "Tab_Contacts_Up", 120, 80 },
    { "Tab_Contacts_Down", 120, 80 },
    { "Tab_Sim_Up", 120, 80 },
    { "Tab_Sim_Down", 120, 80 },
    { "Tab_Favorites_Up", 120, 80 },
    { "Tab_Favorites_Down", 120, 80 },
    { "Tab_Calls_Up", 120, 80 },
    { "Tab_Calls_Down", 120, 80 },
    { "List_ItemSelected", 0, 66 },
    { "List_ItemChecked", 52, 52 },
    { "List_ItemChecked_Mask", 52, 52 },
    { "List_ItemUnChecked", 52, 52 },
    { "List_ItemUnChecked_Mask", 52, 52 },
    { "List_ItemChecked2", 52, 52 },
    { "List_ItemChecked2_Mask", 52, 52 },
    { "List_DefaultPeople", 52, 52 },
    { "List_MissedCall", 52, 52 },
    { "List_IncomingCall", 52, 52 },
    { "List_OutgoingCall", 52, 52 },
    { "List_MissedCall_Note", 52, 52 },
    { "List_IncomingCall_Note", 52, 52 },
    { "List_OutgoingCall_Note", 52, 52 },
    { "List_CallMobile", 52, 52 },
    { "List_CallHome", 52, 52 },
    { "List_CallWork", 52, 52 },
    { "List_SendMessage", 52, 52 },
    { "List_SendEmail", 52, 52 },
    { "List_Im", 52, 52 },
    { "List_Url", 52, 52 },
    { "List_Favorite", 52, 52 },
    { "List_Note", 52, 52 },
    { "List_Categories_All", 52, 52 },
    { "List_Categories_None", 52, 52 },
    { "Header_CCard_Background", 480, 100 },
    { "Header_CCard_DefaultPeople", 80, 80 },
    { "Header_CCard_PhotoBackground_Up", 100, 100 },
    { "Header_CCard_PhotoBackground_Down", 100, 100 },
    { "Tab_CCard_Card_Up", 120, 80 },
    { "Tab_CCard_Card_Down", 120, 80 },
    { "Tab_CCard_Calls_Up", 120, 80 },
    { "Tab_CCard_Calls_Down", 120, 80 },
    { "Menu_TopImg", 440, 54 },
    { "Menu_TopImg_Mask", 440, 54 },
    { "Menu_SubMenuIcon_Up", 52, 52 },
    { "Menu_SubMenuIcon_Up_Mask", 52, 52 },
    { "Menu_SubMenuIcon_Down", 52, 52 },
    { "Menu_SubMenuIcon_Down_Mask", 52, 52 },
    { "Menu_ItemSelected", 0, 66 },
    { "MsgBox_Background", 440, 276 },
    { "MsgBox_Background_Mask", 440, 276 },
    { "MsgBox_Btn_Up", 170, 70 },
    { "MsgBox_Btn_Down", 170, 70 },
    { "MsgBox_Btn_Selected", 170, 70 },
    { "MsgBox_Icon_Error", 64, 64 },
    { "MsgBox_Icon_Question", 64, 64 },
    { "MsgBox_Icon_Warning", 64, 64 },
    { "MsgBox_Icon_Information", 64, 64 },
};
// Pins the number of rows, so a bitmap lost from the table stops the build instead of going
// unchecked.
static_assert(std::size(kBitmaps) == 79);

constexpr const char* kMaskSuffix = "_Mask";

// The 5 is the length of kMaskSuffix and must change with it. The size test comes first because
// the subtraction would wrap around for a shorter name.
bool is_mask(const std::string& name) { return name.size() > 5 && name.compare(name.size() - 5, 5, kMaskSuffix) == 0; }

// For skin Dark and name Tabs_Background this gives Skin/Dark/VQ_Tabs_Background.bmp in the app
// folder.
std::string bitmap_path(const std::string& skin, const std::string& name)
{
    return app_path("Skin/" + skin + "/VQ_" + name + ".bmp");
}

// The shipped skins; the build must ship these two at least.
std::vector<std::string> shipped_skins() { return subfolders(app_path("Skin")); }

// The parameter is the name of a skin folder. GoogleTest makes a new fixture for each test, so the
// cache lasts for one test and one skin.
class SkinBitmaps : public ::testing::TestWithParam<std::string> {
protected:
    // Decodes a bitmap at its first use and keeps it. The reference stays good while others are
    // loaded, since a std::map does not move its elements; the tests below hold two at a time. An
    // unreadable file gives an image without pixels, so callers must check for that before they
    // read a pixel.
    const RgbImage& bitmap(const std::string& name)
    {
        auto it = m_cache.find(name);
        if (it == m_cache.end()) {
            auto bmp = read_bmp(bitmap_path(GetParam(), name));
            it = m_cache.emplace(name, bmp ? bmp->image : RgbImage()).first;
        }
        return it->second;
    }

private:
    std::map<std::string, RgbImage> m_cache;
};

// The largest difference among the three channels: (10, 20, 30) and (13, 20, 28) are 3 apart.
int channel_distance(const Rgb& a, const Rgb& b)
{
    return std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b) });
}

// Share of pixels whose colour differs by more than a clearly visible step; with a mask, of the
// pixels it leaves opaque (black).
double visibly_different(const RgbImage& a, const RgbImage& b, const RgbImage* mask = nullptr)
{
    // Pictures that cannot be compared pixel by pixel count as wholly different. A missing file
    // thus passes a test that asks for a difference, and AllBitmapsExistAs24BitAtTheirScreenSize
    // is the one that reports it.
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
        return 1.0;
    std::size_t n = 0, counted = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        // The mask is read at the same index as the picture, so it must have at least as many
        // pixels.
        if (mask && mask->pixels[i] != Rgb { 0, 0, 0 })
            continue;
        ++counted;
        // A channel has to be off by 49 or more; a difference of exactly 48 does not count.
        n += channel_distance(a.pixels[i], b.pixels[i]) > 48;
    }
    // A mask that leaves nothing opaque gives 0.0, no difference, instead of a division by zero.
    return counted ? static_cast<double>(n) / counted : 0.0;
}

TEST(Skins, DefaultAndDarkShip)
{
    auto skins = shipped_skins();
    EXPECT_NE(std::find(skins.begin(), skins.end(), "Default"), skins.end());
    EXPECT_NE(std::find(skins.begin(), skins.end(), "Dark"), skins.end());
}

TEST_P(SkinBitmaps, AllBitmapsExistAs24BitAtTheirScreenSize)
{
    for (const BitmapShape& shape : kBitmaps) {
        // Reads the file directly because the depth is needed too, and the cache behind bitmap()
        // keeps just the image.
        auto bmp = read_bmp(bitmap_path(GetParam(), shape.name));
        ASSERT_TRUE(bmp) << shape.name << " is missing or not a readable BMP";
        EXPECT_EQ(bmp->bits_per_pixel, 24) << shape.name;
        // A tile with free width passes at whatever width it has; its height is still checked.
        if (shape.width) {
            EXPECT_EQ(bmp->image.width, shape.width) << shape.name;
        }
        EXPECT_EQ(bmp->image.height, shape.height) << shape.name;
    }
}

TEST_P(SkinBitmaps, NoBitmapFileOutsideTheList)
{
    std::set<std::string> known;
    for (const BitmapShape& shape : kBitmaps)
        known.insert(std::string("VQ_") + shape.name + ".bmp");
    for (const auto& entry : std::filesystem::directory_iterator(app_path("Skin/" + GetParam()))) {
        std::string file = entry.path().filename().string();
        // Other kinds of file in the folder are ignored. The names are compared exactly, so a
        // difference in upper and lower case is reported as well.
        if (entry.path().extension() == ".bmp") {
            EXPECT_TRUE(known.count(file)) << file << " is not a bitmap the program loads (misspelt?)";
        }
    }
}

TEST_P(SkinBitmaps, MasksArePureBlackAndWhiteAndImagesBlackWhereTransparent)
{
    for (const BitmapShape& shape : kBitmaps) {
        std::string name = shape.name;
        if (!is_mask(name))
            continue;
        // Menu_TopImg_Mask becomes Menu_TopImg.
        std::string image_name = name.substr(0, name.size() - 5);
        const RgbImage& mask = bitmap(name);
        const RgbImage& image = bitmap(image_name);
        // The loop reads both pictures at one index, so their pixel counts must agree. If neither
        // file can be read, both counts are 0 and this passes; the check for opaque pixels after
        // the loop then fails.
        ASSERT_EQ(mask.pixels.size(), image.pixels.size()) << name;
        std::size_t opaque = 0, clear = 0;
        for (std::size_t i = 0; i < mask.pixels.size(); ++i) {
            const Rgb& m = mask.pixels[i];
            bool black = m == Rgb { 0, 0, 0 }, white = m == Rgb { 255, 255, 255 };
            ASSERT_TRUE(black || white) << name << " pixel " << i << " is neither black nor white";
            // Transparent pixels of the image must be black, not just some colour that the mask
            // hides.
            if (white) {
                ASSERT_EQ(image.pixels[i], (Rgb { 0, 0, 0 }))
                    << image_name << " is not black where its mask is white, pixel " << i;
            }
            opaque += black;
            clear += white;
        }
        // A mask with nothing opaque draws nothing; one with nothing clear needs no mask.
        EXPECT_GT(opaque, 0u) << name;
        // Together with the check above, this means that a mask must hold both colours.
        EXPECT_GT(clear, 0u) << name;
    }
}

TEST_P(SkinBitmaps, PressedAndChosenStatesDifferVisiblyFromNormal)
{
    // The three message box buttons are compared in all three pairings, as two states could each
    // differ from the normal one and still look alike.
    const std::pair<const char*, const char*> states[] = {
        { "Header_ContactSearch_Up", "Header_ContactSearch_Down" },
        { "Header_CallsFilter_Up", "Header_CallsFilter_Down" },
        { "Header_NewContact_Up", "Header_NewContact_Down" },
        { "Header_NewSim_Up", "Header_NewSim_Down" },
        { "CallsFilter_All_Up", "CallsFilter_All_Down" },
        { "CallsFilter_Missed_Up", "CallsFilter_Missed_Down" },
        { "CallsFilter_Outgoing_Up", "CallsFilter_Outgoing_Down" },
        { "CallsFilter_Incoming_Up", "CallsFilter_Incoming_Down" },
        { "Tab_Contacts_Up", "Tab_Contacts_Down" },
        { "Tab_Sim_Up", "Tab_Sim_Down" },
        { "Tab_Favorites_Up", "Tab_Favorites_Down" },
        { "Tab_Calls_Up", "Tab_Calls_Down" },
        { "Tab_CCard_Card_Up", "Tab_CCard_Card_Down" },
        { "Tab_CCard_Calls_Up", "Tab_CCard_Calls_Down" },
        { "Header_CCard_PhotoBackground_Up", "Header_CCard_PhotoBackground_Down" },
        { "List_ItemUnChecked", "List_ItemChecked" },
        { "Menu_SubMenuIcon_Up", "Menu_SubMenuIcon_Down" },
        { "MsgBox_Btn_Up", "MsgBox_Btn_Down" },
        { "MsgBox_Btn_Up", "MsgBox_Btn_Selected" },
        { "MsgBox_Btn_Selected", "MsgBox_Btn_Down" },
    };
    // At least 2 percent of the pixels must change: 72 of the 3600 in a 60 by 60 header button,
    // 192 of the 9600 in a tab. No mask is passed, so for the pictures that have one the share is
    // of the whole area, transparent part included.
    for (auto [normal, pressed] : states)
        EXPECT_GE(visibly_different(bitmap(normal), bitmap(pressed)), 0.02) << normal << " vs " << pressed;
}

TEST_P(SkinBitmaps, PiecesDrawnOverABandMatchItWhereTheyMeet)
{
    // piece, band, point in the piece, the same screen point in the band
    struct Seam {
        // Each row names one point on the edge of a piece. The band point is the place of the
        // piece on the screen plus the point inside it: the photo background is 100 wide and ends
        // at the right edge of a 480 wide band, so it starts at 380, and its column 99 lies on
        // 479.
        const char* piece;
        const char* band;
        // For the message box button at 25, 191 the far corner 169, 69 falls on 194, 260. A change
        // to a button's place or size must be carried into both rows.
        int px, py, bx, by;
    } seams[] = {
        { "Header_ContactSearch_Up", "Header_Background", 0, 30, 0, 30 },
        { "Header_CallsFilter_Up", "Header_Background", 59, 5, 0, 5 },
        { "Header_NewContact_Up", "Header_Background", 59, 55, 0, 55 },
        { "Header_NewSim_Up", "Header_Background", 0, 59, 0, 59 },
        { "Header_ContactSearch_Down", "Header_Background", 0, 30, 0, 30 },
        { "Header_CCard_PhotoBackground_Up", "Header_CCard_Background", 0, 50, 380, 50 },
        { "Header_CCard_PhotoBackground_Down", "Header_CCard_Background", 99, 99, 479, 99 },
        { "Tab_Contacts_Up", "Tabs_Background", 0, 40, 0, 40 },
        { "Tab_Calls_Down", "Tabs_Background", 119, 79, 479, 79 },
        { "Tab_CCard_Card_Up", "Tabs_Background", 0, 0, 0, 0 },
        { "CallsFilter_All_Up", "CallsFilter_Background", 0, 45, 0, 45 },
        { "CallsFilter_Incoming_Down", "CallsFilter_Background", 119, 89, 479, 89 },
        // Buttons of a two-button box start 25 pixels into the box and 35 into its button band.
        { "MsgBox_Btn_Up", "MsgBox_Background", 0, 0, 25, 191 },
        { "MsgBox_Btn_Selected", "MsgBox_Background", 169, 69, 194, 260 },
    };
    for (const Seam& s : seams) {
        const RgbImage& piece = bitmap(s.piece);
        const RgbImage& band = bitmap(s.band);
        // Has to come before the next check: an image that could not be read has no pixels to look
        // at, and its width of 0 would make the remainder below a division by zero.
        ASSERT_FALSE(piece.pixels.empty() || band.pixels.empty()) << s.piece;
        // The remainder maps a screen column to a column of a repeated tile; in a band 480 wide,
        // column 479 stays 479. A distance of up to 3 per channel is let through as too small to
        // show a seam.
        EXPECT_LE(channel_distance(piece.at(s.px, s.py), band.at(s.bx % band.width, s.by)), 3)
            << s.piece << " does not match " << s.band;
    }
}

// The skin folders are listed while tests are being registered, so they must exist when the
// executable starts. A new skin folder gets all the SkinBitmaps tests without a change here.
INSTANTIATE_TEST_SUITE_P(Shipped, SkinBitmaps, ::testing::ValuesIn(shipped_skins()));

// Compares two skins by name, so it reads the files itself; the fixture's bitmap() knows just the
// one skin it was given.
TEST(Skins, ChoosingTheDarkSkinChangesEveryPicture)
{
    for (const BitmapShape& shape : kBitmaps) {
        if (is_mask(shape.name))
            continue;
        auto light = read_bmp(bitmap_path("Default", shape.name));
        auto dark = read_bmp(bitmap_path("Dark", shape.name));
        // Most bitmaps have no mask; the optional is then empty and all pixels are compared.
        auto mask = read_bmp(bitmap_path("Default", std::string(shape.name) + kMaskSuffix));
        ASSERT_TRUE(light && dark) << shape.name;
        // Pixels that are transparent are black in both skins and would water down the share, so
        // the Default skin's mask leaves them out: a picture with 1000 opaque pixels needs 50 that
        // change visibly. Tiles whose widths differ between the skins score 1.0 and pass.
        EXPECT_GE(visibly_different(light->image, dark->image, mask ? &mask->image : nullptr), 0.05) << shape.name;
    }
}

} // namespace
