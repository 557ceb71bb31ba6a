// UTF transforms refuse what has no other form; cutting never splits a surrogate pair.
#include "base/text.h"

#include <gtest/gtest.h>

using namespace vq::text;

TEST(Text, Utf16ToUtf8)
{
    struct Case {
        std::u16string in;
        std::optional<std::string> out;
    } cases[] = {
        { u"", "" },
        { u"abc", "abc" },
        { u"Caf\u00e9 \u20ac", "Caf\xc3\xa9 \xe2\x82\xac" },
        { u"\U0001F600", "\xf0\x9f\x98\x80" },
        { std::u16string(1, char16_t(0xD83D)), std::nullopt },            // high surrogate alone
        { std::u16string(u"a") + char16_t(0xDE00) + u"b", std::nullopt }, // low surrogate alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_utf8(c.in), c.out);
}

TEST(Text, Utf8ToUtf16)
{
    struct Case {
        std::string in;
        std::optional<std::u16string> out;
    } cases[] = {
        { "plain", u"plain" },
        { "Caf\xc3\xa9", u"Caf\u00e9" },
        { "\xf0\x9f\x98\x80", u"\U0001F600" },
        { "\xe9t\xe9", std::nullopt },        // windows-1252 bytes
        { "\xc3", std::nullopt },             // cut sequence
        { "\xc0\xaf", std::nullopt },         // over-long form of '/'
        { "\xed\xa0\x80", std::nullopt },     // an encoded surrogate
        { "\xf4\x90\x80\x80", std::nullopt }, // above U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_utf16(c.in), c.out) << c.in;
}

TEST(Text, CopyCutsToFitWithATerminator)
{
    char16_t out[4] = { u'x', u'x', u'x', u'x' };
    EXPECT_TRUE(copy_cut(u"abc", out, 4));
    EXPECT_EQ(std::u16string(out), u"abc");
    EXPECT_FALSE(copy_cut(u"abcd", out, 4));
    EXPECT_EQ(std::u16string(out), u"abc");
    // "ab" + a pair: the pair does not fit whole, so it is left out.
    EXPECT_FALSE(copy_cut(u"ab\U0001F600", out, 4));
    EXPECT_EQ(std::u16string(out), u"ab");
    EXPECT_FALSE(copy_cut(u"a", out, 0));
}

TEST(Text, FoldIgnoresCaseAndKeepsLength)
{
    EXPECT_EQ(fold(u"Software\\Quenfold"), u"software\\quenfold");
    EXPECT_EQ(fold(u"\u00c9T\u00c9"), u"\u00e9t\u00e9");
    EXPECT_EQ(fold(u"\u0391\u03a3"), fold(u"\u03b1\u03c3"));
    EXPECT_EQ(fold(u"\U00010400"), u"\U00010428"); // Deseret capital to small, both astral
    std::u16string lone(1, char16_t(0xD800));
    EXPECT_EQ(fold(lone), lone);
}
