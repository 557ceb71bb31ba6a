// ANSI code pages to UTF-16 and back: the device setting, other code pages, the stop at a zero byte.
#include "locale_fixture.h"

#include <platform/locale.h>

#include <string>

namespace {

struct Converted {
    int result;
    std::u16string text;
};

// Passes the length on unchanged, so a case can give -1 or count bytes beyond a zero.
Converted to_wide(UINT cp, const std::string& bytes, int length)
{
    WCHAR out[32];
    // The filler makes a character that was counted but not written show up as '#' in the text.
    std::fill(std::begin(out), std::end(out), u'#');
    int n = MultiByteToWideChar(cp, 0, bytes.data(), length, out, 32);
    // The text is cut by the returned count, not at a zero, so a converted terminator stays
    // visible. A failed call gives an empty text.
    return { n, std::u16string(out, n > 0 ? n : 0) };
}

} // namespace

TEST_F(LocaleTest, BytesToUtf16)
{
    using namespace std::string_literals;
    // device_cp decides what CP_ACP means and leaves an explicit cp alone: byte B9 is a
    // superscript one by default but U+0105 under 1250. The s suffix keeps the zero bytes that a
    // plain literal would end at.
    struct Case {
        UINT device_cp; // 0 = default
        UINT cp;
        std::string bytes;
        int length;
        Converted expected;
    } cases[] = {
        { 0, CP_ACP, "Caf\xe9 \x80", 6, { 6, u"Caf\u00e9 \u20ac" } },
        { 0, CP_ACP, "\xb9", 1, { 1, u"\u00b9" } },
        { 1250, CP_ACP, "\xb9\x8a\x9e", 3, { 3, u"\u0105\u0160\u017e" } },
        { 0, 1250, "\xb9", 1, { 1, u"\u0105" } },
        { 0, 1251, "\xc4\xe0", 2, { 2, u"\u0414\u0430" } },
        { 0, CP_UTF8, "\xc3\xa9", 2, { 1, u"\u00e9" } },
        // The conversion ends after the first zero byte, whatever length was given.
        { 0, CP_ACP, "ab\0cd"s, 5, { 3, u"ab\0"s } },
        { 0, CP_ACP, "l\0n\0g\0"s, 6, { 2, u"l\0"s } },
        { 0, CP_ACP, "abc", -1, { 4, u"abc\0"s } },
        { 0, CP_ACP, "\0abc"s, 4, { 1, u"\0"s } },
    };
    for (const auto& c : cases) {
        // Set on every pass, 0 included, so the 1250 of one case does not reach the next.
        vq::locale::set_device_code_page(c.device_cp);
        Converted got = to_wide(c.cp, c.bytes, c.length);
        EXPECT_EQ(got.result, c.expected.result) << "cp " << c.cp << " bytes " << c.bytes;
        EXPECT_EQ(got.text, c.expected.text) << "cp " << c.cp << " bytes " << c.bytes;
    }
}

TEST_F(LocaleTest, ConversionFailures)
{
    WCHAR out[4] = { u'#', u'#', u'#', u'#' };
    // Clears the error first, so a code left by an earlier call cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", 6, out, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // No buffer and size 0 asks for the length needed: 6, with no terminator because the input
    // length was given.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", 6, nullptr, 0), 6);
    // A length of 0 is an error, not an empty conversion.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, out, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(64999, 0, "abc", 3, out, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The byte FF never occurs in UTF-8, and the flag asks for a failure instead of a replacement.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xff", 2, out, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST_F(LocaleTest, Utf16ToBytesMarksWhatTheCodePageLacks)
{
    char out[16] = {};
    // Starts as TRUE, so the FALSE expected below must have been written by the call.
    BOOL used = TRUE;
    // With -1 the terminator is converted and counted too: two characters and a zero make 3.
    EXPECT_EQ(WideCharToMultiByte(1250, 0, u"\u0105b", -1, out, 16, nullptr, &used), 3);
    // The literal is split because "\xb9b" would be read as one longer hex escape.
    EXPECT_EQ(std::string(out), "\xb9"
                                "b");
    EXPECT_FALSE(used);
    // The default page has no U+0416, so '*' takes its place. The length of 2 brings no
    // terminator, hence the counted string below.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u0416", 2, out, 16, "*", &used), 2);
    EXPECT_EQ(std::string(out, 2), "a*");
    EXPECT_TRUE(used);
}
