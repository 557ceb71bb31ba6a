// The contact card in the running program: opened from the contacts, favourites and calls tabs,
// its details and calls pages, a call placed from it, and its contact deleted from its menu.
#include "program_fixture.h"
#include "script_steps.h"

#include "config/SkinResources.h"
#include "support/lines.h"
#include "support/recording_programs.h"

#include <set>

namespace {

using namespace vq::test;

const std::string kCardCallsTab = card_tab(CARD_TAB_CALLS);
const std::string kBack = kLeftSoftKey;

class Card : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(load_default_skin(skin));
    }
    int rows_with_text(const Image& image) const
    {
        std::vector<RECT> bands;
        for (int k = 0; k < 5; ++k)
            bands.push_back(card_row_band(k));
        return ProgramTest::rows_with_text(image, skin.skin_list_selected_font_color, skin.skin_list_primary_font_color,
                                           bands);
    }
    SkinResources skin;
};

TEST_F(Card, ATappedContactShowsItsNamePictureAndDetailsAndBackReturns)
{
    tool({ "init", "--demo" }, "demo");
    make_device("device");
    // The demo's first contact has a picture; its card against the card of one without.
    auto images = shots("idle\nshot @list\n" + list_row(0) + "shot @card\n" + kBack + "shot @back\n" + list_row(1) +
                            "shot @plain\n",
                        {}, "demo");
    EXPECT_EQ(shown_tab(images[1]), -1);
    EXPECT_GT(pixels_of(images[1], skin.skin_header_ccard_font_color, kCardHeader), 50); // the name
    EXPECT_GT(differing(images[1], images[3], kCardPhoto), 1000); // its own picture, not the default
    EXPECT_GE(rows_with_text(images[1]), 4);                      // the details rows
    EXPECT_EQ(differing(images[0], images[2], kBelowStatusBar), 0);
}

TEST_F(Card, TheCardOfACallOpensOnItsCallsPageWithTheCallsOfItsContact)
{
    make_device("device", vcard("Adams", "Ann", "+1 100") + vcard("Baker", "Bea", "+1 200"));
    tool({ "call", "outgoing", "+1 100", "--name", "Adams, Ann", "--seconds", "75" });
    tool({ "call", "missed", "+1 200", "--name", "Baker, Bea" });
    tool({ "call", "incoming", "+1 100", "--name", "Adams, Ann", "--seconds", "3725" });
    // Calls tab, newest start first: Baker, Adams (outgoing), Adams (incoming, started an hour
    // before). The second row's card; then the same contact's card from the contacts tab, turned
    // to its calls page.
    auto from_call = shots(tab(TAB_CALLS) + list_row(1) + "shot @from_call\n")[0];
    auto turned = shots(list_row(0) + kCardCallsTab + "shot @turned\n")[0];
    EXPECT_EQ(differing(from_call, turned, kBelowStatusBar), 0);
    EXPECT_EQ(rows_with_text(from_call), 2); // Baker's call is not Adams's
    auto details = shots(list_row(0) + "shot @details\n")[0];
    EXPECT_GT(differing(from_call, details, kCardHeader), 100); // "Call History (All)", not "Details"
    // A call whose name is no contact's opens nothing.
    tool({ "call", "missed", "+1 999", "--name", "Nobody" });
    auto images = shots(tab(TAB_CALLS) + "shot @calls\n" + list_row(0) + "shot @nothing\n");
    EXPECT_EQ(differing(images[0], images[1], kBelowStatusBar), 0);
}

