// Cursors: the animated busy cursor from its bitmap resources, shown by the display while set.
#include "support/harness.h"

namespace vq::test {
namespace {

class Cursors : public Platform {};

const BYTE k_frame[] = { 'B', 'M' }; // the frames are only looked up, not drawn

TEST_F(Cursors, TheBusyCursorNeedsEveryFrameAndShowsWhileSet)
{
    std::vector<VQ_RESOURCE> table;
    for (int id = 220; id < 234; ++id)
        table.push_back(VQ_RESOURCE { RT_BITMAP, MAKEINTRESOURCEW(id), k_frame, sizeof k_frame });
    RegisterModuleResources(table.data(), table.size());
    HCURSOR busy = LoadAnimatedCursor(GetModuleHandleW(nullptr), 220, 14, 100);
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(LoadAnimatedCursor(GetModuleHandleW(nullptr), 220, 15, 100), nullptr) << "frame 234 is missing";

    EXPECT_EQ(SetCursor(busy), nullptr);
    EXPECT_EQ(display->cursor(), display::CursorShape::Busy);
    EXPECT_EQ(SetCursor(nullptr), busy);
    EXPECT_EQ(display->cursor(), display::CursorShape::Arrow);
    EXPECT_TRUE(DestroyCursor(busy));
    SetCursor(busy); // a destroyed cursor shows nothing
    EXPECT_EQ(display->cursor(), display::CursorShape::Arrow);
    RegisterModuleResources(nullptr, 0);
}

} // namespace
} // namespace vq::test
