// Address books as phones, mail programs and web services write them: each case is a small card
// that used to be refused, misread or cut short, with what the reader must make of it.
#include "base/utf.h"
#include "pim/base64.h"
#include "locale/settings.h"
#include "pim/vcard.h"

#include <gtest/gtest.h>

using namespace vq::pim;

namespace {

// Builds small vCards as byte strings, passes them to vcard::read, and compares the resulting
// contact fields, problems and picture with what each case expects. Most tests walk a table of
// cases. The export test and the stray-byte test also send the card through vcard::write, the
// second reading that output back in. The fixture sets the device code page before each test,
// because some cases hold 8-bit text that names no character set. Each test checks the number of
// cards before it touches the first one, since a refused card leaves nothing to index.
std::string card(const std::string& version, const std::string& body)
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

// UTF-8 text as UTF-16 with its byte-order mark, little- or big-endian.
std::string utf16(const std::string& utf8, bool little_endian)
{
    // Characters above U+FFFF come out as two units, and the loop writes each unit separately:
    // U+1F600 becomes D83D DE00, in big-endian order the bytes D8 3D DE 00.
    std::u16string text = vq::base::utf8_to_utf16(utf8);
    std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : text) {
        // The unit is split by value and not by copying memory, so the result does not depend on
        // the byte order of the machine running the test. For ü, U+00FC, lo is FC and hi is 00.
        char lo = char(c & 0xFF), hi = char(c >> 8);
        // The braces make a string of exactly two characters, zero bytes included. ASCII text has
        // a zero in every unit ("M" is 4D 00 in little-endian), and going through a C string would
        // cut it off there.
        out += little_endian ? std::string { lo, hi } : std::string { hi, lo };
    }
    return out;
}

// The code page is set through a free function and so outlives the fixture object; that is why it
// is set before and changed back after every test. In 1252 the byte FC is ü and F6 is ö, which the
// ANSI case with Müller and Jörg needs.
class VCardFaults : public ::testing::Test {
protected:
    // 8-bit text without a character set that is not UTF-8 is read in the device's ANSI code page.
    void SetUp() override { vq::locale::set_device_code_page(1252); }
    // Runs after a failed ASSERT too, so 1252 does not stay set for tests that follow in the same
    // process.
    void TearDown() override { vq::locale::set_device_code_page(0); }
};

