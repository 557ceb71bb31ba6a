// Cards as phones and address-book programs write them, imported by the device tool and shown by
// the running program: files in UTF-16 or with old Macs' line ends, contacts named by nothing but
// an address, and a card whose every number can be called.
#include "program_fixture.h"
#include "script_steps.h"

#include "config/SkinResources.h"
#include "support/lines.h"

namespace {

using namespace vq::test;

std::string card(const std::string& version, const std::string& body)
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

// ASCII and UTF-8 text as UTF-16 (little-endian) after its byte-order mark, as Windows writes it.
std::string utf16(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    for (char c : ascii)
        out += std::string { c, '\0' };
    return out;
}

class RealCards : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(load_default_skin(skin));
    }
    int rows_with_text(const Image& image, const std::vector<RECT>& bands) const
    {
        return ProgramTest::rows_with_text(image, skin.skin_list_selected_font_color, skin.skin_list_primary_font_color,
                                           bands);
    }
    void import(const std::string& name, const std::string& bytes)
    {
        write_file(file(name), bytes);
        tool({ "contacts", "import", file(name) });
    }
    SkinResources skin;
};

// Every contact has a name in the list, those of no name by what reaches them; files in UTF-16
// and with carriage returns alone import like any other.
TEST_F(RealCards, EveryContactIsNamedInTheList)
{
    make_device("device");
    import("nameless.vcf", card("3.0", "EMAIL;TYPE=INTERNET:zoe@example.org\r\n") + card("3.0", "NICKNAME:Zozo\r\n") +
                               card("3.0", "X-GOOGLE-TALK:amy@chat.example\r\n") +
                               card("4.0", "URL:https://web.example/\r\n"));
    import("windows.vcf", utf16(card("3.0", "N:Wendt;Will;;;\r\nTEL;TYPE=CELL:0170 16\r\n")));
    import("mac.vcf", "BEGIN:VCARD\rVERSION:3.0\rN:Mac;Old;;;\rTEL;TYPE=HOME:040 13\rEND:VCARD\r");

    std::vector<std::string> names;
    for (const auto& line : lines_of(tool({ "contacts", "list" })))
        names.push_back(fields_of(line)[1]);
    EXPECT_EQ(names, (std::vector<std::string> { "amy@chat.example", "https://web.example/", "Mac, Old", "Wendt, Will",
                                                 "zoe@example.org", "Zozo" }));
    auto images = shots("idle\nshot @list\n");
    std::vector<RECT> bands;
    for (int k = 0; k < kVisibleRows; ++k)
        bands.push_back(row_band(k));
    EXPECT_EQ(rows_with_text(images[0], bands), 6);
}

// A card with more numbers than the store has fields for: each one a row of the contact's card,
// and the call placed from it goes to that number and is logged under the contact's name (the
// phone itself names a caller only by the five numbers the store has fields for).
TEST_F(RealCards, TheCardCallsEveryNumberItsVCardCarried)
{
    make_device("device");
    import("many.vcf", card("3.0", "N:Many;Numbers;;;\r\nTEL;TYPE=CELL:0170 1\r\nTEL;TYPE=CELL:0170 2\r\n"
                                   "TEL;TYPE=PAGER:0190 3\r\n"));
    // The rows: Call Mobile, Call Pager, Call Mobile (the second), Send Text Message, Edit Contact.
    auto images = shots(list_row(0) + "shot @card\n" + card_row(2) + "sleep 500\nshot @called\n");
    std::vector<RECT> bands;
    for (int k = 0; k < 5; ++k)
        bands.push_back(card_row_band(k));
    EXPECT_EQ(rows_with_text(images[0], bands), 5);
    auto calls = lines_of(tool({ "calls", "list" }));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("outgoing\t0170 2\tMany, Numbers\t", 0), 0u) << calls[0];
}

} // namespace
