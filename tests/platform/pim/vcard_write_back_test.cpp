// A contact written back as the card it came from: every line as the card wrote it, but those of
// the fields that changed, in the card's own version; a 2.1 card's lines in 3.0's form.
#include "base/utf.h"
#include "locale/settings.h"
#include "pim/base64.h"
#include "pim/vcard.h"
#include "support/lines.h"
#include "support/other_client_card.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace vq::pim;

namespace {

std::string card(const std::string& version, const std::string& body)
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

vcard::Card read_one(const std::string& text)
{
    auto read = vcard::read(text);
    EXPECT_EQ(read.cards.size(), 1u);
    for (const auto& p : read.problems)
        ADD_FAILURE() << "line " << p.line << ": " << p.message;
    return read.cards.empty() ? vcard::Card() : read.cards.front();
}

class VCardWriteBack : public ::testing::Test {
protected:
    void SetUp() override { vq::locale::set_device_code_page(1252); }
    void TearDown() override { vq::locale::set_device_code_page(0); }
};

// What another client wrote comes back as it was written, with the one field that changed.
TEST_F(VCardWriteBack, ACardOfAnotherClientKeepsItsLinesWhenAFieldChanges)
{
    const std::vector<std::string>& written = vq::test::k_other_client_card_lines;
    vcard::Card c = read_one(vq::test::other_client_card());
    c.contact[Field::job_title] = u"Chief Tinkerer";

    std::vector<std::string> out = vq::test::vcard_lines_of(vcard::write(c));
    ASSERT_GE(out.size(), written.size() + 3);
    EXPECT_EQ(out.front(), "BEGIN:VCARD");
    EXPECT_EQ(out.back(), "END:VCARD");
    std::vector<std::string> expected = written;
    expected.push_back("TITLE:Chief Tinkerer");
    EXPECT_EQ(std::vector<std::string>(out.begin() + 1, out.end() - 1), expected);

    vcard::Card back = read_one(vcard::write(c));
    EXPECT_TRUE(back.contact[Field::middle_name] == u"Ann,Eve");
    EXPECT_TRUE(back.contact[Field::nickname] == u"Zozo,Zee");
    EXPECT_TRUE(back.contact[Field::job_title] == u"Chief Tinkerer");
    EXPECT_EQ(back.contact.text, c.contact.text);
}

// Each edit changes only its unit's lines, keeping their names and parameters.
TEST_F(VCardWriteBack, AnEditChangesOnlyTheLinesOfItsFields)
{
    struct Case {
        const char* what;
        std::string version, body;
        std::function<void(Contact&)> edit;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        { "a typed e-mail address",
          "3.0",
          "EMAIL;TYPE=work:a@x.example\r\n",
          [](Contact& c) { c[Field::email1] = u"b@x.example"; },
          { "EMAIL;TYPE=work:b@x.example" },
          {} },
        { "a nickname cleared",
          "4.0",
          "NICKNAME:Zozo,Zee\r\n",
          [](Contact& c) { c[Field::nickname].clear(); },
          {},
          { "NICKNAME:Zozo,Zee" } },
        { "a list of nicknames",
          "4.0",
          "NICKNAME:Zozo\r\n",
          [](Contact& c) { c[Field::nickname] = u"Zozo,Zee"; },
          { "NICKNAME:Zozo,Zee" },
          {} },
        { "the city of a post-office box",
          "3.0",
          "ADR;TYPE=HOME:PO Box 7;;;Austin;TX;12345;USA\r\n",
          [](Contact& c) { c[Field::home_city] = u"Dallas"; },
          { "ADR;TYPE=HOME:PO Box 7;;;Dallas;TX;12345;USA" },
          {} },
        { "the street after an extended part",
          "3.0",
          "ADR;TYPE=WORK:;Suite 100;222 Broadway;New York;NY;10038;USA\r\n",
          [](Contact& c) { c[Field::business_street] = u"Suite 100\n1 Wall St"; },
          { "ADR;TYPE=WORK:;Suite 100;1 Wall St;New York;NY;10038;USA" },
          {} },
        { "an address's label, no longer true",
          "4.0",
          "ADR;TYPE=home;LABEL=\"1 A St\\nB\":;;1 A St;B;;;\r\n",
          [](Contact& c) { c[Field::home_city] = u"C"; },
          { "ADR;TYPE=home:;;1 A St;C;;;" },
          {} },
        { "a first name, and the name made of it",
          "3.0",
          "FN:Anna Berg\r\n",
          [](Contact& c) { c[Field::first_name] = u"Anne"; },
          { "N:Berg;Anne;;;", "FN:Anne Berg" },
          { "FN:Anna Berg" } },
        { "a category added",
          "3.0",
          "CATEGORIES:Friends\\, Family,Work\r\n",
          [](Contact& c) { c[Field::categories] = u"Work, Favorites"; },
          { "CATEGORIES:Work,Favorites,Friends\\, Family" },
          {} },
        { "the mobile of an untyped number gone",
          "3.0",
          "TEL:111\r\nTEL;TYPE=CELL:222\r\n",
          [](Contact& c) { c[Field::mobile].clear(); },
          { "TEL;TYPE=WORK:111" },
          { "TEL;TYPE=CELL:222", "TEL:111" } },
        { "the work number before a second one gone",
          "3.0",
          "TEL;TYPE=WORK:1\r\nTEL;TYPE=WORK:2\r\n",
          [](Contact& c) { c[Field::business].clear(); },
          { "TEL;TYPE=WORK;X-SLOT=2:2" },
          { "TEL;TYPE=WORK:1" } },
        { "a number written as a URI",
          "4.0",
          "TEL;VALUE=uri;TYPE=cell:tel:+1-555-8\r\n",
          [](Contact& c) { c[Field::mobile] = u"+1-555-9"; },
          { "TEL;VALUE=uri;TYPE=cell:tel:+1-555-9" },
          {} },
        { "an older writer's IM address",
          "3.0",
          "X-JABBER;TYPE=HOME:a@j.example\r\n",
          [](Contact& c) { c[Field::im1] = u"xmpp:b@j.example"; },
          { "X-JABBER;TYPE=HOME:b@j.example" },
          {} },
        { "an IM address of another service",
          "3.0",
          "X-JABBER:a@j.example\r\n",
          [](Contact& c) { c[Field::im1] = u"sip:c@v.example"; },
          { "IMPP:sip:c@v.example" },
          { "X-JABBER:a@j.example" } },
        { "a file-as name of the company's, named anew",
          "3.0",
          "ORG:ACME\r\nX-ABShowAs:COMPANY\r\n",
          [](Contact& c) { c[Field::file_as] = u"Acme (old)"; },
          { "X-FILE-AS:Acme (old)", "ORG:ACME" },
          { "X-ABShowAs:COMPANY" } },
        { "a birthday moved",
          "4.0",
          "BDAY:19751224\r\n",
          [](Contact& c) { c.birthday = vcard::date_of(1975, 12, 25); },
          { "BDAY:19751225" },
          {} },
    };
    for (const auto& k : cases) {
        vcard::Card c = read_one(card(k.version, "N:Berg;Anna;;;\r\n" + k.body + "X-AFTER:1\r\n"));
        k.edit(c.contact);
        normalise(c.contact); // as a save does
        std::string written = vcard::write(c);
        std::vector<std::string> out = vq::test::vcard_lines_of(written);
        for (const auto& line : { std::string("VERSION:") + k.version, std::string("X-AFTER:1") })
            EXPECT_NE(std::find(out.begin(), out.end(), line), out.end()) << k.what << ": " << line << " in\n"
                                                                          << written;
        for (const auto& line : k.present)
            EXPECT_NE(std::find(out.begin(), out.end(), line), out.end()) << k.what << ": " << line << " in\n"
                                                                          << written;
        for (const auto& line : k.absent)
            EXPECT_EQ(std::find(out.begin(), out.end(), line), out.end()) << k.what << ": " << line << " in\n"
                                                                          << written;
        // What is written reads back as the contact it was written from.
        vcard::Card back = read_one(written);
        for (int f = 0; f < k_field_count; ++f)
            EXPECT_TRUE(back.contact.text[f] == c.contact.text[f])
                << k.what << ": field " << f << " " << vq::base::utf16_to_utf8(back.contact.text[f]);
        EXPECT_EQ(back.contact.birthday, c.contact.birthday) << k.what;
    }
}

// A field the card did not have gets its line after the card's lines of the same property.
TEST_F(VCardWriteBack, ANewFieldsLineFollowsItsKind)
{
    vcard::Card c = read_one(card("3.0", "N:Berg;Anna;;;\r\nTEL;TYPE=CELL:1\r\nNOTE:n\r\n"));
    c.contact[Field::home] = u"2";
    std::vector<std::string> out = vq::test::vcard_lines_of(vcard::write(c));
    auto cell = std::find(out.begin(), out.end(), "TEL;TYPE=CELL:1");
    ASSERT_NE(cell, out.end());
    ASSERT_NE(cell + 1, out.end());
    EXPECT_EQ(*(cell + 1), "TEL;TYPE=HOME:2");
}

// A picture goes back in its card's line; a picture taken away takes its line with it.
TEST_F(VCardWriteBack, APictureComesBackInItsLine)
{
    std::vector<std::uint8_t> png = { 0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    std::string line = "PHOTO;ENCODING=b;TYPE=PNG;X-SIZE=16:" + base64_encode(png);
    vcard::Card c = read_one(card("3.0", "N:Pic;Pat;;;\r\n" + line + "\r\n"));
    ASSERT_EQ(c.picture, png);
    std::vector<std::string> out = vq::test::vcard_lines_of(vcard::write(c));
    EXPECT_NE(std::find(out.begin(), out.end(), line), out.end());
    EXPECT_EQ(read_one(vcard::write(c)).picture, png);
    c.picture.reset();
    out = vq::test::vcard_lines_of(vcard::write(c));
    EXPECT_TRUE(std::none_of(out.begin(), out.end(), [](const std::string& l) { return l.starts_with("PHOTO"); }));
}

// A line is folded only after its name and parameters: a long name of nothing but letters, folded,
// would read as more of the base64 picture written before it.
TEST_F(VCardWriteBack, ALongNameAfterAPictureStaysALineOfItsOwn)
{
    std::vector<std::uint8_t> png = { 0x89, 'P', 'N', 'G', 13, 10, 26, 10, 1, 2, 3 };
    const std::string name(90, 'A'); // a property of a name of its own, kept
    vcard::Card c = read_one(
        card("3.0", "N:Pic;Pat;;;\r\nPHOTO;ENCODING=b;TYPE=PNG:" + base64_encode(png) + "\r\n" + name + ":kept\r\n"));
    for (int version : { 0, 4 }) {
        vcard::Card back = read_one(vcard::write(c, version));
        EXPECT_EQ(back.picture, png) << version;
        EXPECT_EQ(back.contact.kept_lines, std::vector<std::string> { name + ":kept" }) << version;
    }
}

// A 2.1 card comes back as 3.0: every line in UTF-8 with 3.0's escapes and parameters, its
// character sets and quoted-printable gone, what it means the same.
TEST_F(VCardWriteBack, A21CardComesBackIn30sForm)
{
    struct Case {
        const char* what;
        std::string line21, line30;
    };
    const Case cases[] = {
        { "bare types", "TEL;HOME;VOICE:040 1", "TEL;TYPE=HOME;TYPE=VOICE:040 1" },
        { "quoted-printable in a character set", "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:M=FCller=0D=0Ax",
          "NOTE:M\xC3\xBCller\\nx" },
        { "a kept line in Shift_JIS", "SOUND;X-IRMC-N;CHARSET=SHIFT_JIS:\x8E\x52\x93\x63",
          "SOUND;TYPE=X-IRMC-N:\xE5\xB1\xB1\xE7\x94\xB0" },
        { "a backslash that escapes nothing", "X-PATH:C:\\temp", "X-PATH:C:\\\\temp" },
        { "an escaped semicolon", "X-PAIR:a\\;b", "X-PAIR:a\\;b" },
        { "a post-office box", "ADR;HOME:PO Box 7;;;Austin;TX;12345;USA",
          "ADR;TYPE=HOME:PO Box 7;;;Austin;TX;12345;USA" },
        { "8-bit text in the device's code page", "X-MOOD:caf\xE9", "X-MOOD:caf\xC3\xA9" },
    };
    for (const auto& k : cases) {
        vcard::Card c = read_one(card("2.1", "N:Old;Phone\r\n" + k.line21 + "\r\n"));
        for (int version : { 0, 3, 4 }) {
            std::string written = vcard::write(c, version);
            std::vector<std::string> out = vq::test::vcard_lines_of(written);
            EXPECT_NE(std::find(out.begin(), out.end(), version == 4 ? "VERSION:4.0" : "VERSION:3.0"), out.end())
                << k.what;
            EXPECT_EQ(written.find("CHARSET"), std::string::npos) << k.what << " in\n" << written;
            vcard::Card back = read_one(written);
            for (int f = 0; f < k_field_count; ++f)
                EXPECT_TRUE(back.contact.text[f] == c.contact.text[f]) << k.what << ": field " << f;
            EXPECT_EQ(back.contact.kept_lines, c.contact.kept_lines) << k.what;
            // The card's own lines are the fields' and kept lines' as they are written (4.0 takes
            // the kept ones as they are).
            if (version != 4) {
                EXPECT_NE(std::find(out.begin(), out.end(), k.line30), out.end())
                    << k.what << ": " << k.line30 << " in\n"
                    << written;
            }
        }
    }
}

// Written in the other version, a card's fields stay in the lines that held them: a kept line of
// the other version's form never takes its field back.
TEST_F(VCardWriteBack, AnotherVersionsLinesKeepTheirPlaces)
{
    const std::string twice = "ANNIVERSARY:19630101\r\nANNIVERSARY:19700101\r\nRELATED;TYPE=child;VALUE=text:Ann\r\n"
                              "RELATED;TYPE=child;VALUE=text:Bo\r\n";
    const std::string twice3 =
        "X-ANNIVERSARY:1963-01-01\r\nX-ANNIVERSARY:1970-01-01\r\nX-CHILDREN:Ann\r\nX-CHILDREN:Bo\r\n";
    for (const auto& [version, body, other] : { std::tuple { "4.0", twice, 3 }, std::tuple { "3.0", twice3, 4 } }) {
        vcard::Card c = read_one(card(version, "N:Two;Ty;;;\r\n" + body));
        vcard::Card back = read_one(vcard::write(c, other));
        EXPECT_EQ(back.contact.anniversary, vcard::date_of(1963, 1, 1)) << version;
        EXPECT_TRUE(back.contact[Field::children] == u"Ann") << version;
        EXPECT_EQ(back.contact.kept_lines, c.contact.kept_lines) << version;
    }
}

// Kept lines a store holds as their card wrote them (it kept them so before) are written in UTF-8,
// their character set dropped.
TEST_F(VCardWriteBack, KeptLinesOfAnOlderStoreAreWrittenInUtf8)
{
    vcard::Card c;
    c.contact[Field::last_name] = u"Old";
    c.contact.kept_lines = { "SOUND;X-IRMC-N;CHARSET=SHIFT_JIS:\x8E\x52\x93\x63", "X-MOOD;CHARSET=ISO-8859-1:caf\xE9" };
    for (int version : { 3, 4 }) {
        std::vector<std::string> out = vq::test::vcard_lines_of(vcard::write(c, version));
        for (const char* line : { "SOUND;X-IRMC-N:\xE5\xB1\xB1\xE7\x94\xB0", "X-MOOD:caf\xC3\xA9" })
            EXPECT_NE(std::find(out.begin(), out.end(), line), out.end()) << version << ": " << line;
    }
}

// A contact made here with a second work or home number and not the first keeps it second.
TEST_F(VCardWriteBack, ASecondNumberStaysSecond)
{
    for (Field f : { Field::business2, Field::home2 }) {
        vcard::Card c;
        c.contact[Field::last_name] = u"Slot";
        c.contact[f] = u"030 2";
        for (int version : { 3, 4 }) {
            vcard::Card back = read_one(vcard::write(c, version));
            EXPECT_TRUE(back.contact[f] == u"030 2") << version << " " << int(f);
            EXPECT_TRUE(back.contact[Field::business].empty() && back.contact[Field::home].empty()) << version;
        }
    }
}

} // namespace