// Values a card carries that must reach their field, read the way the card meant them.
TEST_F(VCardFaults, ValuesReachTheirFields)
{
    struct Case {
        const char* what;
        // The whole file, not just a body, because some cases need bytes before BEGIN:VCARD,
        // UTF-16 throughout, or line ends that card() does not write.
        std::string text;
        Field field;
        // An empty string is a real expectation: the field must have stayed empty, as the mobile
        // field must for a number typed "work,voice".
        std::u16string expected;
    };
    // A \x escape swallows every hex digit after it, so text that goes on with 0-9 or a-f must be
    // split into two literals; "\xFCller" works because l is no hex digit. The two Windows-1253
    // cases differ only in line order: N must be decoded with the set NOTE declares even when NOTE
    // comes later. Their bytes D0 E1 would read as "Ðá" in code page 1252 instead of "Πα", so
    // falling back to the device's page shows up as a failure.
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
        { "a logo in base64", card("3.0", "N:Logo;Lou\r\nLOGO;ENCODING=b;TYPE=PNG:iVBORw0KGgo=\r\n"), Field::last_name,
          u"Logo" },
        { "a byte-order mark", "\xEF\xBB\xBF" + card("3.0", "N:Bom;Bea\r\n"), Field::last_name, u"Bom" },
        { "lines ending CR CR LF", "BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nN:Cee;Cid\r\r\nEND:VCARD\r\r\n",
          Field::first_name, u"Cid" },
        { "a quoted type list", card("3.0", "TEL;TYPE=\"work,voice\":030 1\r\nN:Q;Q\r\n"), Field::business, u"030 1" },
        { "a quoted type list is no mobile", card("3.0", "TEL;TYPE=\"work,voice\":030 1\r\nN:Q;Q\r\n"), Field::mobile,
          u"" },
        { "a second mobile is no work number", card("2.1", "N:M;M\r\nTEL;CELL:0170 1\r\nTEL;CELL:0170 2\r\n"),
          Field::business2, u"" },
        { "a ; in a number", card("3.0", "N:S;S\r\nTEL;TYPE=CELL:+1 555 0100;ext=7\r\n"), Field::mobile,
          u"+1 555 0100;ext=7" },
        { "file-as from N, not FN",
          card("3.0", "N:Doe;John;Richter,James;Mr.;Sr.\r\nFN:Mr. John Richter James Doe Sr.\r\n"), Field::file_as,
          u"Doe, John" },
        { "a category with an escaped comma keeps the others",
          card("3.0", "N:C;C\r\nCATEGORIES:Friends\\, Family,Work\r\n"), Field::categories, u"Work" },
        // The parts an address has before its street go into the street field, one per line.
        { "an extended address part",
          card("3.0", "N:A;A\r\nADR;TYPE=WORK:;Suite 100;222 Broadway;New York;NY;10038;USA\r\n"),
          Field::business_street, u"Suite 100\n222 Broadway" },
        { "a post-office box", card("3.0", "N:A;A\r\nADR;TYPE=HOME:PO Box 7;;;Austin;TX;12345;USA\r\n"),
          Field::home_street, u"PO Box 7" },
        { "a post-office box's city", card("3.0", "N:A;A\r\nADR;TYPE=HOME:PO Box 7;;;Austin;TX;12345;USA\r\n"),
          Field::home_city, u"Austin" },
        { "all three street parts", card("4.0", "N:A;A\r\nADR:PO Box 1;Floor 2;3 High St;Town;;;\r\n"),
          Field::other_street, u"PO Box 1\nFloor 2\n3 High St" },
        { "the whole address in the extended part",
          card("3.0", "N:A;A\r\nADR;TYPE=HOME:;1 Main St\\nSpringfield\\, IL;;;;;\r\n"), Field::home_street,
          u"1 Main St\nSpringfield, IL" },
        { "an address continued after a backslash",
          card("3.0", "N:A;A\r\nADR;TYPE=HOME:;;12 Main St\\\r\nApt 4;Springfield;IL;;\r\n"), Field::home_street,
          u"12 Main St\nApt 4" },
        { "the city after a continued address",
          card("3.0", "N:A;A\r\nADR;TYPE=HOME:;;12 Main St\\\r\nApt 4;Springfield;IL;;\r\n"), Field::home_city,
          u"Springfield" },
        // Typed numbers take their own fields first; untyped ones the free fields in the card's order.
        { "an untyped number before a mobile",
          card("3.0", "N:T;T\r\nTEL:555 555 1111\r\nTEL;TYPE=CELL:555 555 1115\r\n"), Field::mobile, u"555 555 1115" },
        { "the untyped number in the next free field",
          card("3.0", "N:T;T\r\nTEL:555 555 1111\r\nTEL;TYPE=CELL:555 555 1115\r\n"), Field::business,
          u"555 555 1111" },
        { "untyped numbers pass a taken field", card("3.0", "N:T;T\r\nTEL;TYPE=WORK:1\r\nTEL:2\r\nTEL:3\r\n"),
          Field::home, u"3" },
        { "a second work number marked as the second", card("3.0", "N:T;T\r\nTEL;TYPE=WORK;X-SLOT=2:2\r\n"),
          Field::business2, u"2" },
        // Instant-message properties of older writers, each the only line that reaches the person.
        { "X-GOOGLE-TALK", card("3.0", "X-GOOGLE-TALK:ann@gmail.example\r\n"), Field::im1, u"xmpp:ann@gmail.example" },
        { "X-AIM", card("3.0", "X-AIM:ann\r\n"), Field::im1, u"aim:ann" },
        { "X-ICQ", card("3.0", "X-ICQ:123\r\n"), Field::im1, u"icq:123" },
        { "X-JABBER", card("3.0", "X-JABBER:ann@jabber.example\r\n"), Field::im1, u"xmpp:ann@jabber.example" },
        { "X-MSN", card("3.0", "X-MSN:ann@msn.example\r\n"), Field::im1, u"msnim:ann@msn.example" },
        { "X-YAHOO", card("3.0", "X-YAHOO:ann\r\n"), Field::im1, u"ymsgr:ann" },
        { "X-SKYPE", card("3.0", "X-SKYPE:ann.s\r\n"), Field::im1, u"skype:ann.s" },
        { "X-QQ", card("3.0", "X-QQ:10001\r\n"), Field::im1, u"qq:10001" },
        // Other programs' ways of naming the file-as name.
        { "X-EVOLUTION-FILE-AS", card("3.0", "N:Doe;John\r\nX-EVOLUTION-FILE-AS:Doe\\, John (work)\r\n"),
          Field::file_as, u"Doe, John (work)" },
        { "X-ABShowAs:COMPANY", card("3.0", "N:Doe;John\r\nORG:ACME Inc.\r\nX-ABShowAs:COMPANY\r\n"), Field::file_as,
          u"ACME Inc." },
        { "X-ABShowAs:COMPANY before ORG", card("3.0", "X-ABShowAs:COMPANY\r\nN:Doe;John\r\nORG:ACME Inc.;Sales\r\n"),
          Field::file_as, u"ACME Inc." },
        // 8-bit text without a character set in the one another line of the card declares.
        { "the card's declared character set",
          card("2.1", "N:\xD0\xE1\xF0\xE1\xE4\xFC\xF0\xEF\xF5\xEB\xEF\xF2;Giorgos\r\n"
                      "NOTE;CHARSET=Windows-1253:\xC3\xE5\xE9\xDC\r\n"),
          Field::last_name, u"Παπαδόπουλος" },
        { "the card's declared character set, declared first",
          card("2.1", "NOTE;CHARSET=Windows-1253:\xC3\xE5\xE9\xDC\r\n"
                      "N:\xD0\xE1\xF0\xE1\xE4\xFC\xF0\xEF\xF5\xEB\xEF\xF2;G\r\n"),
          Field::last_name, u"Παπαδόπουλος" },
        // Whole files in other forms.
        { "UTF-16 with its byte-order mark", utf16(card("3.0", "N:M\xC3\xBCller;Jo\r\n"), true), Field::last_name,
          u"Müller" },
        { "big-endian UTF-16",
          utf16(card("3.0", "N:\xE5\xB1\xB1\xE7\x94\xB0;Taro\r\nNOTE:\xF0\x9F\x98\x80\r\n"), false), Field::body,
          u"\U0001F600" },
        { "line ends of carriage returns alone",
          "BEGIN:VCARD\rVERSION:3.0\rN:Mac;Old\rNOTE:folded\r  line\rEND:VCARD\r", Field::body, u"folded line" },
    };
    for (const auto& c : cases) {
        auto result = vcard::read(c.text);
        // Guards cards[0] below. Using continue instead of an ASSERT lets the remaining cases run
        // and report as well.
        if (result.cards.size() != 1) {
            ADD_FAILURE() << c.what << ": " << result.cards.size() << " cards";
            continue;
        }
        // A warning fails the case even when the field is right. The ORG line with the byte E9
        // must therefore be read silently, although FN in the same card is UTF-8.
        for (const auto& p : result.problems)
            ADD_FAILURE() << c.what << ": line " << p.line << ": " << p.message;
        // Each case checks one field, so a card with two things to prove appears twice, like the
        // post-office box with its street and its city. The comparison sits inside EXPECT_TRUE, so
        // a failure prints the case's name but not the two UTF-16 strings.
        EXPECT_TRUE(result.cards[0].contact[c.field] == c.expected) << c.what;
    }
}

