// Address books as phones, mail programs and web services write them: each case is a small card
// that used to be refused, misread or cut short, with what the reader must make of it.
#include "locale/settings.h"
#include "pim/vcard.h"

#include <gtest/gtest.h>

using namespace vq::pim;

namespace {

std::string card(const std::string& version, const std::string& body)
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

class VCardFaults : public ::testing::Test {
protected:
    // 8-bit text without a character set that is not UTF-8 is read in the device's ANSI code page.
    void SetUp() override { vq::locale::set_device_code_page(1252); }
    void TearDown() override { vq::locale::set_device_code_page(0); }
};

// Values a card carries that must reach their field, read the way the card meant them.
TEST_F(VCardFaults, ValuesReachTheirFields)
{
    struct Case {
        const char* what;
        std::string text;
        Field field;
        std::u16string expected;
    };
    const Case cases[] = {
        { "ISO-8859-15", card("2.1", "N;CHARSET=ISO-8859-15:\xA4 M\xFCller;Jo\r\n"), Field::last_name, u"€ Müller" },
        { "KOI8-R", card("2.1", "N;CHARSET=KOI8-R:\xE9\xD7\xC1\xCE\xCF\xD7;Ivan\r\n"), Field::last_name, u"Иванов" },
        { "Shift_JIS", card("2.1", "N;CHARSET=Shift_JIS:\x8E\x52\x93\x63;Taro\r\n"), Field::last_name, u"山田" },
        { "GB2312", card("2.1", "N;CHARSET=GB2312:\xCD\xF5;Li\r\n"), Field::last_name, u"王" },
        { "Big5", card("2.1", "N;CHARSET=Big5:\xB3\xAF;Mei\r\n"), Field::last_name, u"陳" },
        { "8-bit 2.1 text in UTF-8", card("2.1", "N:M\xC3\xBCller;J\xC3\xB6rg\r\n"), Field::last_name, u"Müller" },
        { "8-bit 2.1 text in the ANSI code page", card("2.1", "N:M\xFCller;J\xF6rg\r\n"), Field::first_name, u"Jörg" },
        { "a stray byte in ORG", card("3.0", "FN:Caf\xC3\xA9\r\nORG:Caf\xE9 Noir\r\n"), Field::company, u"Café Noir" },
        { "a certificate in base64", card("3.0", "N:Key;Kim\r\nKEY;ENCODING=b;TYPE=X509:MIIBAAEC/w==\r\n"),
          Field::last_name, u"Key" },
        { "a logo in base64", card("3.0", "N:Logo;Lou\r\nLOGO;ENCODING=b;TYPE=PNG:iVBORw0KGgo=\r\n"),
          Field::last_name, u"Logo" },
        { "a byte-order mark", "\xEF\xBB\xBF" + card("3.0", "N:Bom;Bea\r\n"), Field::last_name, u"Bom" },
        { "lines ending CR CR LF", "BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nN:Cee;Cid\r\r\nEND:VCARD\r\r\n",
          Field::first_name, u"Cid" },
        { "a quoted type list", card("3.0", "TEL;TYPE=\"work,voice\":030 1\r\nN:Q;Q\r\n"), Field::business, u"030 1" },
        { "a quoted type list is no mobile", card("3.0", "TEL;TYPE=\"work,voice\":030 1\r\nN:Q;Q\r\n"), Field::mobile,
          u"" },
        { "an untyped number is no work number", card("3.0", "N:U;U\r\nTEL;TYPE=CELL:0170\r\nTEL:999\r\n"),
          Field::business, u"" },
        { "a second mobile is no work number", card("2.1", "N:M;M\r\nTEL;CELL:0170 1\r\nTEL;CELL:0170 2\r\n"),
          Field::business2, u"" },
        { "a ; in a number", card("3.0", "N:S;S\r\nTEL;TYPE=CELL:+1 555 0100;ext=7\r\n"), Field::mobile,
          u"+1 555 0100;ext=7" },
        { "file-as from N, not FN", card("3.0", "N:Doe;John;Richter,James;Mr.;Sr.\r\nFN:Mr. John Richter James Doe Sr.\r\n"),
          Field::file_as, u"Doe, John" },
        { "a category with an escaped comma keeps the others", card("3.0", "N:C;C\r\nCATEGORIES:Friends\\, Family,Work\r\n"),
          Field::categories, u"Work" },
    };
    for (const auto& c : cases) {
        auto result = vcard::read(c.text);
        if (result.cards.size() != 1) {
            ADD_FAILURE() << c.what << ": " << result.cards.size() << " cards";
            continue;
        }
        for (const auto& p : result.problems)
            ADD_FAILURE() << c.what << ": line " << p.line << ": " << p.message;
        EXPECT_TRUE(result.cards[0].contact[c.field] == c.expected) << c.what;
    }
}

// Lines the store has no field for, or no field left for, come back on export as they were
// written; lines it keeps in fields come back in the writer's form.
TEST_F(VCardFaults, ExportGivesBackEveryLine)
{
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> exported; // lines of the 3.0 export
    };
    const Case cases[] = {
        { "a certificate", "KEY;ENCODING=b;TYPE=X509:MIIBAAEC/w==\r\n", { "KEY;ENCODING=b;TYPE=X509:MIIBAAEC/w==" } },
        { "an unknown property", "X-FUNNY-THING;X-ZING=1:kept as it was\r\n", { "X-FUNNY-THING;X-ZING=1:kept as it was" } },
        { "a grouped label", "item1.X-ABLabel:_$!<Other>!$_\r\n", { "item1.X-ABLabel:_$!<Other>!$_" } },
        { "a role", "ROLE:Chief of things\r\n", { "ROLE:Chief of things" } },
        { "a home address", "ADR;TYPE=HOME:;;1 Main St;Springfield;IL;62701;USA\r\n",
          { "ADR;TYPE=HOME:;;1 Main St;Springfield;IL;62701;USA" } },
        { "a work address", "ADR;TYPE=WORK:;;Hauptstr. 5;Berlin;;10115;Germany\r\n",
          { "ADR;TYPE=WORK:;;Hauptstr. 5;Berlin;;10115;Germany" } },
        { "an address with a post-office box", "ADR;TYPE=HOME:PO Box 7;;1 Main St;Springfield;IL;62701;USA\r\n",
          { "ADR;TYPE=HOME:PO Box 7;;1 Main St;Springfield;IL;62701;USA" } },
        { "a fax number", "TEL;TYPE=FAX:111\r\n", { "TEL;TYPE=WORK,FAX:111" } },
        { "a home fax number", "TEL;TYPE=HOME,FAX:112\r\n", { "TEL;TYPE=HOME,FAX:112" } },
        { "a pager", "TEL;TYPE=PAGER:222\r\n", { "TEL;TYPE=PAGER:222" } },
        { "a car phone", "TEL;TYPE=CAR:333\r\n", { "TEL;TYPE=CAR:333" } },
        { "a third home number", "TEL;HOME:1\r\nTEL;HOME:2\r\nTEL;HOME:3\r\n", { "TEL;HOME:3" } },
        { "a second mobile", "TEL;CELL:0170 1\r\nTEL;CELL:0170 2\r\n", { "TEL;CELL:0170 2" } },
        { "an untyped number past the mobile", "TEL;TYPE=CELL:0170\r\nTEL:999\r\n", { "TEL:999" } },
        { "a ; in a number", "TEL;TYPE=CELL:+1 555 0100;ext=7\r\n", { "TEL;TYPE=CELL:+1 555 0100;ext=7" } },
        { "a fourth e-mail address",
          "EMAIL:a@x.org\r\nEMAIL:b@x.org\r\nEMAIL:c@x.org\r\nEMAIL;TYPE=INTERNET:d@x.org\r\n",
          { "EMAIL;TYPE=INTERNET:d@x.org" } },
        { "a fourth IM address", "IMPP:xmpp:a@x\r\nIMPP:xmpp:b@x\r\nIMPP:xmpp:c@x\r\nIMPP:sip:d@x\r\n",
          { "IMPP:sip:d@x" } },
        { "a second web page", "URL:https://a.example/\r\nURL:https://b.example/\r\n",
          { "URL:https://a.example/", "URL:https://b.example/" } },
        { "a category with an escaped comma", "CATEGORIES:Friends\\, Family,Work\r\n", { "CATEGORIES:Friends\\, Family" } },
        { "a birthday without a year", "BDAY:--1224\r\n", { "BDAY:--1224" } },
        { "the company's department", "ORG:ACME;Sales;East\r\n", { "ORG:ACME;Sales;East" } },
        { "a nickname", "NICKNAME:Bobby\r\n", { "NICKNAME:Bobby" } },
        { "a job title", "TITLE:Engineer\r\n", { "TITLE:Engineer" } },
        { "a line that continues an empty one", "\r\n X-AFTER-BLANK:1\r\n", { "X-AFTER-BLANK:1" } },
        { "a line after two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBFX-TWICE:1\r\n", { "X-TWICE:1" } },
        { "a byte-order mark made by folding", "\xEF\r\n \xBB\xBFX-FOLDED:1\r\n", { "X-FOLDED:1" } },
    };
    for (const auto& c : cases) {
        auto result = vcard::read(card("3.0", "N:Keep;Kai\r\n" + c.body));
        if (result.cards.size() != 1) {
            ADD_FAILURE() << c.what << ": " << result.cards.size() << " cards";
            continue;
        }
        EXPECT_TRUE(result.problems.empty()) << c.what;
        std::string out = vcard::write(result.cards[0], 3);
        for (const auto& line : c.exported)
            EXPECT_NE(out.find("\r\n" + line + "\r\n"), std::string::npos) << c.what << ": " << line << " in\n" << out;
    }
}

