// The executable's resource table as the platform reads it: the menu-bar layout, the pictures,
// the busy cursor's frames, the icon and the marker that the program is not to be scaled.
#include "common/Messages.h"
#include "resources/Resources.h"

#include <platform/shell.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Copies a resource's bytes, so the result stays valid after the table is replaced. A missing
// resource gives an empty vector, which the size assertions catch before a byte is indexed.
std::vector<BYTE> resource(LPCWSTR name, LPCWSTR type)
{
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return {};
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return std::vector<BYTE>(bytes, bytes + SizeofResource(module, found));
}

// Reads the i-th 16-bit word, low byte first: bytes B0 04 give 0x04B0, which is 1200. The result
// is a non-negative int, so 0xFFFE compares as 65534.
int word(const std::vector<BYTE>& b, std::size_t i) { return b[2 * i] | b[2 * i + 1] << 8; }

// Registers the application's table before each test and puts an empty registration in its place
// afterwards, so no test depends on what another registered.
class Resources : public ::testing::Test {
protected:
    void SetUp() override { RegisterAppResources(); }
    void TearDown() override { RegisterModuleResources(nullptr, 0); }
};

TEST_F(Resources, MenuBarLayoutHasTheTwoSoftKeys)
{
    auto b = resource(MAKEINTRESOURCEW(IDR_MENUBAR), RT_RCDATA);
    ASSERT_EQ(b.size(), 2u * 16);
    // Two leading words, then seven for each key; the keys differ in their command (1200, 1201)
    // and text id (400, 401).
    const int expected[16] = { 0, 2,      0xFFFE, 1200, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, 400,
                               0, 0xFFFF, 0xFFFE, 1201, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, 401,
                               0, 0xFFFF };
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(word(b, i), expected[i]) << i;
}

TEST_F(Resources, HiResAwareIsASixteenBitOne)
{
    auto b = resource(u"HI_RES_AWARE", u"CEUX");
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(word(b, 0), 1);
}

TEST_F(Resources, PicturesAreWholeBmpFilesAndTheIconAnIcoFile)
{
    std::vector<int> ids = { IDB_ABOUT_LOGO, IDB_ABOUT_BANNER };
    for (int i = 0; i < BUSY_FRAME_COUNT; ++i)
        ids.push_back(IDB_BUSY_FIRST + i);
    for (int id : ids) {
        auto b = resource(MAKEINTRESOURCEW(id), RT_BITMAP);
        // A BMP starts with a 14-byte file header and a 40-byte info header. Asserting more than
        // 54 bytes keeps the reads below, up to byte 29, inside the vector.
        ASSERT_GT(b.size(), 54u) << id;
        EXPECT_EQ(b[0], 'B') << id;
        EXPECT_EQ(b[1], 'M') << id;
        // The file size is stored at offset 2, low byte first. The top byte is widened to unsigned
        // before its shift, since a value of 0x80 or more would overflow an int.
        std::uint32_t size = b[2] | b[3] << 8 | b[4] << 16 | std::uint32_t(b[5]) << 24;
        EXPECT_EQ(size, b.size()) << id;
        EXPECT_EQ(word(b, 14), 8) << id; // bits per pixel
    }
    auto icon = resource(MAKEINTRESOURCEW(IDI_APP), RT_GROUP_ICON);
    ASSERT_GT(icon.size(), 6u);
    EXPECT_EQ(word(icon, 1), 1); // an icon, not a cursor
    EXPECT_EQ(word(icon, 2), 3); // 64, 32 and 16 pixels
}

TEST_F(Resources, BusyCursorAndIconLoadFromTheTable)
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    HCURSOR busy = LoadAnimatedCursor(module, IDB_BUSY_FIRST, BUSY_FRAME_COUNT, BUSY_FRAME_MS);
    EXPECT_NE(busy, nullptr);
    // One frame too many makes the whole load fail instead of giving a shorter animation.
    EXPECT_EQ(LoadAnimatedCursor(module, IDB_BUSY_FIRST, BUSY_FRAME_COUNT + 1, BUSY_FRAME_MS), nullptr); // no 234
    EXPECT_NE(LoadIconW(module, MAKEINTRESOURCEW(IDI_APP)), nullptr);
    if (busy)
        DestroyCursor(busy);
}

} // namespace