// Every line of a card comes back on export as it was written: the lines the store has no field
// for, or no field left for, and those of the fields the contact keeps.
TEST_F(VCardFaults, ExportGivesBackEveryLine)
{
    struct Case {
        const char* what;
        // Only the lines under test; the loop puts an N line before them and card() adds the
        // frame.
        std::string body;
        // Written without their CR LF. Only the lines listed here are looked for, so the case with
        // three home numbers names just the third.
        std::vector<std::string> exported; // lines of the 3.0 export
    };
    // The last three cases depend on unfolding, which drops a line break and the one space after
    // it. An empty line followed by " X-AFTER-BLANK:1" thus joins into a plain property line. EF,
    // a fold, then BB BF joins into a byte-order mark that was not visible in the raw lines, and
    // the export must show the property name without it.
    const Case cases[] = {
        { "a certificate", "KEY;ENCODING=b;TYPE=X509:MIIBAAEC/w==\r\n", { "KEY;ENCODING=b;TYPE=X509:MIIBAAEC/w==" } },
        { "an unknown property",
          "X-FUNNY-THING;X-ZING=1:kept as it was\r\n",
          { "X-FUNNY-THING;X-ZING=1:kept as it was" } },
        { "a grouped label", "item1.X-ABLabel:_$!<Other>!$_\r\n", { "item1.X-ABLabel:_$!<Other>!$_" } },
        { "a role", "ROLE:Chief of things\r\n", { "ROLE:Chief of things" } },
        { "a home address",
          "ADR;TYPE=HOME:;;1 Main St;Springfield;IL;62701;USA\r\n",
          { "ADR;TYPE=HOME:;;1 Main St;Springfield;IL;62701;USA" } },
        { "a work address",
          "ADR;TYPE=WORK:;;Hauptstr. 5;Berlin;;10115;Germany\r\n",
          { "ADR;TYPE=WORK:;;Hauptstr. 5;Berlin;;10115;Germany" } },
        { "an address with a post-office box",
          "ADR;TYPE=HOME:PO Box 7;;1 Main St;Springfield;IL;62701;USA\r\n",
          { "ADR;TYPE=HOME:PO Box 7;;1 Main St;Springfield;IL;62701;USA" } },
        { "a fax number", "TEL;TYPE=FAX:111\r\n", { "TEL;TYPE=FAX:111" } },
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
        { "a fourth IM address",
          "IMPP:xmpp:a@x\r\nIMPP:xmpp:b@x\r\nIMPP:xmpp:c@x\r\nIMPP:sip:d@x\r\n",
          { "IMPP:sip:d@x" } },
        { "a second web page",
          "URL:https://a.example/\r\nURL:https://b.example/\r\n",
          { "URL:https://a.example/", "URL:https://b.example/" } },
        { "a category with an escaped comma",
          "CATEGORIES:Friends\\, Family,Work\r\n",
          { "CATEGORIES:Friends\\, Family,Work" } },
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
        // Having no field for a line, or no field left, is no problem to report: the line is kept
        // quietly and only shows again in the export.
        EXPECT_TRUE(result.problems.empty()) << c.what;
        std::string out = vcard::write(result.cards[0], 3);
        // The line breaks on both sides make the match cover a whole line: "TEL:999" is not found
        // in "TEL:9990", nor in a line with something put before it. Order and repetition are not
        // compared.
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
        // Counted from 1 over the whole file: BEGIN, VERSION and N come first, so the line under
        // test is number 4.
        int line;
    };
    // The cases fail at different stages. "@" is outside the base64 alphabet, Z is no hex digit,
    // and in Shift_JIS the lead byte 81 cannot be followed by 20. The last photo is well-formed
    // base64 and is refused only for its content. X-MOOD shows that a line with no field of its
    // own is still decoded, and so can still fail.
    const Case cases[] = {
        { "a broken embedded photo", "PHOTO;ENCODING=b;TYPE=JPEG:@@@@\r\n", 4 },
        { "a broken quoted-printable note", "NOTE;ENCODING=QUOTED-PRINTABLE:=ZZ\r\n", 4 },
        { "bytes outside the named character set", "NOTE;CHARSET=Shift_JIS:\x81\x20\r\n", 4 },
        { "an unknown character set", "NOTE;CHARSET=KLINGON:x\r\n", 4 },
        { "a kept line in an unknown character set", "X-MOOD;CHARSET=KLINGON:x\r\n", 4 },
        { "a line without a colon", "just words\r\n", 4 },
        { "picture bytes that are no image", "PHOTO;ENCODING=b;TYPE=JPEG:aGVsbG8gd29ybGQ=\r\n", 4 },
    };
    for (const auto& c : cases) {
        // The bad line stands between two good ones: N shows that what came before survives, TEL
        // that reading picks up again at the very next line.
        auto result = vcard::read(card("3.0", "N:Stay;Sam\r\n" + c.body + "TEL;TYPE=CELL:0170 9\r\n"));
        if (result.cards.size() != 1) {
            ADD_FAILURE() << c.what << ": " << result.cards.size() << " cards";
            continue;
        }
        // Exactly one problem: none would mean the line was dropped silently, two that the damage
        // was reported twice or spread to a neighbour. It also guards problems[0] below.
        if (result.problems.size() != 1) {
            ADD_FAILURE() << c.what << ": " << result.problems.size() << " problems";
            continue;
        }
        EXPECT_EQ(result.problems[0].line, c.line) << c.what;
        const Contact& kept = result.cards[0].contact;
        EXPECT_TRUE(kept[Field::last_name] == u"Stay") << c.what;
        EXPECT_TRUE(kept[Field::mobile] == u"0170 9") << c.what << ": the lines after it were read";
        EXPECT_TRUE(kept[Field::body].empty()) << c.what << ": nothing of it is kept, not even a part";
        // Matters for the photo cases, where the check on the note passes anyway; for the note
        // cases it is the other way round.
        EXPECT_FALSE(result.cards[0].picture) << c.what;
    }
}

