// The user's place in a list: a reload that another program causes keeps the selected record
// selected and the view where it was, and the check marks of the records still there; a long
// list's scroll thumb stays big enough to see; typing a letter finds names as the user's
// language orders them; a long category title keeps its start.
#include "program_fixture.h"
#include "script_steps.h"

#include "config/AppSettings.h"
#include "config/SkinResources.h"
#include "fs/device.h"
#include "support/lines.h"

#include <cstdio>

namespace {

using namespace vq::test;

// Contacts "Name, 0000" ... named in order, each with a number of its own.
std::string numbered_cards(int count)
{
    std::string cards;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d", i);
        cards += vcard("Name", name, "+1 555 " + std::string(name));
    }
    return cards;
}

class Place : public ProgramTest {
protected:
    std::string oid_at(int row)
    {
        return fields_of(lines_of(tool({ "contacts", "list" })).at(static_cast<std::size_t>(row))).at(0);
    }
};

TEST_F(Place, AReloadFromAnotherProgramKeepsTheSelectedRowAndTheView)
{
    make_device("device", numbered_cards(100));
    // Row 41 selected, at the bottom of the view.
    const std::string to_row_41 = "text n\nidle\n" + keys("Down", 42) + keys("Up", 1);
    Process running = start(to_row_41 + "shot " + file("before.png") + "\nsleep 2500\nshot " + file("after.png") +
                            "\n");
    ASSERT_TRUE(wait_for_shot("before"));
    tool({ "contacts", "set", oid_at(90), "MobileTelephoneNumber", "+1 999" }); // a row out of view
    ASSERT_EQ(finish(running), 0);
    Image before = shot("before"), after = shot("after");
    EXPECT_EQ(differing(before, after, kListArea), 0);
    // The view is not the top one: it shows the rows around 41.
    auto top = shots("idle\nshot @top\n")[0];
    EXPECT_GT(differing(top, after, kListArea), 10000);
}

TEST_F(Place, AReloadKeepsTheCheckMarksOfTheRecordsStillThere)
{
    make_device("device", numbered_cards(6));
    // Several, then rows 1, 2 and 4 ticked; another program deletes the contact of row 2 and
    // changes that of row 4.
    const std::string oid2 = oid_at(2), oid4 = oid_at(4);
    Process running = start(kRightSoftKey + menu_entry(IDM_CONTACTS_SELECTED) + menu_entry(IDM_CONTACTS_SEVERAL) +
                            list_row(1) + list_row(2) + list_row(4) + "shot " + file("ticked.png") + "\nsleep 2500\n" +
                            kRightSoftKey + menu_entry(IDM_CONTACTS_DELETE) + kYes + "sleep 300\n");
    ASSERT_TRUE(wait_for_shot("ticked"));
    tool({ "contacts", "delete", oid2 });
    tool({ "contacts", "set", oid4, "MobileTelephoneNumber", "+1 999" });
    ASSERT_EQ(finish(running), 0);
    // The delete took the two rows still ticked.
    std::vector<std::string> left;
    for (const std::string& line : lines_of(tool({ "contacts", "list" })))
        left.push_back(fields_of(line).at(1));
    EXPECT_EQ(left, (std::vector<std::string> { "Name, 0000", "Name, 0003", "Name, 0005" }));
}

TEST_F(Place, TheScrollThumbOfALongListStaysBigEnoughToSeeAndTake)
{
    make_device("device", numbered_cards(2400));
    SkinResources skin;
    ASSERT_TRUE(load_default_skin(skin));
    // The thumb's column, right of the rows: a thumb of 2,400 rows would be 0 pixels long.
    auto top = shots("idle\nshot @top\n")[0];
    EXPECT_GE(pixels_of(top, skin.skin_list_scrollbar_color, kThumbTrack), 8 * 24);
}

TEST_F(Place, ALetterFindsTheNamesThatStartWithItAsTheLanguageHasThem)
{
    // In English Å is an A and É an E: the store orders them so, and so does the letter jump.
    std::string before_e, from_e;
    for (const char* last : { "Åberg", "Adams", "Baker" })
        before_e += vcard(last, "Bo", "+1 100");
    for (const char* last : { "Émond", "Evans", "Ford", "Grant", "Hill", "Ingram", "Jones", "King", "Lee" })
        from_e += vcard(last, "Bo", "+1 100");
    make_device("device", before_e + from_e);
    make_device("from_e", from_e);
    auto images = shots("idle\nshot @start\n" + std::string("text e\nidle\nshot @e\n") + header_button(BTN_SEARCH) +
                        letter(0) + "shot @a\n");
    EXPECT_EQ(differing(images[1], shots("idle\nshot @ref_e\n", {}, "from_e")[0], kListArea), 0) << "e: Émond";
    EXPECT_EQ(differing(images[2], images[0], kListArea), 0) << "A: the first Åberg, not Adams after them";
}

TEST_F(Place, ALongCategoryTitleKeepsItsStart)
{
    // Two titles too long for the header, the same letters but for the order of their first two:
    // beside the new-contact button each shows its start (the end cut), so they differ there.
    const std::string rest = " customers and suppliers of the whole northern region";
    make_device("device", vcard("Adams", "Ann", "+1 100", "NS" + rest) + vcard("Baker", "Bea", "+1 200", "SN" + rest));
    // Rows of the categories list: All Contacts, No Categories, then the two.
    auto n = shots(header_button(BTN_CATEGORIES) + keys("Down", 2) + keys("Enter") + "shot @n\n")[0];
    auto s = shots(header_button(BTN_CATEGORIES) + keys("Down", 3) + keys("Enter") + "shot @s\n")[0];
    const RECT title = header_button_place(BTN_CATEGORIES);
    const RECT start { title.left, title.top, title.left + 40, title.bottom };
    EXPECT_GT(differing(n, s, start), 50);
    // And the long category lists its own contact alone, as a short one does.
    make_device("ann", vcard("Adams", "Ann", "+1 100"));
    auto ann = shots("idle\nshot @ann\n", {}, "ann")[0];
    EXPECT_EQ(differing(n, ann, kListArea), 0);
}

TEST_F(Place, TheChosenCategoryStaysChosenWhenAnotherComesBeforeIt)
{
    make_device("device", vcard("Adams", "Ann", "+1 100", "Personal") + vcard("Baker", "Bea", "+1 200", "Work"));
    make_device("personal", vcard("Adams", "Ann", "+1 100", "Personal"));
    // Rows of the categories list: All Contacts, No Categories, Personal, Work; "Personal" chosen,
    // then another program files Baker under "Family", which comes before it.
    Process running = start(header_button(BTN_CATEGORIES) + keys("Down", 2) + keys("Enter") + "shot " +
                            file("chosen.png") + "\nsleep 2500\nshot " + file("after.png") + "\n");
    ASSERT_TRUE(wait_for_shot("chosen"));
    tool({ "contacts", "set", fields_of(lines_of(tool({ "contacts", "list" })).at(1)).at(0), "Categories", "Family" });
    ASSERT_EQ(finish(running), 0);
    EXPECT_EQ(differing(shot("chosen"), shot("after"), kBelowStatusBar), 0);
    EXPECT_EQ(differing(shot("after"), shots("idle\nshot @personal\n", {}, "personal")[0], kListArea), 0);
}

} // namespace
