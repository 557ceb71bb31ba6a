// The main screen as a user sees it: the rows of every tab, the tab strip under the finger, the
// header buttons, and the popups over the list: categories, letters and the calls filter, which
// lists the newest calls of its kind in the whole log.
#include "program_fixture.h"
#include "script_steps.h"

#include "config/SkinResources.h"
#include "support/lines.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>

namespace {

using namespace vq::test;

const std::string kOpenCategories = header_button(BTN_CATEGORIES);
const std::string kSearchButton = header_button(BTN_SEARCH);
const std::string kFilterButton = header_button(BTN_CALLS_FILTER);
const std::string kDeleteAllCalls = kRightSoftKey + menu_entry(IDM_CALLS_DELETE_ALL);

class MainScreen : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        make_device("device");
        AppSettings settings; // read from the device just made
        ASSERT_TRUE(skin.Load(settings));
    }

    int rows_with_text(const Image& image) const
    {
        std::vector<RECT> bands;
        for (int k = 0; k < kVisibleRows; ++k)
            bands.push_back(row_band(k));
        return ProgramTest::rows_with_text(image, skin.skin_list_selected_font_color, skin.skin_list_primary_font_color,
                                           bands);
    }

    // `count` calls of `kind` taken by the phone, several phones at once; all of them newer than
    // any call taken before.
    void take_calls(const std::string& kind, int count)
    {
        std::vector<std::thread> phones;
        for (int phone = 0; phone < 8; ++phone)
            phones.emplace_back([&, phone] {
                for (int i = phone; i < count; i += 8)
                    tool({ "call", kind, "+49 170 555" + std::to_string(1000 + i) });
            });
        for (std::thread& t : phones)
            t.join();
    }
    std::vector<std::string> kinds_in_log()
    {
        std::vector<std::string> kinds;
        for (const std::string& line : lines_of(tool({ "calls", "list" })))
            kinds.push_back(fields_of(line).at(0));
        return kinds;
    }

    SkinResources skin;
};

TEST_F(MainScreen, EveryTabOfTheDemoDeviceShowsItsRows)
{
    tool({ "init", "--demo" }, "demo");
    auto images = shots("idle\nshot @contacts\n" + tab(TAB_SIM) + "shot @sim\n" + tab(TAB_FAVORITES) +
                            "shot @favorites\n" + tab(TAB_CALLS) + "shot @calls\n",
                        {}, "demo");
    auto empty = shots("idle\nshot @empty\n")[0];
    for (int t = 0; t < TAB_COUNT; ++t) {
        EXPECT_EQ(shown_tab(images[t]), t);
        EXPECT_EQ(rows_with_text(images[t]), kVisibleRows) << t;
        // The first row is selected, and the view shows a thumb: more rows than fit.
        EXPECT_GT(pixels_of(images[t], skin.skin_list_item_selected_color, row_band(0)), 400) << t;
        EXPECT_GT(differing(images[t], empty, kThumbColumn), 50) << t;
    }
    // Pictures: the contacts tab draws the demo pictures, which are not the default face.
    auto face = skin_bitmap("VQ_List_DefaultPeople.bmp");
    ASSERT_GT(face.width, 0);
    int pictures = 0;
    for (int k = 0; k < kVisibleRows; ++k) {
        const auto& p = face.at(face.width / 2, face.height / 3);
        const RECT picture = row_picture(row_band(k));
        pictures += at(images[0], picture.left + (picture.right - picture.left) / 2,
                       picture.top + (picture.bottom - picture.top) / 3) !=
                    (std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b);
    }
    EXPECT_GT(pictures, 0);
    // An empty device shows the lists' empty texts in the primary font colour.
    EXPECT_GT(pixels_of(empty, skin.skin_list_primary_font_color, kListArea), 50);
    EXPECT_EQ(pixels_of(empty, skin.skin_list_item_selected_color, kListArea), 0);
}

TEST_F(MainScreen, TabsFollowTheFingerAlongTheStrip)
{
    auto cell = [](int tab) { return point_text(middle_of(tab_cell(tab))); };
    auto images = shots("press " + cell(TAB_SIM) + "\nidle\nshot @pressed\nmove " + cell(TAB_FAVORITES) + "\nmove " +
                        cell(TAB_CALLS) + "\nidle\nshot @slid\nrelease " + cell(TAB_CALLS) + "\nidle\nmove " +
                        cell(TAB_CONTACTS) + "\nidle\nshot @released\n");
    EXPECT_EQ(shown_tab(images[0]), TAB_SIM); // on touch, before the finger lifts
    EXPECT_EQ(shown_tab(images[1]), TAB_CALLS);
    EXPECT_EQ(shown_tab(images[2]), TAB_CALLS); // no finger, no slide
}