// A byte that no text holds costs that byte alone: it becomes U+FFFD, and the warning says so.
TEST_F(VCardFaults, AStrayByteOrANulCostsOnlyItself)
{
    struct Case {
        const char* what;
        std::string body;
        std::u16string expected;
    };
    // FF occurs nowhere in UTF-8, so it alone is replaced. C3 opens a two-byte sequence but 28 is
    // no continuation byte, so C3 becomes U+FFFD and 28 stays as "(". The NUL case passes a length
    // because a string built from the bare literal would end at the \0; sizeof counts the embedded
    // NUL and the terminator, and the - 1 takes the terminator off again.
    const Case cases[] = {
        { "a stray byte in UTF-8 text", "NOTE:M\xC3\xA1laga\xFF ok\r\n", u"M\u00E1laga\uFFFD ok" },
        { "a stray byte where UTF-8 is named", "NOTE;CHARSET=UTF-8:M\xC3\xA1laga\xFF ok\r\n", u"M\u00E1laga\uFFFD ok" },
        { "a sequence cut short", "NOTE;CHARSET=UTF-8:\xC3\x28\r\n", u"\uFFFD(" },
        { "a NUL", std::string("NOTE:before\0after\r\n", sizeof "NOTE:before\0after\r\n" - 1), u"before\uFFFDafter" },
        { "a NUL in quoted-printable", "NOTE;ENCODING=QUOTED-PRINTABLE:a=00b\r\n", u"a\uFFFDb" },
    };
    for (const auto& c : cases) {
        auto result = vcard::read(card("3.0", "N:Stay;Sam\r\n" + c.body + "TEL;TYPE=CELL:0170 9\r\n"));
        if (result.cards.size() != 1) {
            ADD_FAILURE() << c.what << ": " << result.cards.size() << " cards";
            continue;
        }
        // Unlike the continue above, a failed ASSERT leaves the whole test, so later cases do not
        // run.
        ASSERT_EQ(result.problems.size(), 1u) << c.what;
        EXPECT_EQ(result.problems[0].line, 4) << c.what;
        EXPECT_NE(result.problems[0].message.find("replaced"), std::string::npos)
            << c.what << ": " << result.problems[0].message;
        const Contact& kept = result.cards[0].contact;
        EXPECT_TRUE(kept[Field::body] == c.expected) << c.what << ": " << vq::base::utf16_to_utf8(kept[Field::body]);
        EXPECT_TRUE(kept[Field::mobile] == u"0170 9") << c.what;
        // What is written is UTF-8, and reads back as it was read, without a warning.
        std::string written = vcard::write(result.cards[0], 3);
        // U+FFFD is an ordinary character with a valid UTF-8 form, EF BF BD, so the second read
        // finds nothing left to repair. A warning here would mean that the writer had let the bad
        // byte through.
        auto back = vcard::read(written);
        EXPECT_TRUE(back.problems.empty()) << c.what;
        ASSERT_EQ(back.cards.size(), 1u) << c.what;
        EXPECT_TRUE(back.cards[0].contact[Field::body] == c.expected) << c.what;
    }
}

