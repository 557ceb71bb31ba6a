// A question stays about the records it named: another program changes the stores while it is
// open (a contact changed or deleted, a call that ends, a SIM entry replaced), and Yes acts on
// exactly what was asked about; a record gone meanwhile is left alone and the user told so.
#include "program_fixture.h"
#include "script_steps.h"

#include "support/lines.h"

namespace {

using namespace vq::test;

// After a shot of the open question, time for the test's outside change to arrive; then Yes.
std::string yes_after_change(const std::string& question_shot)
{
    return "shot " + question_shot + "\nsleep 2500\n" + kYes + "sleep 300\n";
}

class Questions : public ProgramTest {
protected:
    // Runs `before` (which opens the question), lets `change` run while it is open, then
    // answers Yes; the shot of the screen after the answer.
    Image answer_yes_after(const std::string& before, const std::function<void()>& change)
    {
        Process running = start(before + yes_after_change(file("question.png")) + "shot " + file("answered.png") +
                                "\n");
        EXPECT_TRUE(wait_for_shot("question"));
        change();
        EXPECT_EQ(finish(running), 0);
        return shot("answered");
    }
    // Column `field` of each line of a vqdevice listing.
    std::vector<std::string> column(const std::vector<std::string>& args, int field)
    {
        std::vector<std::string> values;
        for (const std::string& line : lines_of(tool(args)))
            values.push_back(fields_of(line).at(field));
        return values;
    }
    std::vector<std::string> contacts() { return column({ "contacts", "list" }, 1); }
    std::string oid_of(const std::string& name)
    {
        for (const std::string& line : lines_of(tool({ "contacts", "list" })))
            if (fields_of(line).at(1) == name)
                return fields_of(line).at(0);
        ADD_FAILURE() << name;
        return "0";
    }
    // The screen with the program's list alone, no box over it.
    Image plain(const std::string& script) { return shots(script + "shot @plain\n")[0]; }
};

const std::string kAnnBeaCid = vcard("Adams", "Ann", "+1 100") + vcard("Berg", "Anna", "+1 200") +
                               vcard("Clark", "Cid", "+1 300");

TEST_F(Questions, DeleteTakesTheContactAskedAboutWhenAnotherChangesMeanwhile)
{
    make_device("device", kAnnBeaCid);
    const std::string cid = oid_of("Clark, Cid");
    answer_yes_after(keys("Down") + kRightSoftKey + menu_entry(IDM_CONTACTS_DELETE), [&] {
        tool({ "contacts", "set", cid, "MobileTelephoneNumber", "+1 301" });
    });
    EXPECT_EQ(contacts(), (std::vector<std::string> { "Adams, Ann", "Clark, Cid" }));
}

TEST_F(Questions, AContactGoneMeanwhileIsLeftAloneAndTheUserTold)
{
    make_device("device", kAnnBeaCid);
    const std::string anna = oid_of("Berg, Anna");
    Image answered = answer_yes_after(keys("Down") + kRightSoftKey + menu_entry(IDM_CONTACTS_DELETE), [&] {
        tool({ "contacts", "delete", anna });
    });
    EXPECT_EQ(contacts(), (std::vector<std::string> { "Adams, Ann", "Clark, Cid" }));
    EXPECT_GT(differing(answered, plain("idle\n"), kListArea), 10000) << "a notice over the list";
}

TEST_F(Questions, ACardsContactGoneMeanwhileIsLeftAloneAndTheUserTold)
{
    make_device("device", kAnnBeaCid);
    const std::string anna = oid_of("Berg, Anna");
    // Her card's menu → Delete Contact (the second of its two entries).
    Image answered = answer_yes_after(list_row(1) + kRightSoftKey + menu_row(2, 1), [&] {
        tool({ "contacts", "delete", anna });
    });
    EXPECT_EQ(contacts(), (std::vector<std::string> { "Adams, Ann", "Clark, Cid" }));
    EXPECT_GT(differing(answered, plain("idle\n"), kListArea), 10000) << "a notice over the list";
}

TEST_F(Questions, TheCheckedContactsAskedAboutAreDeletedAfterAReload)
{
    make_device("device", kAnnBeaCid + vcard("Diaz", "Dan", "+1 400"));
    const std::string ann = oid_of("Adams, Ann");
    // Selected → Several, the second and third rows ticked.
    answer_yes_after(kRightSoftKey + menu_entry(IDM_CONTACTS_SELECTED) + menu_entry(IDM_CONTACTS_SEVERAL) +
                         list_row(1) + list_row(2) + kRightSoftKey + menu_entry(IDM_CONTACTS_DELETE),
                     [&] {
                         tool({ "contacts", "set", ann, "MobileTelephoneNumber", "+1 101" });
                     });
    EXPECT_EQ(contacts(), (std::vector<std::string> { "Adams, Ann", "Diaz, Dan" }));
}

TEST_F(Questions, RemoveFromFavouritesTakesTheFavouriteAskedAbout)
{
    make_device("device", vcard("Adams", "Ann", "+1 100", "Favorites") + vcard("Berg", "Anna", "+1 200", "Favorites"));
    const std::string ann = oid_of("Adams, Ann");
    answer_yes_after(tab(TAB_FAVORITES) + keys("Down") + kRightSoftKey + menu_entry(IDM_FAVORITES_REMOVE), [&] {
        tool({ "contacts", "set", ann, "MobileTelephoneNumber", "+1 101" });
    });
    std::string shown = tool({ "contacts", "show", oid_of("Berg, Anna") });
    EXPECT_EQ(shown.find("Categories"), std::string::npos) << shown;
    EXPECT_NE(tool({ "contacts", "show", ann }).find("Categories\tFavorites"), std::string::npos);
}

TEST_F(Questions, DeleteTakesTheCallAskedAboutWhenACallEndsMeanwhile)
{
    make_device("device");
    for (const char* name : { "Adams, Ann", "Berg, Anna", "Clark, Cid" })
        tool({ "call", "incoming", "+1 100", "--name", name });
    // The second row: Berg, Anna (the newest call is on top).
    answer_yes_after(tab(TAB_CALLS) + keys("Down") + kRightSoftKey + menu_entry(IDM_CALLS_DELETE), [&] {
        tool({ "call", "missed", "+1 400", "--name", "Diaz, Dan" });
    });
    EXPECT_EQ(column({ "calls", "list" }, 2), (std::vector<std::string> { "Diaz, Dan", "Clark, Cid", "Adams, Ann" }));
}

TEST_F(Questions, DeleteAllKeepsACallThatCameMeanwhile)
{
    make_device("device");
    for (const char* name : { "Adams, Ann", "Berg, Anna" })
        tool({ "call", "incoming", "+1 100", "--name", name });
    answer_yes_after(tab(TAB_CALLS) + kRightSoftKey + menu_entry(IDM_CALLS_DELETE_ALL), [&] {
        tool({ "call", "missed", "+1 400", "--name", "Diaz, Dan" });
    });
    EXPECT_EQ(column({ "calls", "list" }, 2), (std::vector<std::string> { "Diaz, Dan" }));
}

TEST_F(Questions, ASimEntryReplacedMeanwhileIsLeftAlone)
{
    make_device("device");
    tool({ "sim", "insert" });
    for (const char* name : { "Ann", "Bob", "Cid" })
        tool({ "sim", "add", name, "+1 100" });
    // Bob, at position 2, is asked about; another program puts Zed there in his place.
    Image answered = answer_yes_after(tab(TAB_SIM) + keys("Down") + kRightSoftKey + menu_entry(IDM_SIM_DELETE), [&] {
        tool({ "sim", "delete", "2" });
        tool({ "sim", "add", "Zed", "+1 900" });
    });
    EXPECT_EQ(column({ "sim", "list" }, 1), (std::vector<std::string> { "Ann", "Zed", "Cid" }));
    EXPECT_GT(differing(answered, plain(tab(TAB_SIM)), kListArea), 10000) << "a notice over the list";
    // Asked about and unchanged, it goes.
    shots(tab(TAB_SIM) + keys("Down") + kRightSoftKey + menu_entry(IDM_SIM_DELETE) + kYes);
    EXPECT_EQ(column({ "sim", "list" }, 1), (std::vector<std::string> { "Ann", "Cid" }));
}

} // namespace
