// vCard reading and writing: value decoding, the faults that drop a card, escapes and folding.
#include "pim/base64.h"
#include "pim/vcard.h"

#include <gtest/gtest.h>

using namespace vq::pim;

namespace {

std::string card(const std::string& version, const std::string& body)
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

TEST(VCardRead, ValuesDecodeToTheFieldsTheyName)
{
    struct Case {
        std::string version, body;
        Field field;
        std::u16string expected;
    };
    const Case cases[] = {
        { "2.1", "FN;CHARSET=ISO-8859-1:M\xFCller\r\n", Field::file_as, u"Müller" },
        { "2.1", "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Zeile 1=0D=0AZeile=\r\n 2 =C3=A4\r\n", Field::body,
          u"Zeile 1\r\nZeile 2 ä" },
        { "2.1", "TEL;HOME:040 1\r\n", Field::home, u"040 1" },
        { "2.1", "TEL;PREF;CELL:0170\r\n", Field::mobile, u"0170" },
        { "3.0", "TEL;TYPE=WORK,VOICE:030\r\nTEL;TYPE=WORK:031\r\n", Field::business2, u"031" },
        { "3.0", "TEL:999\r\n", Field::mobile, u"999" },
        { "3.0", "TEL;TYPE=FAX:111\r\n", Field::mobile, u"" },
        { "3.0", "NOTE:a\\, b\\; c\\nd\\\\e\r\n", Field::body, u"a, b; c\nd\\e" },
        { "3.0", "item1.EMAIL;TYPE=INTERNET:x@example.org\r\n", Field::email1, u"x@example.org" },
        { "3.0", "EMAIL:a@x\r\nEMAIL:b@x\r\nEMAIL:c@x\r\nEMAIL:d@x\r\n", Field::email3, u"c@x" },
        { "3.0", "X-JABBER:j@x\r\nIMPP:xmpp:k@x\r\n", Field::im2, u"xmpp:k@x" },
        { "3.0", "CATEGORIES:Work,Favorites\r\n", Field::categories, u"Work, Favorites" },
        { "3.0", "ORG:ACME;Sales\r\n", Field::company, u"ACME" },
        { "3.0", "N:Berg;Anna;;;\r\nFN:Berg\\, Anna\r\n", Field::first_name, u"Anna" },
        { "4.0", "URL:https://example.org/a,b\r\n", Field::web_page, u"https://example.org/a,b" },
        { "4.0", "FN:A very long name that is folded over the end of one line and onto th\r\n e next one\r\n",
          Field::file_as, u"A very long name that is folded over the end of one line and onto the next one" },
    };
    for (const auto& c : cases) {
        auto result = vcard::read(card(c.version, c.body));
        ASSERT_EQ(result.cards.size(), 1u) << c.body;
        EXPECT_TRUE(result.problems.empty()) << c.body;
        EXPECT_TRUE(result.cards[0].contact[c.field] == c.expected) << c.body;
    }
}

TEST(VCardRead, BirthdaysInTheirWritings)
{
    struct Case {
        const char* value;
        bool stored;
    };
    const Case cases[] = { { "1975-12-24", true }, { "19751224", true }, { "1975-12-24T10:00:00Z", true },
                           { "--1224", false } };
    for (const auto& c : cases) {
        auto result = vcard::read(card("4.0", std::string("BDAY:") + c.value + "\r\n"));
        ASSERT_EQ(result.cards.size(), 1u) << c.value;
        ASSERT_EQ(result.cards[0].contact.birthday.has_value(), c.stored) << c.value;
        if (c.stored) {
            EXPECT_EQ(*result.cards[0].contact.birthday, vcard::date_of(1975, 12, 24)) << c.value;
        }
    }
    EXPECT_EQ(vcard::date_of(1899, 12, 30), 0.0);
    EXPECT_EQ(vcard::date_of(1975, 12, 24), 27752.0);
}

TEST(VCardRead, AFaultDropsItsCardOnlyAndNamesItsLine)
{
    struct Case {
        const char* what;
        std::string text;
        int line;
    };
    const std::string good = card("3.0", "FN:Good\r\n");
    const Case cases[] = {
        { "no colon", card("3.0", "FN Bad\r\n"), 3 },
        { "bad version", card("5.1", "FN:Bad\r\n"), 2 },
        { "bad base64 picture", card("3.0", "PHOTO;ENCODING=b:@@@@\r\n"), 3 },
        { "bad quoted-printable", card("2.1", "FN;ENCODING=QUOTED-PRINTABLE:=ZZ\r\n"), 3 },
        { "not UTF-8", card("3.0", "FN:\xC3\x28\r\n"), 3 },
        { "unknown charset", card("2.1", "FN;CHARSET=KLINGON:x\r\n"), 3 },
        { "bad birthday", card("3.0", "BDAY:yesterday\r\n"), 3 },
        { "picture URI that is no data", card("4.0", "PHOTO:data:image/png,abc\r\n"), 3 },
        { "card in a card", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bad\r\n", 4 },
    };
    for (const auto& c : cases) {
        auto result = vcard::read(c.text + good);
        ASSERT_EQ(result.problems.size(), 1u) << c.what;
        EXPECT_EQ(result.problems[0].line, c.line) << c.what;
        ASSERT_EQ(result.cards.size(), 1u) << c.what;
        EXPECT_EQ(result.cards[0].contact[Field::file_as], u"Good") << c.what;
    }
    auto unterminated = vcard::read(good + "BEGIN:VCARD\r\nFN:Half\r\n");
    EXPECT_EQ(unterminated.cards.size(), 1u);
    ASSERT_EQ(unterminated.problems.size(), 1u);
    auto junk = vcard::read("just\r\nsome\r\ntext\r\n" + good);
    EXPECT_EQ(junk.cards.size(), 1u);
    EXPECT_EQ(junk.problems.size(), 1u); // one report for the run of stray lines
}

TEST(VCardWrite, EscapesFoldsAndReadsBack)
{
    vcard::Card c;
    c.contact[Field::first_name] = u"Ann; \"Quote\"";
    c.contact[Field::last_name] = u"Lee, Jr.";
    c.contact[Field::body] = u"Line one\nLine two with a backslash \\ and ümlauts " + std::u16string(60, u'ü');
    c.contact[Field::categories] = u"Favorites, Work";
    c.contact[Field::im1] = u"xmpp:ann@x";
    c.contact.birthday = vcard::date_of(1975, 12, 24);
    c.picture = std::vector<std::uint8_t> { 0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 1, 2, 3 };
    c.contact[Field::file_as] = u"Lee, Jr., Ann; \"Quote\"";
    for (int version : { 3, 4 }) {
        std::string text = vcard::write(c, version);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            ASSERT_NE(end, std::string::npos);
            EXPECT_LE(end - start, 75u);
            // A folded line never starts inside a UTF-8 sequence.
            if (end + 3 < text.size() && text[end + 2] == ' ') {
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
    for (size_t n : { 0, 1, 2, 3, 4, 5 }) {
        std::vector<std::uint8_t> bytes(n);
        for (size_t i = 0; i < n; ++i)
            bytes[i] = std::uint8_t(250 + i);
        EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes) << n;
    }
    EXPECT_EQ(base64_encode({ 'M', 'a' }), "TWE=");
    for (const char* bad : { "TWE=x", "T", "TW!=", "TWE===" })
        EXPECT_FALSE(base64_decode(bad).has_value()) << bad;
}

} // namespace
