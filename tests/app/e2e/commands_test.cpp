// The soft keys, menus, questions, dialogs and keys of the four tabs, as a user works them in the
// running program: each run's effect read back from the device with vqdevice and from the screen.
#include "program_fixture.h"
#include "script_steps.h"

#include "config/SkinResources.h"
#include "support/lines.h"

#include <csignal>

namespace {

using namespace vq::test;

// The names of `vqdevice contacts list` (oid, file-as name, first number).
std::vector<std::string> names_in(const std::string& listing)
{
    std::vector<std::string> names;
    for (const std::string& line : lines_of(listing))
        names.push_back(fields_of(line).at(1));
    return names;
}

class Commands : public ProgramTest {};

TEST_F(Commands, ADeleteAsksAndActsOnlyOnYes)
{
    const std::string rest = vcard("Baker", "Bea", "+1 200") + vcard("Clark", "Carl", "+1 300");
    make_device("device", vcard("Adams", "Ann", "+1 100") + rest);
    make_device("reference", rest);
    auto images = shots("idle\nshot @start\n" + kRightSoftKey + menu_entry(IDM_CONTACTS_DELETE) + "shot @question\n" +
                        kNo + "shot @kept\n" + kRightSoftKey + menu_entry(IDM_CONTACTS_DELETE) + kYes +
                        "shot @deleted\n");
    EXPECT_GT(differing(images[0], images[1], kListArea), 10000); // the question over the dimmed list
    EXPECT_EQ(differing(images[0], images[2], kBelowStatusBar), 0);
    auto reference = shots("idle\nshot @reference\n", {}, "reference")[0];
    EXPECT_EQ(differing(images[3], reference, kListArea), 0);
    EXPECT_EQ(names_in(tool({ "contacts", "list" })), (std::vector<std::string> { "Baker, Bea", "Clark, Carl" }));
}

TEST_F(Commands, SeveralContactsChosenBecomeFavourites)
{
    const std::string bea = vcard("Baker", "Bea", "+1 200"), dan = vcard("Diaz", "Dan", "+1 400");
    make_device("device", vcard("Adams", "Ann", "+1 100") + bea + vcard("Clark", "Carl", "+1 300") + dan);
    make_device("reference",
                vcard("Baker", "Bea", "+1 200", "Favorites") + vcard("Diaz", "Dan", "+1 400", "Favorites"));
    // Selected → Several, the second and fourth rows ticked with a tap each, Add to Favorites.
    auto images = shots(kRightSoftKey + menu_entry(IDM_CONTACTS_SELECTED) + menu_entry(IDM_CONTACTS_SEVERAL) +
                        list_row(1) + list_row(3) + "shot @ticked\n" + kRightSoftKey + "shot @menu\n" +
                        menu_entry(IDM_CONTACTS_ADD_FAVORITE) + tab(TAB_FAVORITES) + "shot @favorites\n");
    auto reference = shots(tab(TAB_FAVORITES) + "shot @reference\n", {}, "reference")[0];
    EXPECT_EQ(differing(images[2], reference, kListArea), 0);
    // Multiple selection shows the menu's "Cancel Selection" in place of "Selected".
    auto single = shots(kRightSoftKey + "shot @single\n")[0];
    EXPECT_GT(differing(images[1], single, menu_entry_place(IDM_CONTACTS_SELECTED)), 100);
    EXPECT_EQ(differing(images[1], single, menu_entry_place(IDM_CONTACTS_DELETE)), 0);
}

TEST_F(Commands, CopiesGoFromTheContactsToTheSimAndBack)
{
    make_device("device", vcard("Adams", "Ann", "+1 100") + vcard("Baker", "Bea", "+1 200"));
    tool({ "sim", "insert" });
    tool({ "sim", "add", "Zoe", "+1 900" });
    // The first contact to the SIM; then, on the SIM tab, Refresh and the first entry (Ann, at
    // the first free location) back; the SIM's Zoe as well.
    shots(kRightSoftKey + menu_entry(IDM_CONTACTS_SAVE_TO_SIM) + tab(TAB_SIM) + "shot @sim\n" + kRightSoftKey +
          menu_entry(IDM_SIM_REFRESH) + keys("Down") + kRightSoftKey + menu_entry(IDM_SIM_SAVE_TO_CONTACTS) +
          tab(TAB_CONTACTS) + "shot @contacts\n");
    auto sim = lines_of(tool({ "sim", "list" }));
    ASSERT_EQ(sim.size(), 2u);
    EXPECT_EQ(sim[0], "1\tZoe\t+1 900");
    EXPECT_EQ(sim[1], "2\tAdams, Ann\t+1 100");
    EXPECT_EQ(names_in(tool({ "contacts", "list" })),
              (std::vector<std::string> { "Adams, Ann", "Adams, Ann", "Baker, Bea" }));
}

TEST_F(Commands, ACallsNoteOpensWithTheNotesProgramUnlessItIsGone)
{
    make_device("device");
    std::string opened = file("opened.txt");
    fake_opener(opened);
    tool({ "call", "incoming", "+1 100", "--name", "Adams, Ann", "--note", "call back at noon" });
    auto images = shots(tab(TAB_CALLS) + kRightSoftKey + menu_entry(IDM_CALLS_VIEW_NOTE) + "sleep 500\nshot @opened\n");
    std::string log = read_file(opened);
    ASSERT_NE(log.find(".txt"), std::string::npos) << log; // the note file was handed on
    std::string note = log.substr(0, log.find('\n'));
    ASSERT_TRUE(std::filesystem::exists(note)) << note;
    EXPECT_EQ(read_file(note).find("call back at noon") != std::string::npos, true);

    std::filesystem::remove(note);
    auto gone = shots(tab(TAB_CALLS) + kRightSoftKey + menu_entry(IDM_CALLS_VIEW_NOTE) + "sleep 500\nshot @gone\n")[0];
    EXPECT_EQ(lines_of(read_file(opened)).size(), 1u) << "the notes program is not started for a missing note";
    EXPECT_GT(differing(images[0], gone, kListArea), 10000); // the notice over the list
}

TEST_F(Commands, DeleteAllUnderTheMissedFilterLeavesTheOtherCalls)
{
    make_device("device");
    for (const char* kind : { "missed", "incoming", "missed", "outgoing" })
        tool({ "call", kind, "+1 100", "--name", kind });
    const std::string missed = header_button(BTN_CALLS_FILTER) + filter(CALLS_MISSED);
    // No keeps every call; Yes deletes the two missed ones.
    shots(tab(TAB_CALLS) + missed + kRightSoftKey + menu_entry(IDM_CALLS_DELETE_ALL) + kNo + "shot @kept\n");
    EXPECT_EQ(lines_of(tool({ "calls", "list" })).size(), 4u);
    shots(tab(TAB_CALLS) + missed + kRightSoftKey + menu_entry(IDM_CALLS_DELETE_ALL) + kYes + "shot @deleted\n");
    auto left = lines_of(tool({ "calls", "list" }));
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rfind("outgoing", 0), 0u);
    EXPECT_EQ(left[1].rfind("incoming", 0), 0u);
}