// The demo device's calls are written as the phone writes them: each named after the contact who
// has its number. A call row opens that contact's card, and her card lists her calls.
TEST_F(Card, TheDemoDevicesCallsReachTheirContacts)
{
    tool({ "init", "--demo" }, "demo");
    std::set<std::string> contacts;
    for (const std::string& line : lines_of(tool({ "contacts", "list" }, "demo")))
        contacts.insert(fields_of(line).at(1));
    int named = 0;
    for (const std::string& line : lines_of(tool({ "calls", "list" }, "demo"))) {
        const std::string name = fields_of(line).at(2);
        named += !name.empty();
        EXPECT_TRUE(name.empty() || contacts.count(name)) << name << " names no contact";
    }
    EXPECT_GT(named, 150);
    // The newest call's card, on its calls page; Berg, Anna (the fifth contact) on hers.
    auto images = shots(tab(TAB_CALLS) + list_row(0) + "shot @from_call\n", {}, "demo");
    EXPECT_EQ(shown_tab(images[0]), -1) << "a card, not the main screen";
    EXPECT_GE(rows_with_text(images[0]), 1);
    auto anna = shots(list_row(4) + kCardCallsTab + "shot @anna\n", {}, "demo")[0];
    EXPECT_EQ(rows_with_text(anna), 5) << "her calls, more than a page of them";
}

// In Germany, where "0170 5550101" and "+49 170 5550101" are one number: the phone names a call
// after the contact with its number, and the calls of a contact renamed since still reach her
// card, by number, while a call under another contact's name and a short code do not.
TEST_F(Card, CallsOfARenamedContactAndOfHerNumberWrittenAnotherWayReachHerCard)
{
    make_device("device", vcard("Berg", "Anna", "+49 170 5550101") + vcard("Lund", "Lars", "+49 40 1234567"));
    tool({ "reg", "set", "HKLM\\System\\Locale", "UserLocale", "de_DE" });
    tool({ "call", "incoming", "0170 5550101", "--seconds", "60" });
    tool({ "call", "missed", "0170-555 01 01" });
    std::string anna;
    for (const std::string& line : lines_of(tool({ "contacts", "list" })))
        if (fields_of(line).at(1) == "Berg, Anna")
            anna = fields_of(line).at(0);
    tool({ "contacts", "set", anna, "FileAs", "Berg-Lund, Anna" });
    tool({ "call", "outgoing", "+49 170 5550101", "--name", "Lund, Lars" });
    tool({ "call", "missed", "888" });
    auto calls = lines_of(tool({ "calls", "list" }));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(fields_of(calls[2]).at(2), "Berg, Anna") << "named by the phone";
    EXPECT_EQ(fields_of(calls[3]).at(2), "Berg, Anna");

    // Newest first: 888, Lund's, her missed call, her incoming call. Her missed call's row opens
    // her card on its calls page, the same as her card from the contacts tab (the first row).
    auto from_call = shots(tab(TAB_CALLS) + list_row(2) + "shot @from_call\n")[0];
    auto turned = shots(list_row(0) + kCardCallsTab + "shot @turned\n")[0];
    EXPECT_EQ(differing(from_call, turned, kBelowStatusBar), 0);
    EXPECT_EQ(rows_with_text(turned), 2) << "her two calls, not Lund's nor the short code";
    auto images = shots(tab(TAB_CALLS) + "shot @calls\n" + list_row(0) + "shot @short_code\n");
    EXPECT_EQ(differing(images[0], images[1], kBelowStatusBar), 0) << "888 is no one's number";
}

// A call placed from a calls row carries the row's name; from a row of a caller nobody saved, it
// carries none, never the unknown caller's text.
TEST_F(Card, ACallPlacedFromACallsRowCarriesItsName)
{
    make_device("device", vcard("Adams", "Ann", "+1 555 100"));
    tool({ "call", "missed", "+1 555 999" });
    tool({ "call", "missed", "+1 555 100" });
    const std::string call_entry = kRightSoftKey + menu_entry(IDM_CALLS_CALL);
    shots(tab(TAB_CALLS) + call_entry + "sleep 300\n" + tab(TAB_CALLS) + list_row(2) + call_entry + "sleep 300\n");
    auto calls = lines_of(tool({ "calls", "list" }));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].rfind("outgoing\t+1 555 999\t\t", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("outgoing\t+1 555 100\tAdams, Ann\t", 0), 0u) << calls[1];
}