TEST_F(MainScreen, ANewContactOpensOnlyWhenTheFingerLiftsOnTheButton)
{
    // Off the button: a place in the list.
    const std::string button = point_text(middle_of(header_button_place(BTN_NEW_CONTACT))), off = "200 300";
    auto images = shots("idle\nshot @start\npress " + button + "\nmove " + off + "\nrelease " + off +
                        "\nidle\nshot @off\n" + "press " + button + "\nmove " + off + "\nmove " + button +
                        "\nrelease " + button + "\nidle\nshot @back\n");
    EXPECT_EQ(differing(images[0], images[1], kBelowStatusBar), 0); // released off the button: nothing
    EXPECT_EQ(shown_tab(images[2]), -1);                            // the contact editor covers the screen
    EXPECT_GT(differing(images[0], images[2], kBelowStatusBar), 10000);
}

TEST_F(MainScreen, SearchAndCategoriesCloseEachOtherAndTabsCloseEveryPopup)
{
    tool({ "init", "--demo" }, "demo");
    auto images = shots("idle\nshot @start\n" + kSearchButton + "shot @search\n" + kOpenCategories + kSearchButton +
                            "shot @search_after_categories\n" + kOpenCategories + "shot @categories\n" + kSearchButton +
                            kOpenCategories + "shot @categories_after_search\n" + tab(TAB_CALLS) + kFilterButton +
                            tab(TAB_CONTACTS) + "shot @back\n",
                        {}, "demo");
    EXPECT_GT(differing(images[0], images[1], kListArea), 1000);
    EXPECT_EQ(differing(images[1], images[2], kBelowStatusBar), 0);
    EXPECT_GT(differing(images[1], images[3], kListArea), 1000);
    EXPECT_EQ(differing(images[3], images[4], kBelowStatusBar), 0);
    EXPECT_EQ(differing(images[0], images[5], kBelowStatusBar), 0); // the calls filter and the categories are gone
}

TEST_F(MainScreen, AChosenCategoryNarrowsTheContactsAndTitlesTheHeader)
{
    const std::string business = vcard("Adams", "Ann", "+1 100", "Business") +
                                 vcard("Clark", "Carl", "+1 300", "Business");
    const std::string family = vcard("Baker", "Bea", "+1 200", "Family") + vcard("Evans", "Eve", "+1 500", "Family");
    const std::string none = vcard("Diaz", "Dan", "+1 400") + vcard("Ford", "Fay", "+1 600");
    make_device("all", business + family + none);
    make_device("business", business);
    make_device("none", none);
    make_device("everyone", business + family + none);
    // Rows of the categories list: All Contacts, No Categories, Business, Family.
    auto images = shots("idle\nshot @all\n" + kOpenCategories + category_row(2) + "shot @business\n" + kOpenCategories +
                            category_row(1) + "shot @none\n" + kOpenCategories + category_row(0) + "shot @everyone\n",
                        {}, "all");
    const char* const references[] = { "business", "none", "everyone" };
    for (int i = 0; i < 3; ++i) {
        auto reference = shots("idle\nshot @ref_" + std::string(references[i]) + "\n", {}, references[i])[0];
        EXPECT_EQ(differing(images[i + 1], reference, kListArea), 0) << references[i];
    }
    EXPECT_GT(differing(images[0], images[1], kHeaderArea), 100); // "Business", not "All Contacts"
    EXPECT_EQ(differing(images[0], images[3], kHeaderArea), 0);
}

TEST_F(MainScreen, AChosenLetterJumpsTheContactsAndTheSimList)
{
    std::string cards, from_f;
    const char* const names[] = { "Adams", "Baker", "Clark", "Diaz",  "Evans", "Ford",
                                  "Grant", "Hill",  "Irwin", "Jones", "King",  "Lopez" };
    for (int i = 0; i < 12; ++i) {
        std::string card = vcard(names[i], "Pat", "+1 " + std::to_string(100 + i));
        cards += card;
        if (i >= 5)
            from_f += card;
    }
    make_device("letters", cards);
    make_device("from_f", from_f);
    tool({ "sim", "insert" }, "letters");
    tool({ "sim", "insert" }, "from_f");
    for (int i = 0; i < 12; ++i) {
        tool({ "sim", "add", names[i], "+1 " + std::to_string(100 + i) }, "letters");
        if (i >= 5)
            tool({ "sim", "add", names[i], "+1 " + std::to_string(100 + i) }, "from_f");
    }
    auto images = shots(kSearchButton + letter(5) + "shot @contacts\n" + tab(TAB_SIM) + kSearchButton + letter(5) +
                            "shot @sim\n" + kSearchButton + letter(25) + "shot @nothing_with_z\n",
                        {}, "letters");
    auto reference = shots("idle\nshot @ref_contacts\n" + tab(TAB_SIM) + "shot @ref_sim\n", {}, "from_f");
    EXPECT_EQ(differing(images[0], reference[0], kListArea), 0); // "Ford" selected at the top
    // The SIM rows show their positions, which differ from the reference card's: compare the names.
    const RECT names_column { 0, kListArea.top, 300, kListArea.bottom };
    EXPECT_EQ(differing(images[1], reference[1], names_column), 0);
    EXPECT_EQ(differing(images[1], images[2], kBelowStatusBar), 0); // no row begins with Z: nothing moves
}