// A 2.1 base64 value whose lines are not indented runs to the blank line that ends it.
TEST_F(VCardFaults, APictureOfUnindentedLinesIsReadWhole)
{
    // FF D8 FF is how a JPEG file begins. The reader refuses picture bytes that are no image, so
    // the filler needs this start.
    std::vector<std::uint8_t> jpeg = { 0xFF, 0xD8, 0xFF, 0xE0 };
    // The cast wraps at 256: i = 37 gives 259, stored as 3. As 7 is odd, the 200 values are all
    // different, so a lost or swapped line changes the result.
    for (int i = 0; i < 200; ++i)
        jpeg.push_back(std::uint8_t(i * 7));
    // 4 + 200 = 204 bytes divide evenly by 3 and give 272 characters without "=" padding, so no
    // padding marks the end of the value for the reader.
    std::string base64 = base64_encode(jpeg);
    std::string lines;
    // 272 characters make three lines of 76 and one of 44; substr stops at the end of the string
    // by itself.
    for (size_t at = 0; at < base64.size(); at += 76)
        lines += base64.substr(at, 76) + "\r\n";
    // The same picture under both spellings, parameters with names and the bare 2.1 words. The
    // first base64 line follows the colon directly.
    for (const char* head : { "PHOTO;ENCODING=BASE64;TYPE=JPEG:", "PHOTO;JPEG;BASE64:" }) {
        // The text in lines already ends in CR LF, so the extra "\r\n" makes the blank line. TEL
        // after it must be read as a property again and not as more base64.
        auto result = vcard::read(card("2.1", "N:Pic;Pat\r\n" + std::string(head) + lines + "\r\nTEL;CELL:0170 9\r\n"));
        ASSERT_EQ(result.cards.size(), 1u) << head;
        for (const auto& p : result.problems)
            ADD_FAILURE() << head << ": line " << p.line << ": " << p.message;
        // Compares every byte, so a value cut off after its first line fails, even though its
        // start still looks like a JPEG.
        EXPECT_EQ(result.cards[0].picture, jpeg) << head;
        EXPECT_TRUE(result.cards[0].contact[Field::mobile] == u"0170 9") << head;
    }
}

} // namespace
