// The stores change under the running program: contacts imported and calls taken by the phone's
// software (vqdevice) show without a restart, each list reloaded as a fresh start would show it.
#include "program_fixture.h"
#include "script_steps.h"

#include "config/SkinResources.h"
#include "support/phone_history_store.h"

#include <sqlite3.h>

#include <csignal>
#include <ctime>

namespace {

using namespace vq::test;

class LiveDevice : public ProgramTest {};

TEST_F(LiveDevice, ContactsImportedByAnotherProgramShowOnTheContactsAndFavouritesTabs)
{
    const std::string before = vcard("Adams", "Ann", "+1 100") + vcard("Clark", "Carl", "+1 300", "Favorites");
    const std::string imported = vcard("Baker", "Bea", "+1 200", "Favorites") + vcard("Diaz", "Dan", "+1 400");
    make_device("device", before);
    make_device("reference", before + imported);
    write_file(file("imported.vcf"), imported);

    Process running = start("idle\nshot " + file("before.png") + "\nsleep 3000\nshot " + file("after.png") + "\n" +
                            tab(TAB_FAVORITES) + "shot " + file("favorites.png") + "\n");
    ASSERT_TRUE(wait_for_shot("before"));
    tool({ "contacts", "import", file("imported.vcf") });
    ASSERT_EQ(finish(running), 0);

    // Clark, selected on the favourites tab before the import, stays selected below Baker.
    auto reference = shots("idle\nshot @ref_contacts\n" + tab(TAB_FAVORITES) + "key Down\nidle\nshot @ref_favorites\n",
                           {}, "reference");
    EXPECT_GT(differing(shot("before"), reference[0], kListArea), 1000);
    EXPECT_EQ(differing(shot("after"), reference[0], kListArea), 0);
    EXPECT_EQ(differing(shot("favorites"), reference[1], kListArea), 0);
}

TEST_F(LiveDevice, ACallTheDeviceTakesShowsOnTheCallsTabWhenItEnds)
{
    make_device("device");
    tool({ "call", "outgoing", "+1 100", "--name", "Adams, Ann", "--seconds", "30" });
    tool({ "call", "missed", "+1 200", "--name", "Baker, Bea" });
    Process running = start(tab(TAB_CALLS) + "shot " + file("before.png") + "\nsleep 3000\nshot " + file("after.png") +
                            "\n");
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

    Process running = start(tab(TAB_CALLS) + "shot " + file("before.png") + "\nsleep 1000\nshot " + file("after.png") +
                            "\n");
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
    // SIM menu → Refresh after each change the test makes to the card.
    const std::string refresh = kRightSoftKey + menu_entry(IDM_SIM_REFRESH);
    Process running = start(tab(TAB_SIM) + "shot " + file("card.png") + "\nsleep 1500\n" + refresh + "shot " +
                            file("out.png") + "\nsleep 1500\n" + refresh + "shot " + file("in.png") + "\n");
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
    auto references = shots(tab(TAB_SIM) + "shot @ref_empty\n", {}, "empty");
    auto other = shots(tab(TAB_SIM) + "shot @ref_other\n", {}, "other")[0];
    EXPECT_GT(differing(shot("card"), references[0], kListArea), 1000);
    EXPECT_EQ(differing(shot("out"), references[0], kListArea), 0); // the empty list's text
    EXPECT_EQ(differing(shot("in"), other, kListArea), 0);
}

// A statement's first column of its first row on the device's contact store, read beside the
// programs that write it; -1 when there is none.
std::int64_t store_value(const std::string& device, const char* sql)
{
    sqlite3* db = nullptr;
    std::int64_t value = -1;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_open_v2((device + "/pim.vol").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW)
        value = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    sqlite3_close(db);
    return value;
}

// Whether another process holds the store's write lock now.
bool store_being_written(const std::string& device)
{
    sqlite3* db = nullptr;
    bool busy = sqlite3_open((device + "/pim.vol").c_str(), &db) != SQLITE_OK ||
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return busy;
}

// The program in Swedish starts while an import in English goes on (the import held between two
// of its batches): its logon makes the store's keys Swedish, and the contacts the import writes
// afterwards come in Swedish order, Ö after Z, where a call's row finds its contact by name.
TEST_F(LiveDevice, ContactsImportedInAnotherLocaleTakeTheOrderOfTheRunningProgramsLocale)
{
    std::string filler; // Greek names, after the Latin ones in both locales
    for (int i = 0; i < 20000; ++i)
        filler += vcard("Ωμέγα", "Νο " + std::to_string(i), "+30 210 " + std::to_string(1000000 + i));
    const std::string before = vcard("Adams", "Ann", "+1 100") + vcard("Zorn", "Zack", "+1 300");
    const std::string imported = filler + vcard("Öberg", "Olle", "+46 8 100") + vcard("Ohlsson", "Ola", "+46 8 200");
    write_file(file("imported.vcf"), imported);
    for (const char* on : { "device", "reference" }) {
        make_device(on, before);
        tool({ "call", "missed", "+1 999", "--name", "Öberg, Olle" }, on); // not Öberg's number
    }
    tool({ "contacts", "import", file("imported.vcf") }, "reference");

    environment = { "LC_ALL=en_US.UTF-8" };
    Process importer = start("", { "contacts", "import", file("imported.vcf") }, "device", VQ_VQDEVICE_EXE);
    for (int i = 0; i < 10000 && store_value(device(), "SELECT last_oid FROM pim_imports") <= 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (;;) { // held between two batches, so that the program can write
        importer.signal(SIGSTOP);
        if (!store_being_written(device()))
            break;
        importer.signal(SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(store_value(device(), "SELECT last_oid FROM pim_imports"), 0) << "the import did not begin";
    ASSERT_EQ(store_value(device(), "SELECT count(*) FROM pim_contacts WHERE file_as = 'Öberg, Olle'"), 0)
        << "the import wrote Öberg before it was held";
    environment = { "LC_ALL=sv_SE.UTF-8" };
    ASSERT_EQ(run("idle\n"), 0);
    importer.signal(SIGCONT);
    ASSERT_EQ(finish(importer), 0);

    auto script = [](const std::string& name) {
        return "idle\nshot @" + name + "_contacts\n" + tab(TAB_CALLS) + list_row(0) + "shot @" + name + "_card\n";
    };
    auto shown = shots(script("shown"));
    auto reference = shots(script("reference"), {}, "reference");
    // Adams, Ohlsson, Zorn, Öberg; then the card of the call's contact.
    EXPECT_EQ(differing(shown[0], reference[0], kListArea), 0);
    EXPECT_EQ(shown_tab(shown[1]), -1);
    EXPECT_EQ(differing(shown[1], reference[1], kCardHeader), 0);
}

} // namespace