TEST_F(MainScreen, EachCallsFilterListsItsKindOfCalls)
{
    // Newest first: incoming, outgoing, missed, incoming, outgoing, missed.
    const char* const kinds[] = { "missed", "outgoing", "incoming", "missed", "outgoing", "incoming" };
    for (int i = 0; i < 6; ++i)
        tool({ "call", kinds[i], "+1 55" + std::to_string(i), "--name", kinds[i] + std::to_string(i) });
    auto images = shots(tab(TAB_CALLS) + "shot @all\n" + kFilterButton + filter(CALLS_MISSED) + "shot @missed\n" +
                        kFilterButton + filter(CALLS_OUTGOING) + "shot @outgoing\n" + kFilterButton +
                        filter(CALLS_INCOMING) + "shot @incoming\n" + kFilterButton + filter(CALLS_ALL) +
                        "shot @all_again\n");
    EXPECT_EQ(rows_with_text(images[0]), 6);
    // Filter 1 (missed) lists rows 2 and 5 of all calls, 2 (outgoing) rows 1 and 4, 3 (incoming) 0 and 3.
    const int newest[4] = { 0, 2, 1, 0 };
    for (int f = 1; f <= 3; ++f) {
        EXPECT_EQ(rows_with_text(images[f]), 2) << f;
        // The older call of that kind, in the same texts.
        const std::vector<COLORREF> inks = { skin.skin_list_primary_font_color, skin.skin_list_secondary_font_color };
        EXPECT_EQ(row_text_differs(images[f], 1, images[0], newest[f] + 3, inks), 0) << f;
        EXPECT_GT(pixels_of(images[f], skin.skin_list_primary_font_color, row_band(1)), 20) << f;
        EXPECT_GT(differing(images[0], images[f], kHeaderArea), 100) << f; // the title names the filter
    }
    EXPECT_EQ(differing(images[0], images[4], kBelowStatusBar), 0);
}

// 100 missed calls behind 300 newer ones: the missed filter shows them, and Delete All under it
// deletes all of them and nothing else.
TEST_F(MainScreen, MissedCallsBehindThreeHundredNewerOnesAreShownAndDeleted)
{
    take_calls("missed", 100);
    take_calls("incoming", 300);
    auto images = shots(tab(TAB_CALLS) + kFilterButton + filter(CALLS_MISSED) + "shot @missed\n" + kDeleteAllCalls +
                        "shot @question\n" + kNo + "shot @kept\n");
    EXPECT_EQ(rows_with_text(images[0]), kVisibleRows) << "the missed calls are listed";
    EXPECT_GT(differing(images[0], images[1], kListArea), 10000) << "the question over the list";
    EXPECT_EQ(differing(images[0], images[2], kBelowStatusBar), 0) << "No changes nothing";
    EXPECT_EQ(kinds_in_log().size(), 400u);

    auto after = shots(tab(TAB_CALLS) + kFilterButton + filter(CALLS_MISSED) + kDeleteAllCalls + kYes +
                       "shot @deleted\n" + kFilterButton + filter(CALLS_INCOMING) + "shot @incoming\n");
    EXPECT_EQ(pixels_of(after[0], skin.skin_list_item_selected_color, kListArea), 0) << "no missed call is left";
    EXPECT_EQ(rows_with_text(after[1]), kVisibleRows);
    std::vector<std::string> kinds = kinds_in_log();
    EXPECT_EQ(kinds.size(), 300u);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "incoming"), 300);
}

// Delete All is one change of the log: when the log refuses to delete one of the calls (here a
// rule of its file's own), none of them goes, and the list stays as it was.
TEST_F(MainScreen, ADeleteAllTheLogRefusesAtOneCallDeletesNone)
{
    take_calls("missed", 20);
    take_calls("incoming", 10);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((device() + "/pim.vol").c_str(), &db), SQLITE_OK);
    const char* refuse =
        "CREATE TRIGGER refuse BEFORE DELETE ON cedb_records WHEN EXISTS (SELECT 1 FROM cedb_props"
        " WHERE record_oid = old.oid AND tval = '+49 170 5551007') BEGIN SELECT RAISE(ABORT, 'no'); END";
    ASSERT_EQ(sqlite3_exec(db, refuse, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto images = shots(tab(TAB_CALLS) + kFilterButton + filter(CALLS_MISSED) + "shot @missed\n" + kDeleteAllCalls +
                        kYes + "shot @after\n");
    EXPECT_EQ(rows_with_text(images[0]), kVisibleRows) << "the missed calls are listed";
    EXPECT_EQ(differing(images[0], images[1], kBelowStatusBar), 0) << "every missed call is still listed";
    std::vector<std::string> kinds = kinds_in_log();
    EXPECT_EQ(kinds.size(), 30u);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "missed"), 20);
}

} // namespace
