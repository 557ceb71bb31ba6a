// vCard reading and writing: value decoding, the faults that cost a property or a card, escapes
// and folding.
#include "pim/base64.h"
#include "pim/vcard.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vq::pim;

namespace {

std::string card(const std::string& version, const std::string& body)
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

// ASCII text as UTF-16, little-endian, after its byte-order mark.
std::string utf16_le(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    // The braces build a two-character string that includes the zero byte; appended as a C string,
    // the text would end at that zero.
    for (char c : ascii)
        out += std::string { c, '\0' };
    return out;
}

// A card with a nickname, which is enough for the store to keep it.
std::string named_card(const std::string& version, const std::string& body)
{
    return card(version, "NICKNAME:Case\r\n" + body);
}

// Each row is read as a card of its own and must give one card, no problem and the expected text
// in one field.
TEST(VCardRead, ValuesDecodeToTheFieldsTheyName)
{
    struct Case {
        std::string version, body;
        Field field;
        std::u16string expected;
    };
    // Some rows show a choice between slots: a second WORK number goes to business2, an untyped
    // number to mobile, and a FAX number with neither WORK nor HOME does not end up in mobile. In
    // the quoted-printable row =0D=0A becomes one line feed, while the = at the line's end joins
    // the next line and keeps its leading blank. In the folded FN the line break and one blank
    // vanish, so "th" and "e next" give "the next".
    const Case cases[] = {
        { "2.1", "FN;CHARSET=ISO-8859-1:M\xFCller\r\n", Field::file_as, u"Müller" },
        { "2.1", "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Zeile 1=0D=0AZeile=\r\n 2 =C3=A4\r\n", Field::body,
          u"Zeile 1\nZeile 2 ä" }, // a line break, as every version writes one
        { "2.1", "TEL;HOME:040 1\r\n", Field::home, u"040 1" },
        { "2.1", "TEL;PREF;CELL:0170\r\n", Field::mobile, u"0170" },
        { "3.0", "TEL;TYPE=WORK,VOICE:030\r\nTEL;TYPE=WORK:031\r\n", Field::business2, u"031" },
        { "3.0", "TEL:999\r\n", Field::mobile, u"999" },
        { "3.0", "TEL;TYPE=FAX:111\r\n", Field::mobile, u"" },
        { "3.0", "NOTE:a\\, b\\; c\\nd\\\\e\r\n", Field::body, u"a, b; c\nd\\e" },
        { "3.0", "NOTE;ENCODING=b:YVwNCmJcDWM=\r\n", Field::body, u"a\nb\nc" }, // escaped CRLF and CR
        { "3.0", "item1.EMAIL;TYPE=INTERNET:x@example.org\r\n", Field::email1, u"x@example.org" },
        { "3.0", "EMAIL:a@x\r\nEMAIL:b@x\r\nEMAIL:c@x\r\nEMAIL:d@x\r\n", Field::email3, u"c@x" },
        // An older writer's IM address after IMPP's, wherever the card has it.
        { "3.0", "X-JABBER:j@x\r\nIMPP:xmpp:k@x\r\n", Field::im2, u"xmpp:j@x" },
        { "3.0", "CATEGORIES:Work,Favorites\r\n", Field::categories, u"Work, Favorites" },
        { "3.0", "ORG:ACME;Sales\r\n", Field::company, u"ACME" },
        { "3.0", "N:Berg;Anna;;;\r\nFN:Berg\\, Anna\r\n", Field::first_name, u"Anna" },
        { "4.0", "URL:https://example.org/a,b\r\n", Field::web_page, u"https://example.org/a,b" },
        { "4.0", "FN:A very long name that is folded over the end of one line and onto th\r\n e next one\r\n",
          Field::file_as, u"A very long name that is folded over the end of one line and onto the next one" },
    };
    for (const auto& c : cases) {
        auto result = vcard::read(named_card(c.version, c.body));
        ASSERT_EQ(result.cards.size(), 1u) << c.body;
        // Holds for the fourth EMAIL and the bare FAX number too: a value that finds no slot is
        // not reported as a fault.
        EXPECT_TRUE(result.problems.empty()) << c.body;
        EXPECT_TRUE(result.cards[0].contact[c.field] == c.expected) << c.body;
    }
}

// The fields beyond the ones the lists read, from the writings of each version.
TEST(VCardRead, EveryFieldHasItsProperty)
{
    struct Case {
        std::string version, body;
        Field field;
        std::u16string expected;
    };
    // N and ORG are split by position: Doe;John;Paul;Dr.;Jr. gives Paul as the third part, and
    // ORG's second part is the department. An address typed neither home nor work lands in the
    // other address. The tel: prefix is taken off a number, while X-SKYPE gets skype: put in
    // front. The literal with \xDF is broken in two because the "e" after it would otherwise be
    // read as another hex digit.
    const Case cases[] = {
        { "3.0", "N:Doe;John;Paul;Dr.;Jr.\r\n", Field::middle_name, u"Paul" },
        { "3.0", "N:Doe;John;Paul;Dr.;Jr.\r\n", Field::title, u"Dr." },
        { "3.0", "N:Doe;John;Paul;Dr.;Jr.\r\n", Field::suffix, u"Jr." },
        { "3.0", "FN:Dr. J. P. Doe\r\n", Field::formatted_name, u"Dr. J. P. Doe" },
        { "3.0", "ORG:ACME;Research\r\n", Field::department, u"Research" },
        { "3.0", "TITLE:Engineer\r\n", Field::job_title, u"Engineer" },
        { "3.0", "X-OFFICE:B4\r\n", Field::office, u"B4" },
        { "2.1", "TEL;WORK;FAX:1\r\n", Field::business_fax, u"1" },
        { "2.1", "TEL;HOME;FAX:2\r\n", Field::home_fax, u"2" },
        { "3.0", "TEL;TYPE=PAGER:3\r\n", Field::pager, u"3" },
        { "3.0", "TEL;TYPE=CAR:4\r\n", Field::car, u"4" },
        { "3.0", "TEL;TYPE=X-RADIO:5\r\n", Field::radio, u"5" },
        { "3.0", "TEL;TYPE=X-ASSISTANT:6\r\n", Field::assistant, u"6" },
        { "3.0", "TEL;TYPE=WORK,MAIN:7\r\n", Field::company_main, u"7" },
        { "4.0", "TEL;VALUE=uri;TYPE=cell:tel:+1-555-8\r\n", Field::mobile, u"+1-555-8" },
        { "3.0", "ADR;TYPE=HOME:;;1 Main St;Town;ST;12345;Land\r\n", Field::home_street, u"1 Main St" },
        { "3.0", "ADR;TYPE=home:;;1 Main St;Town;ST;12345;Land\r\n", Field::home_country, u"Land" },
        { "4.0", "ADR;TYPE=work:;;2 Side St;City;;999;\r\n", Field::business_postal_code, u"999" },
        { "3.0", "ADR;TYPE=POSTAL:;;3 Back Ln;Village;Shire;;\r\n", Field::other_region, u"Shire" },
        { "2.1",
          "ADR;HOME;CHARSET=ISO-8859-1:;;Stra\xDF"
          "e 1;M\xFCnchen;;;\r\n",
          Field::home_city, u"München" },
        { "3.0", "X-SPOUSE:Jane\r\n", Field::spouse, u"Jane" },
        { "4.0", "RELATED;TYPE=spouse;VALUE=text:Jane\r\n", Field::spouse, u"Jane" },
        { "3.0", "X-CHILDREN:Tom\\, Ann\r\n", Field::children, u"Tom, Ann" },
        { "4.0", "RELATED;TYPE=child;VALUE=text:Tom\r\n", Field::children, u"Tom" },
        { "3.0", "X-FILE-AS:Doe (plumber)\r\n", Field::file_as, u"Doe (plumber)" },
        { "3.0", "X-SKYPE:jdoe\r\n", Field::im1, u"skype:jdoe" },
    };
    for (const auto& c : cases) {
        auto result = vcard::read(named_card(c.version, c.body));
        ASSERT_EQ(result.cards.size(), 1u) << c.body;
        EXPECT_TRUE(result.problems.empty()) << c.body;
        EXPECT_TRUE(result.cards[0].contact[c.field] == c.expected) << c.body;
        // A property that fills a field must not also stay behind as a raw line, or the contact
        // would hold it twice.
        EXPECT_TRUE(result.cards[0].contact.kept_lines.empty()) << c.body;
    }
    // The anniversary is a member of its own and not one of the text fields, so it cannot be a row
    // of the table.
    auto dated = vcard::read(named_card("3.0", "X-ANNIVERSARY:1995-06-17\r\n"));
    ASSERT_EQ(dated.cards.size(), 1u);
    EXPECT_EQ(dated.cards[0].contact.anniversary, vcard::date_of(1995, 6, 17));
}

TEST(VCardRead, BirthdaysInTheirWritings)
{
    struct Case {
        const char* value;
        bool stored;
    };
    // Both the dashed and the compact form count, and a time after the date is dropped. A date
    // without a year gives no birthday, but the card is still read.
    const Case cases[] = { { "1975-12-24", true },
                           { "19751224", true },
                           { "1975-12-24T10:00:00Z", true },
                           { "--1224", false },
                           { "1975\\1224", false } }; // a backslash is no part of a date
    for (const auto& c : cases) {
        auto result = vcard::read(named_card("4.0", std::string("BDAY:") + c.value + "\r\n"));
        ASSERT_EQ(result.cards.size(), 1u) << c.value;
        // Stops the test on a mismatch, so the birthday is dereferenced below only when it has a
        // value.
        ASSERT_EQ(result.cards[0].contact.birthday.has_value(), c.stored) << c.value;
        if (c.stored) {
            EXPECT_EQ(*result.cards[0].contact.birthday, vcard::date_of(1975, 12, 24)) << c.value;
        }
    }
    // Dates are day numbers with 1899-12-30 as day 0.
    EXPECT_EQ(vcard::date_of(1899, 12, 30), 0.0);
    // 1900-01-01 is day 2. The 75 years to 1975-01-01 add 27375 days and 18 leap days, giving
    // 27395, and 24 December is 357 days later: 27752.
    EXPECT_EQ(vcard::date_of(1975, 12, 24), 27752.0);
}

// Every faulty text is followed by a good card, which must come out last and whole: reading has to
// find its way back after the fault.
TEST(VCardRead, AFaultCostsItsPropertyOnlyAndNamesItsLine)
{
    struct Case {
        const char* what;
        std::string text;
        int line; // of the one problem; 0: none
        // Counts the good card as well: 2 when the faulty card is kept without its bad property, 1
        // when it is refused.
        size_t cards;
    };
    const std::string good = card("3.0", "FN:Good\r\n");
    const Case cases[] = {
        { "no colon", card("3.0", "FN:Kept\r\nFN Bad\r\n"), 4, 2 },
        { "bad version", card("5.1", "FN:Kept\r\n"), 2, 2 },
        { "bad base64 picture", card("3.0", "FN:Kept\r\nPHOTO;ENCODING=b:@@@@\r\n"), 4, 2 },
        { "bad quoted-printable", card("2.1", "FN:Kept\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=ZZ\r\n"), 4, 2 },
        { "not UTF-8 where UTF-8 is named", card("3.0", "FN:Kept\r\nNOTE;CHARSET=UTF-8:\xC3\x28\r\n"), 4, 2 },
        { "unknown charset", card("2.1", "FN:Kept\r\nNOTE;CHARSET=KLINGON:x\r\n"), 4, 2 },
        // A birthday the store cannot hold as a date, and a picture that is not data, are kept as
        // their lines.
        { "bad birthday", card("3.0", "FN:Kept\r\nBDAY:yesterday\r\n"), 0, 2 },
        { "picture URI that is no data", card("4.0", "FN:Kept\r\nPHOTO:data:image/png,abc\r\n"), 0, 2 },
        { "card in a card", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Kept\r\n", 4, 2 },
        { "a card with nothing that names it", card("3.0", "NOTE:who?\r\n"), 1, 1 },
        { "an organisation of nothing but separators", card("3.0", "ORG:;\\;\r\n"), 1, 1 },
    };
    for (const auto& c : cases) {
        auto result = vcard::read(c.text + good);
        ASSERT_EQ(result.problems.size(), c.line ? 1u : 0u) << c.what;
        if (c.line) {
            EXPECT_EQ(result.problems[0].line, c.line) << c.what;
        }
        ASSERT_EQ(result.cards.size(), c.cards) << c.what;
        EXPECT_EQ(result.cards.back().contact[Field::file_as], u"Good") << c.what;
        if (c.cards == 2) {
            EXPECT_EQ(result.cards[0].contact[Field::file_as], u"Kept") << c.what;
        }
    }
    auto unterminated = vcard::read(good + "BEGIN:VCARD\r\nFN:Half\r\n");
    EXPECT_EQ(unterminated.cards.size(), 2u); // what there is of the last card is kept
    ASSERT_EQ(unterminated.problems.size(), 1u);
    EXPECT_EQ(unterminated.problems[0].line, 5);
    auto junk = vcard::read("just\r\nsome\r\ntext\r\n" + good);
    EXPECT_EQ(junk.cards.size(), 1u);
    EXPECT_EQ(junk.problems.size(), 1u); // one report for the run of stray lines
}

// The reader's bounds, made small: a line, a card and the whole input past theirs.
TEST(VCardRead, BoundsHoldForLinesCardsAndTheInput)
{
    // Small enough that short texts pass one bound at a time.
    vcard::Limits limits;
    limits.line = 64;
    limits.card = 256;
    limits.input = 4096;
    struct Case {
        const char* what;
        std::string text;
        size_t cards;
        std::vector<std::string> problems; // the start of each message, in order
    };
    const std::string good = card("3.0", "FN:Good\r\n");
    const std::string long_value(100, 'x');
    std::string many_notes; // each line within the bounds, all of them past the card's
    // Each line has 45 characters, below the 64 of a line, but ten of them make 450 and pass the
    // card's 256.
    for (int i = 0; i < 10; ++i)
        many_notes += "NOTE:" + std::string(40, 'n') + "\r\n";
    // The folded row's pieces are 55 and 51 characters, each within 64, but 105 once joined: the
    // bound is on the unfolded line. A line too long costs only itself, whereas a card too large
    // is refused whole. The UTF-16 row has 3046 characters but 6094 bytes with its mark, so the
    // 4096 is measured in bytes of input, not in characters. The card read before the input's
    // bound is reached still counts.
    const Case cases[] = {
        { "a long line", card("3.0", "FN:Kept\r\nNOTE:" + long_value + "\r\n") + good, 2, { "a line longer than" } },
        { "a long folded line",
          card("3.0", "FN:Kept\r\nNOTE:" + long_value.substr(0, 50) + "\r\n " + long_value.substr(50) + "\r\n") + good,
          2,
          { "a line longer than" } },
        { "a long line outside a card", long_value + "\r\n" + good, 1, { "text outside" } },
        { "a large card", card("3.0", "FN:Big\r\n" + many_notes) + good, 1, { "a card larger than" } },
        { "more input than allowed", good + std::string(5000, '\n'), 1, { "the input is larger than" } },
        { "more UTF-16 input than allowed",
          utf16_le(good + std::string(3000, '\n')),
          1,
          { "the input is larger than" } },
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        vcard::Reader reader(in, limits);
        size_t cards = 0;
        std::vector<vcard::Problem> problems;
        // Each next() hands over one card, kept or refused, until there are no more. Stray text is
        // collected first, as it stood before that card; the card's warnings and refusal follow,
        // which gives the order the table expects.
        while (auto read = reader.next()) {
            for (auto& p : reader.take_stray())
                problems.push_back(p);
            for (auto& w : read->warnings)
                problems.push_back(w);
            // A refused card comes out of next() like any other, so it has to be told apart here
            // and not counted.
            if (read->refusal)
                problems.push_back(*read->refusal);
            else
                ++cards;
        }
        // A fault of the whole input belongs to no card, so it is asked for after the loop has
        // ended.
        if (auto fault = reader.fault())
            problems.push_back(*fault);
        EXPECT_EQ(cards, c.cards) << c.what;
        ASSERT_EQ(problems.size(), c.problems.size()) << c.what;
        // rfind from position 0 can only match at the very start, so a message needs to begin with
        // the expected words and may go on with others. The sizes were asserted equal, which keeps
        // the index within both lists.
        for (size_t i = 0; i < problems.size(); ++i)
            EXPECT_EQ(problems[i].message.rfind(c.problems[i], 0), 0u) << c.what << ": " << problems[i].message;
    }
}

// Writes one card in both versions, checks the shape of every line, then reads it back and
// compares the fields.
TEST(VCardWrite, EscapesFoldsAndReadsBack)
{
    vcard::Card c;
    c.contact[Field::first_name] = u"Ann; \"Quote\"";
    c.contact[Field::last_name] = u"Lee, Jr.";
    // The 60 umlauts take 120 bytes in UTF-8, so this value cannot fit one line of 75 and has to
    // be folded among two-byte characters.
    c.contact[Field::body] = u"Line one\nLine two with a backslash \\ and ümlauts " + std::u16string(60, u'ü');
    c.contact[Field::categories] = u"Favorites, Work";
    c.contact[Field::im1] = u"xmpp:ann@x";
    c.contact.birthday = vcard::date_of(1975, 12, 24);
    // The bytes include CR, LF and zero, which must survive being carried in a text line.
    c.picture = std::vector<std::uint8_t> { 0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 1, 2, 3 };
    // Exactly the last name, a comma and the first name, as the reader would derive it. Any other
    // text would count as a name given by hand and break the file_as_given check at the end.
    c.contact[Field::file_as] = u"Lee, Jr., Ann; \"Quote\"";
    for (int version : { 3, 4 }) {
        std::string text = vcard::write(c, version);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            ASSERT_NE(end, std::string::npos);
            // Counted in bytes, without the CRLF.
            EXPECT_LE(end - start, 75u);
            // A folded line never starts inside a UTF-8 sequence.
            if (end + 3 < text.size() && text[end + 2] == ' ') {
                // end + 3 is the first byte after the fold's blank. UTF-8 continuation bytes have
                // the form 10xxxxxx: ü is C3 BC, and BC & C0 is 80, so a fold between the two
                // would be caught here.
                EXPECT_NE(static_cast<unsigned char>(text[end + 3]) & 0xC0, 0x80);
            }
            start = end + 2;
        }
        auto back = vcard::read(text);
        ASSERT_EQ(back.cards.size(), 1u) << version;
        EXPECT_TRUE(back.problems.empty());
        const auto& r = back.cards[0];
        for (Field f : { Field::first_name, Field::last_name, Field::body, Field::categories, Field::im1 })
            EXPECT_TRUE(r.contact[f] == c.contact[f]) << version << " field " << int(f);
        EXPECT_EQ(r.contact.birthday, c.contact.birthday);
        EXPECT_EQ(r.picture, c.picture);
        EXPECT_FALSE(r.contact.file_as_given); // FN was the derived name
    }
}

TEST(Base64, RoundTripsAndRefusesStrayText)
{
    // Covers no input and every remainder of three: one byte over needs two padding signs, two
    // bytes over need one, and full groups none.
    for (size_t n : { 0, 1, 2, 3, 4, 5 }) {
        std::vector<std::uint8_t> bytes(n);
        for (size_t i = 0; i < n; ++i)
            bytes[i] = std::uint8_t(250 + i);
        EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes) << n;
    }
    // Two bytes are 16 bits, which fill three characters of six bits with two zero bits left over;
    // one = completes the group of four.
    EXPECT_EQ(base64_encode({ 'M', 'a' }), "TWE=");
    // Text after the padding, a lone character too short for a byte, a foreign character, one
    // padding sign too many, a byte outside ASCII, and a bad character that comes only after four
    // good groups.
    for (const char* bad : { "TWE=x", "T", "TW!=", "TWE===", "TWFu TWFuTW\x80u", "TWFuTWFuTWFuTWFu!WFu" })
        EXPECT_FALSE(base64_decode(bad).has_value()) << bad;
    // Blanks anywhere, as folded or indented lines leave them, four characters at a time or not.
    std::vector<std::uint8_t> bytes(1000);
    // The cast wraps at 256; the i / 7 part keeps the bytes from simply repeating every 256.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 37 + i / 7);
    std::string text = base64_encode(bytes);
    // The blanks go in before the last character of each step. With 61 their place in the groups
    // of four shifts every time, with 76 they always stand before a group's fourth character, and
    // with 3 every group is broken up.
    for (size_t step : { 61, 76, 3 }) {
        std::string spaced;
        for (size_t i = 0; i < text.size(); ++i)
            spaced += (i % step == step - 1 ? " \t" : "") + std::string(1, text[i]);
        // The added blank puts white space after the padding as well, where other text would be
        // refused.
        EXPECT_EQ(base64_decode(spaced + " "), bytes) << step;
    }
}

} // namespace