TEST_F(Card, ACallPlacedFromTheCardIsLoggedAndShowsOnItsCallsPage)
{
    make_device("device", vcard("Adams", "Ann", "+1 555 100"));
    // The first details row is Call Mobile.
    auto images = shots(list_row(0) + kCardCallsTab + "shot @before\n" + card_tab(CARD_TAB_DETAILS) + card_row(0) +
                        "sleep 500\n" + kCardCallsTab + "shot @after\n");
    auto calls = lines_of(tool({ "calls", "list" }));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("outgoing\t+1 555 100\tAdams, Ann", 0), 0u) << calls[0];
    // No call before (the page's empty text, no selected row); the one call after.
    EXPECT_EQ(pixels_of(images[0], skin.skin_list_item_selected_color, card_row_band(0)), 0);
    EXPECT_GT(pixels_of(images[1], skin.skin_list_item_selected_color, card_row_band(0)), 400);
    EXPECT_EQ(rows_with_text(images[1]), 1);
}

TEST_F(Card, ACallFromTheCardGoesToTheDesktopsPhoneWhereOneHandlesTel)
{
    make_device("device", vcard("Berg", "Anna", "+49 170 5550101"));
    // The desktop's phone: a program registered for tel: by a desktop file in the program's own
    // data folders, which writes down the URI it gets.
    std::string dialled = file("dialled"), dialer = file("dialer");
    write_file(dialer, "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + dialled + ".tmp' && mv '" + dialled + ".tmp' '" +
                           dialled + "'\n");
    std::filesystem::permissions(dialer, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(file("share/applications"));
    write_file(file("share/applications/dialer.desktop"), "[Desktop Entry]\nType=Application\nName=Dialer\nExec=" +
                                                              dialer + " %u\nMimeType=x-scheme-handler/tel;\n");
    environment.push_back("XDG_DATA_DIRS=" + file("share"));
    EXPECT_EQ(run(list_row(0) + card_row(0) + "sleep 500\n"), 0);
    for (int i = 0; i < 250 && !std::filesystem::exists(dialled); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(read_file(dialled), "tel:+491705550101\n");
    EXPECT_TRUE(lines_of(tool({ "calls", "list" })).empty()); // the desktop's phone keeps its own history
}

TEST_F(Card, DeletingTheContactFromItsCardHidesTheCard)
{
    make_device("device", vcard("Adams", "Ann", "+1 100") + vcard("Baker", "Bea", "+1 200"));
    make_device("reference", vcard("Baker", "Bea", "+1 200"));
    // Menu → Delete Contact (the second of two entries) → Yes.
    auto deleted = shots(list_row(0) + kRightSoftKey + menu_row(2, 1) + kYes + "shot @deleted\n")[0];
    auto reference = shots("idle\nshot @reference\n", {}, "reference")[0];
    EXPECT_EQ(differing(deleted, reference, kBelowStatusBar), 0);
    auto contacts = lines_of(tool({ "contacts", "list" }));
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_NE(contacts[0].find("Baker, Bea"), std::string::npos);
}

TEST_F(Card, AnOpenCardFollowsWhatAnotherProgramDoesToItsContact)
{
    make_device("device", vcard("Adams", "Ann", "+1 100") + vcard("Baker", "Bea", "+1 200"));
    const std::string adams = fields_of(lines_of(tool({ "contacts", "list" }))[0])[0];
    // The contact changed while its card is open: the card shows the new number, as a card
    // opened afresh on that contact does.
    Process running = start(list_row(0) + "shot " + file("before.png") + "\nsleep 2000\nshot " + file("changed.png") +
                            "\nsleep 2000\nshot " + file("deleted.png") + "\n");
    ASSERT_TRUE(wait_for_shot("before"));
    tool({ "contacts", "set", adams, "MobileTelephoneNumber", "+1 999" });
    ASSERT_TRUE(wait_for_shot("changed"));
    tool({ "contacts", "delete", adams });
    ASSERT_EQ(finish(running), 0);
    make_device("reference", vcard("Adams", "Ann", "+1 999"));
    auto reference = shots(list_row(0) + "shot @reference\n", {}, "reference")[0];
    EXPECT_GT(differing(shot("before"), reference, kCardPage), 100);
    EXPECT_EQ(differing(shot("changed"), reference, kBelowStatusBar), 0);
    // Deleted: the card hides and the list shows the one contact left.
    make_device("left", vcard("Baker", "Bea", "+1 200"));
    auto left = shots("idle\nshot @left\n", {}, "left")[0];
    EXPECT_EQ(differing(shot("deleted"), left, kBelowStatusBar), 0);
}

TEST_F(Card, TheFavouritesTabOpensTheFavouritesCard)
{
    make_device("device", vcard("Adams", "Ann", "+1 100") + vcard("Baker", "Bea", "+1 200", "Favorites"));
    auto from_favorites = shots(tab(TAB_FAVORITES) + kLeftSoftKey + "shot @favorite\n")[0];
    auto from_contacts = shots(list_row(1) + "shot @contact\n")[0];
    EXPECT_EQ(differing(from_favorites, from_contacts, kBelowStatusBar), 0);
    EXPECT_EQ(shown_tab(from_favorites), -1);
}

} // namespace

TEST_F(Card, ARowActsOnItsWholeValueThoughItShowsItCut)
{
    const std::string web = "https://www.example.org/members/anna-berg-and-family/profile?tab=contact&lang=en#top";
    const std::string mail = "anna.berg.and.the.rest.of.her.long.family.name@mail.subdomain.example-provider.org";
    const std::string number = "+49 170 5550101 " + std::string(60, '1'); // with a long extension
    make_device("device", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\nFN:Berg, Anna\r\nTEL;TYPE=CELL:" + number +
                              "\r\nEMAIL:" + mail + "\r\nURL:" + web + "\r\nEND:VCARD\r\n");
    ASSERT_GT(web.size(), 63u);
    ASSERT_GT(mail.size(), 63u);
    std::string opened = file("opened.txt");
    fake_opener(opened);
    // The browser the options name: a program of its own that writes down what it is given.
    RecordingPrograms programs(file("started.txt"));
    programs.add(file("bin/browser"), "browser");
    tool({ "reg", "set", "HKLM\\Software\\Quenfold\\Velquin\\Settings", "DefaultBrowserPath", file("bin/browser") });
    // Rows: Call Mobile, Send Text Message, Send E-mail, Browse Web page.
    EXPECT_EQ(run(list_row(0) + card_row(3) + card_row(2) + card_row(1) + card_row(0) + "sleep 500\n"), 0);
    EXPECT_EQ(programs.wait_for(1), (std::vector<std::string> { "browser " + web }));
    std::string log = read_file(opened);
    EXPECT_NE(log.find(mail), std::string::npos) << log;
    std::string outbox = tool({ "outbox", "list" });
    EXPECT_NE(outbox.find(mail), std::string::npos) << outbox;
    EXPECT_NE(outbox.find(number), std::string::npos) << outbox;
    auto calls = lines_of(tool({ "calls", "list" }));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(fields_of(calls[0]).at(1), number);
}

TEST_F(Card, ARowThatActsFlashesUnderTheFinger)
{
    make_device("device", vcard("Adams", "Ann", "+1 555 100"));
    // The first details row, Call Mobile, already selected: a tap calls, and the row flashes
    // until a moment has passed.
    auto images = shots(list_row(0) + "shot @card\n" + card_row(0) + "shot @tapped\nwait 300\nidle\nshot @after\n");
    EXPECT_GT(differing(images[0], images[1], card_row_band(0)), 1000) << "the row flashed";
    EXPECT_EQ(differing(images[0], images[1], card_row_band(1)), 0) << "the others did not";
    EXPECT_EQ(differing(images[0], images[2], kCardPage), 0) << "and the flash is over";
    EXPECT_EQ(lines_of(tool({ "calls", "list" })).size(), 1u);
}