TEST_F(Commands, CallAndTextFromTheCallsTabReachThePhoneAndTheOutbox)
{
    make_device("device");
    fake_opener(file("opened.txt"));
    // A number of the 64 characters the phone keeps, one more than the row shows: the call and the
    // message take it whole.
    const std::string number = "+1 555 100 " + std::string(53, '2');
    tool({ "call", "missed", number, "--name", "Adams, Ann" });
    shots(tab(TAB_CALLS) + kRightSoftKey + menu_entry(IDM_CALLS_CALL) + kRightSoftKey + menu_entry(IDM_CALLS_SEND_SMS) +
          "sleep 300\n");
    auto calls = lines_of(tool({ "calls", "list" }));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("outgoing\t" + number + "\t", 0), 0u) << calls[0];
    std::string outbox = tool({ "outbox", "list" });
    EXPECT_NE(outbox.find(number), std::string::npos) << outbox;
}

TEST_F(Commands, TheOptionsChangeTheSkinAndLanguageAfterTheRestart)
{
    make_device("device");
    make_device("reference");
    tool({ "reg", "set", "HKLM\\Software\\Quenfold\\Velquin\\Settings", "CurrentSkin", "Dark" }, "reference");
    tool({ "reg", "set", "HKLM\\Software\\Quenfold\\Velquin\\Settings", "CurrentLanguage", "Deutsch" }, "reference");
    auto reference = shots("idle\nshot @reference\n", {}, "reference")[0];

    // Options: the skin list's Dark and the language list's Deutsch, OK, then Yes to the restart
    // question. The new copy starts on the tab shown and runs the script the test writes for it
    // while the question is open (a copy started again reads the script file again).
    std::string restarted = file("restarted.png");
    // The labels stand above the lists: "Email Account:" is too long for the label column. The
    // dialog places its controls from its template's dialog units and moves them under their
    // labels as it opens, so these places are the screen's: the skin list and its entry Dark, the
    // language list and its entry Deutsch.
    const std::string skin_list = tap_at(310, 105), dark = tap_at(310, 152), language_list = tap_at(310, 171),
                      deutsch = tap_at(310, 218);
    Process first = start(kRightSoftKey + menu_entry(IDM_CONTACTS_OPTIONS) + skin_list + dark + language_list +
                          deutsch + kLeftSoftKey + "shot " + file("question.png") + "\nsleep 1500\n" + kYes);
    ASSERT_TRUE(wait_for_shot("question"));
    write_file(last_script, "idle\nshot " + restarted + "\n");
    ASSERT_EQ(finish(first), 0);
    ASSERT_TRUE(wait_for_shot("restarted"));
    for (int i = 0; i < 500 && !running_copies().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(running_copies().empty()) << "the restarted copy ends with its script";
    EXPECT_EQ(differing(shot("restarted"), reference, kBelowStatusBar), 0);
}

TEST_F(Commands, ExitEndsTheProgramAndAboutShowsItsWindow)
{
    make_device("device");
    auto about = shots(kRightSoftKey + keys("Down", menu_place(IDM_CONTACTS_ABOUT).index) + keys("Enter") +
                       "shot @about\n")[0];
    auto start = shots("idle\nshot @start\n")[0];
    EXPECT_GT(differing(about, start, kBelowStatusBar), 10000);
    EXPECT_EQ(shown_tab(about), -1);
    // Exit: the program ends before the rest of its script.
    EXPECT_EQ(run(kRightSoftKey + keys("Down", menu_place(IDM_CONTACTS_EXIT).index) + keys("Enter") + "shot " +
                  file("never.png") + "\n"),
              0);
    EXPECT_FALSE(std::filesystem::exists(file("never.png")));
}

TEST_F(Commands, TheKeysMoveTheSelectionSwitchTabsAndJumpToLetters)
{
    std::string cards, from_clark;
    for (const char* last : { "Adams", "Baker", "Clark", "Diaz", "Evans", "Ford", "Grant", "Hill" }) {
        std::string card = vcard(last, "Pat", "+1 100", std::string(last) == "Clark" ? "Favorites" : "");
        cards += card;
        if (last[0] >= 'C')
            from_clark += card;
    }
    make_device("device", cards);
    make_device("from_clark", from_clark);
    tool({ "sim", "insert" });
    for (const char* name : { "Ann", "Bob", "Cid" })
        tool({ "sim", "add", name, "+1 200" });
    auto images = shots(keys("Down", 2) + "shot @down2\n" + "text c\nidle\nshot @c\n" + "text e\nidle\nshot @letter\n" +
                        keys("Left") + "shot @still_contacts\n" + keys("Right") + "text c\nidle\nshot @sim_letter\n" +
                        keys("Right") + "shot @favorites\ntext h\nidle\nshot @typed\n" + keys("Right", 2) +
                        "shot @calls\n" + keys("Up") + "shot @calls_up\n");
    auto start = shots("idle\nshot @start\n")[0];
    // Two Downs move the selection from the first row to the third; the second stays as it was.
    EXPECT_GT(differing(images[0], start, row_band(0)), 1000);
    EXPECT_EQ(differing(images[0], start, row_band(1)), 0);
    EXPECT_GT(differing(images[0], start, row_band(2)), 1000);
    // "c" selects Clark and shows it at the top, as a device of Clark and those after shows them.
    auto clark = shots("idle\nshot @clark\n", {}, "from_clark")[0];
    EXPECT_EQ(differing(images[1], clark, kListArea), 0);
    EXPECT_GT(differing(images[2], images[1], kListArea), 1000); // "e": Evans
    EXPECT_EQ(shown_tab(images[3]), TAB_CONTACTS);               // no tab left of the first
    EXPECT_EQ(shown_tab(images[4]), TAB_SIM);
    EXPECT_EQ(shown_tab(images[5]), TAB_FAVORITES);
    EXPECT_EQ(differing(images[5], images[6], kBelowStatusBar), 0); // typing on the favourites tab does nothing
    EXPECT_EQ(shown_tab(images[7]), TAB_CALLS);                     // no tab right of the last
    EXPECT_EQ(differing(images[7], images[8], kBelowStatusBar), 0); // an empty list has nothing to move
    // On the SIM tab "c" selected Cid, the third row.
    auto sim = shots(tab(TAB_SIM) + keys("Down", 2) + "shot @sim_down2\n")[0];
    EXPECT_EQ(differing(images[4], sim, kListArea), 0);
}

TEST_F(Commands, EnterChoosesACategoryWhileTheCategoriesAreOpen)
{
    make_device("device", vcard("Adams", "Ann", "+1 100", "Business") + vcard("Baker", "Bea", "+1 200"));
    make_device("reference", vcard("Baker", "Bea", "+1 200"));
    // Rows: All Contacts, No Categories, Business. Down in the open list moves its selection.
    auto chosen = shots(header_button(BTN_CATEGORIES) + keys("Down") + keys("Enter") + "shot @chosen\n")[0];
    auto reference = shots("idle\nshot @reference\n", {}, "reference")[0];
    EXPECT_EQ(differing(chosen, reference, kListArea), 0);
}

TEST_F(Commands, OptionsConfirmedWithoutAChangeAskForNoRestart)
{
    make_device("device");
    auto images = shots("idle\nshot @start\n" + kRightSoftKey + menu_entry(IDM_CONTACTS_OPTIONS) + kLeftSoftKey +
                        "shot @ok\n");
    EXPECT_EQ(differing(images[0], images[1], kBelowStatusBar), 0) << "no restart question";
}

TEST_F(Commands, AnEmailUnderTheAccountAllGoesFromTheAccountTheMailProgramChooses)
{
    make_device("device", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\nFN:Berg, Anna\r\nEMAIL:anna@example.org\r\n"
                          "END:VCARD\r\n");
    tool({ "reg", "set", "HKLM\\Software\\Quenfold\\Velquin\\Settings", "CurrentEmailAccount", "All" });
    fake_opener(file("opened.txt"));
    // The card's first row: Send E-mail.
    EXPECT_EQ(run(list_row(0) + card_row(0) + "sleep 300\n"), 0);
    std::string outbox = tool({ "outbox", "list" });
    EXPECT_NE(outbox.find("anna@example.org"), std::string::npos) << outbox;
    EXPECT_NE(read_file(file("opened.txt")).find("mailto:anna@example.org"), std::string::npos);
}

} // namespace
