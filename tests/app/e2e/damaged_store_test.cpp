// The program on a device whose contact store (the contacts and the call log) is damaged: it says
// so once, naming the file and the way back, and its lists show their empty texts.
#include "program_fixture.h"

#include "support/damaged_store.h"

namespace {

using namespace vq::test;

constexpr COLORREF kErrorIconRed = RGB(208, 48, 48);

class DamagedStore : public ProgramTest {};

TEST_F(DamagedStore, TheNoticeComesOnceAndTheListsShowTheirEmptyTexts)
{
    make_device("device");
    tool({ "init", "--demo" }, "damaged");
    const std::string bytes = damage_table(device("damaged") + "/pim.vol", "pim_contacts");
    // Enter answers the box; the calls tab reads the damaged file again.
    const std::string script = "idle\nshot @box\nkey Enter\nidle\nshot @contacts\n"
                               "key Right\nkey Right\nkey Right\nidle\nshot @calls\n";
    auto damaged = shots(script, {}, "damaged");
    auto empty = shots(script, {}, "device");
    EXPECT_GT(pixels_of(damaged[0], kErrorIconRed, kBelowStatusBar), 500) << "no error box";
    EXPECT_EQ(pixels_of(empty[0], kErrorIconRed, kBelowStatusBar), 0);
    EXPECT_EQ(differing(damaged[1], empty[1], kBelowStatusBar), 0) << "the contacts' empty text, no second box";
    EXPECT_EQ(differing(damaged[2], empty[2], kBelowStatusBar), 0) << "the calls' empty text, no second box";
    EXPECT_TRUE(read_file(device("damaged") + "/pim.vol") == bytes) << "the damaged store was written";
}

} // namespace
