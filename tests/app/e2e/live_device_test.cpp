// The stores change under the running program: contacts imported and calls taken by the phone's
// software (vqdevice) show without a restart, each list reloaded as a fresh start would show it.
#include "program_fixture.h"

#include "config/SkinResources.h"
#include "support/phone_history_store.h"

#include <csignal>
#include <ctime>

namespace {

using namespace vq::test;

std::string tap(int x, int y) { return "tap " + std::to_string(x) + " " + std::to_string(kStatusBar + y) + "\nidle\n"; }
std::string tab(int index) { return tap(120 * index + 60, 496); }

class LiveDevice : public ProgramTest {};

TEST_F(LiveDevice, ContactsImportedByAnotherProgramShowOnTheContactsAndFavouritesTabs)
{
    const std::string before = vcard("Adams", "Ann", "+1 100") + vcard("Clark", "Carl", "+1 300", "Favorites");
    const std::string imported = vcard("Baker", "Bea", "+1 200", "Favorites") + vcard("Diaz", "Dan", "+1 400");
    make_device("device", before);
    make_device("reference", before + imported);
    write_file(file("imported.vcf"), imported);

    Process running = start("idle\nshot " + file("before.png") + "\nsleep 3000\nshot " + file("after.png") + "\n" + tab(2) +
                          "shot " + file("favorites.png") + "\n");
    ASSERT_TRUE(wait_for_shot("before"));
    tool({ "contacts", "import", file("imported.vcf") });
    ASSERT_EQ(finish(running), 0);

    // Clark, selected on the favourites tab before the import, stays selected below Baker.
    auto reference = shots("idle\nshot @ref_contacts\n" + tab(2) + "key Down\nidle\nshot @ref_favorites\n", {}, "reference");
    EXPECT_GT(differing(shot("before"), reference[0], kListArea), 1000);
    EXPECT_EQ(differing(shot("after"), reference[0], kListArea), 0);
    EXPECT_EQ(differing(shot("favorites"), reference[1], kListArea), 0);
}

TEST_F(LiveDevice, ACallTheDeviceTakesShowsOnTheCallsTabWhenItEnds)
{
    make_device("device");
    tool({ "call", "outgoing", "+1 100", "--name", "Adams, Ann", "--seconds", "30" });
    tool({ "call", "missed", "+1 200", "--name", "Baker, Bea" });
    Process running = start(tab(3) + "shot " + file("before.png") + "\nsleep 3000\nshot " + file("after.png") + "\n");
    ASSERT_TRUE(wait_for_shot("before"));
    tool({ "call", "incoming", "+1 300", "--name", "Clark, Carl" }); // it started after the others
    ASSERT_EQ(finish(running), 0);

    AppSettings settings;
    SkinResources skin;
    ASSERT_TRUE(skin.Load(settings));
    const std::vector<COLORREF> inks = { skin.skin_list_primary_font_color, skin.skin_list_secondary_font_color };
    const std::vector<COLORREF> selected = { skin.skin_list_selected_font_color };
    Image was = shot("before"), is = shot("after");
    // The new call is the newest, selected at the top; the two before it moved one row down.
    EXPECT_GT(row_text_differs(is, 0, was, 0, selected), 100);
    EXPECT_EQ(row_text_differs(is, 2, was, 1, inks), 0);
    EXPECT_GT(pixels_of(is, skin.skin_list_primary_font_color, row_band(2)), 20);
    EXPECT_EQ(pixels_of(was, skin.skin_list_primary_font_color, row_band(2)), 0);
}

TEST_F(LiveDevice, ACallThePhoneProgramRecordsShowsOnTheCallsTabWithinASecond)
{
    make_device("device");
    std::filesystem::create_directories(file("calls"));
    PhoneHistoryStore history(file("calls/records.db"));
    std::time_t now = std::time(nullptr);
    history.add("+1 100", false, now - 3600);
    // The phone program's history followed as the user service follows it.
    Process follower = start_logged({ VQ_VQDEVICE_EXE, "--device", device(), "phone", "follow" }, file("follow.log"),
                                    { "CALLS_RECORD_DIR=" + file("calls") });
    for (int i = 0; i < 500 && read_file(file("follow.log")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(read_file(file("follow.log")), "mirrored: 1 calls from the phone's history, 0 of them missed\n");

    Process running = start(tab(3) + "shot " + file("before.png") + "\nsleep 1000\nshot " + file("after.png") + "\n");
    ASSERT_TRUE(wait_for_shot("before"));
    history.add("+1 200", true, now - 30, false, 20); // a missed call, newer than the other
    ASSERT_EQ(finish(running), 0);
    ProgramResult followed = follower.stop(SIGTERM);
    EXPECT_EQ(followed.exit_code, 0) << "signal " << followed.signal;

    AppSettings settings;
    SkinResources skin;
    ASSERT_TRUE(skin.Load(settings));
    const std::vector<COLORREF> inks = { skin.skin_list_primary_font_color, skin.skin_list_secondary_font_color };
    Image was = shot("before"), is = shot("after");
    // The new call is the newest, at the top; the one before it moved one row down and is still
    // the selected one.
    EXPECT_GT(pixels_of(is, skin.skin_list_primary_font_color, row_band(0)), 20);
    EXPECT_EQ(pixels_of(was, skin.skin_list_primary_font_color, row_band(0)), 0);
    EXPECT_EQ(row_text_differs(is, 1, was, 0, { skin.skin_list_selected_font_color }), 0);
    EXPECT_GT(pixels_of(is, skin.skin_list_selected_font_color, row_band(1)), 20);
    EXPECT_EQ(tool({ "reg", "get", "HKCU\\System\\State\\Phone", "Missed Call Count" }), "1\n");
}

TEST_F(LiveDevice, ASimCardTakenOutOrPutInShowsAtTheNextRefresh)
{
    make_device("device");
    tool({ "sim", "insert" });
    tool({ "sim", "add", "Ann", "+1 100" });
    // SIM menu → Refresh (its last entry) after each change the test makes to the card.
    const std::string refresh = "softkey right\nidle\ntap 240 555\nidle\n";
    Process running = start(tab(1) + "shot " + file("card.png") + "\nsleep 1500\n" + refresh + "shot " + file("out.png") +
                          "\nsleep 1500\n" + refresh + "shot " + file("in.png") + "\n");
    ASSERT_TRUE(wait_for_shot("card"));
    tool({ "sim", "remove" });
    ASSERT_TRUE(wait_for_shot("out"));
    tool({ "sim", "insert" });
    tool({ "sim", "add", "Bob", "+1 200" });
    ASSERT_EQ(finish(running), 0);

    make_device("empty");
    make_device("other");
    tool({ "sim", "insert" }, "other");
    tool({ "sim", "add", "Bob", "+1 200" }, "other");
    auto references = shots(tab(1) + "shot @ref_empty\n", {}, "empty");
    auto other = shots(tab(1) + "shot @ref_other\n", {}, "other")[0];
    EXPECT_GT(differing(shot("card"), references[0], kListArea), 1000);
    EXPECT_EQ(differing(shot("out"), references[0], kListArea), 0); // the empty list's text
    EXPECT_EQ(differing(shot("in"), other, kListArea), 0);
}

} // namespace
