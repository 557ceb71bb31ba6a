// Command lines split as the platform splits them, and the messaging command line read back.
#include "process/command_line.h"
#include "process/tmail.h"

#include <gtest/gtest.h>

using namespace vq::process;

// An empty line yields no items, while a bare pair of quotes yields one empty item. Quotes can
// open and close in the middle of an item, so a"b c"d stays one item, ab cd.
TEST(CommandLine, SplitsAsThePlatformDoes)
{
    // The source escapes hide the real text. The sixth row is a\\"b c": two backslashes before a
    // quote become one and the quote still opens a quoted part, giving a\b c. The seventh has
    // three: one backslash stays and the quote is literal, giving a\"b. Backslashes with no quote
    // after them are kept as they are.
    struct Case {
        std::u16string line;
        std::vector<std::u16string> items;
    } cases[] = {
        { u"", {} },
        { u"  a  b\tc ", { u"a", u"b", u"c" } },
        { u"\"a b\" c", { u"a b", u"c" } },
        { u"a\"b c\"d", { u"ab cd" } },
        { u"\\\"a\\\"", { u"\"a\"" } },
        { u"a\\\\\"b c\"", { u"a\\b c" } },
        { u"a\\\\\\\"b", { u"a\\\"b" } },
        { u"C:\\dir\\file", { u"C:\\dir\\file" } },
        { u"\"a\"\"b\"", { u"a\"b" } },
        { u"\"unterminated text", { u"unterminated text" } },
        { u"\"\"", { u"" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(split_command_line(c.line), c.items);
}

TEST(CommandLine, JoinedItemsSplitBackIntoThemselves)
{
    // Quotes are added where an item is empty or holds a space, a tab or a quote. An empty item
    // must be written as "", or a, empty, b would come back as two items.
    struct Case {
        std::vector<std::u16string> items;
        std::u16string line;
    } cases[] = {
        { {}, u"" },
        { { u"-calls" }, u"-calls" },
        { { u"-contacts", u"/home/ann/My Contacts.vcf" }, u"-contacts \"/home/ann/My Contacts.vcf\"" },
        { { u"" }, u"\"\"" },
        { { u"a", u"", u"b" }, u"a \"\" b" },
        { { u"C:\\dir\\" }, u"C:\\dir\\" },         // no quotes needed: backslashes stay
        { { u"dir with\\" }, u"\"dir with\\\\\"" }, // a last run is doubled before the closing quote
        { { u"say \"hi\"" }, u"\"say \\\"hi\\\"\"" },
        { { u"a\\\"b" }, u"\"a\\\\\\\"b\"" }, // backslash, quote: 3 backslashes then the quote
        { { u"tab\there" }, u"\"tab\there\"" },
        { { u"\"" }, u"\"\\\"\"" },
    };
    for (const auto& c : cases) {
        // The exact spelling is pinned as well as the round trip, since a joiner and a splitter
        // that share a mistake would still agree with each other.
        EXPECT_EQ(join_command_line(c.items), c.line);
        EXPECT_EQ(split_command_line(join_command_line(c.items)), c.items) << std::string(c.line.begin(), c.line.end());
    }
}

TEST(CommandLine, ProgramAndArgumentText)
{
    // The quotes around the program and the gap after it go, but the rest stays raw: a="1" keeps
    // its quotes, which ordinary splitting would remove.
    auto a = split_program(u"  \"/usr/bin/my browser\"  http://x/?a=\"1\" b");
    EXPECT_EQ(a.program, u"/usr/bin/my browser");
    EXPECT_EQ(a.arguments, u"http://x/?a=\"1\" b");
    auto b = split_program(u"tmail.exe");
    EXPECT_EQ(b.program, u"tmail.exe");
    EXPECT_EQ(b.arguments, u"");
}

TEST(TmailCommandLine, ReadsBackWhatTheProgramWrites)
{
    // Ordinary splitting would end the -to item of the second row after The, because the inner
    // quotes are not escaped. In the fourth row the address is the bracketed part after the name,
    // not the first one.
    struct Case {
        std::u16string line;
        std::u16string service, name, address;
    } cases[] = {
        { u"-service \"SMS\" -to \"\\\"Anna Berg\\\" <+49 170 555>\"", u"SMS", u"Anna Berg", u"+49 170 555" },
        // Quotes inside the name itself come back as they were.
        { u"-service \"SMS\" -to \"\\\"Bob \"The Rock\" Smith\\\" <555>\"", u"SMS", u"Bob \"The Rock\" Smith", u"555" },
        { u"-service \"SMS\" -to \"\\\"\\\" <555>\"", u"SMS", u"", u"555" },
        { u"-service \"SMS\" -to \"\\\"a <b>\\\" <555>\"", u"SMS", u"a <b>", u"555" },
        { u"-service \"ActiveSync\" -to \"ann@example.org\"", u"ActiveSync", u"", u"ann@example.org" },
        { u"-service \"Work Mail\" -to \"ann@example.org\"", u"Work Mail", u"", u"ann@example.org" },
        // An e-mail that names no account: the messaging program chooses.
        { u"-to \"ann@example.org\"", u"", u"", u"ann@example.org" },
        // Other spellings go through ordinary splitting.
        { u"-to 555 -service SMS", u"SMS", u"", u"555" },
        { u"-service SMS -to \"\\\"Ann\\\" <555>\"", u"SMS", u"Ann", u"555" },
    };
    for (const auto& c : cases) {
        auto r = parse_tmail_command_line(c.line);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->service, c.service);
        EXPECT_EQ(r->name, c.name);
        EXPECT_EQ(r->address, c.address);
    }
}

TEST(TmailCommandLine, RefusesLinesWithoutServiceOrAddress)
{
    // Leaving out -service is allowed, but giving it without a value is not. A name does not make
    // up for an empty address.
    const std::u16string bad[] = {
        u"",
        u"-service \"SMS\"",
        u"-service \"\" -to \"555\"",
        u"-to \"a@b.org\" -service", // a service named, but empty
        u"-service \"SMS\" -to \"\"",
        u"-service \"SMS\" -to \"\\\"Ann\\\" <>\"",
        // A line cut short before the number ends.
        u"-service \"SMS\" -to \"\\\"A very long name that was cut",
    };
    for (const auto& line : bad)
        EXPECT_FALSE(parse_tmail_command_line(line).has_value());
}

TEST(TmailCommandLine, DesktopUris)
{
    // The service picks the scheme and the name is left out. & and ? are escaped because they
    // would otherwise start or separate mailto fields.
    EXPECT_EQ(message_uri({ u"SMS", u"Ann", u"+49 (170) 555" }), "sms:+49%20(170)%20555");
    EXPECT_EQ(message_uri({ u"ActiveSync", u"", u"ann+x@example.org" }), "mailto:ann+x@example.org");
    EXPECT_EQ(message_uri({ u"Mail", u"", u"a&b?c@x.org" }), "mailto:a%26b%3Fc@x.org");
}