// A property that cannot be read is skipped with a warning that names its line; the card stays.
TEST_F(VCardFaults, AnUnreadablePropertyCostsOnlyItself)
{
    struct Case {
        const char* what;
        std::string body;
        int line;
    };
    const Case cases[] = {
        { "a broken embedded photo", "PHOTO;ENCODING=b;TYPE=JPEG:@@@@\r\n", 4 },
        { "a broken quoted-printable note", "NOTE;ENCODING=QUOTED-PRINTABLE:=ZZ\r\n", 4 },
        { "bytes outside the named character set", "NOTE;CHARSET=UTF-8:\xC3\x28\r\n", 4 },
        { "an unknown character set", "NOTE;CHARSET=KLINGON:x\r\n", 4 },
        { "a line without a colon", "just words\r\n", 4 },
        { "a NUL inside a value", std::string("NOTE:before\0after\r\n", sizeof "NOTE:before\0after\r\n" - 1), 4 },
    };
    for (const auto& c : cases) {
        auto result = vcard::read(card("3.0", "N:Stay;Sam\r\n" + c.body + "TEL;TYPE=CELL:0170 9\r\n"));
        if (result.cards.size() != 1) {
            ADD_FAILURE() << c.what << ": " << result.cards.size() << " cards";
            continue;
        }
        if (result.problems.size() != 1) {
            ADD_FAILURE() << c.what << ": " << result.problems.size() << " problems";
            continue;
        }
        EXPECT_EQ(result.problems[0].line, c.line) << c.what;
        const Contact& kept = result.cards[0].contact;
        EXPECT_TRUE(kept[Field::last_name] == u"Stay") << c.what;
        EXPECT_TRUE(kept[Field::mobile] == u"0170 9") << c.what << ": the lines after it were read";
        EXPECT_TRUE(kept[Field::body].empty()) << c.what << ": nothing of it is kept, not even a part";
        EXPECT_FALSE(result.cards[0].picture) << c.what;
    }
}

} // namespace
