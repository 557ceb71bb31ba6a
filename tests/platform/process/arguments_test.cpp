// The program's own command line: split into items in one freeable block, and desktop paths made
// absolute against the starting folder.
#include <platform/win.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Copies every item into its own string before the block goes, since one LocalFree takes the
// pointers and the text they point to together. A null result is recorded as a failure here, so a
// case that expects an empty list cannot pass by way of a failed call.
std::vector<std::u16string> items_of(LPCWSTR line)
{
    int count = -1;
    LPWSTR* argv = CommandLineToArgvW(line, &count);
    EXPECT_NE(argv, nullptr);
    std::vector<std::u16string> items;
    if (!argv)
        return items;
    for (int i = 0; i < count; ++i)
        items.emplace_back(argv[i]);
    // The block holds count + 1 pointers: a null follows the last item, as in the argv that main
    // receives.
    EXPECT_EQ(argv[count], nullptr);
    // LocalFree answers null when it succeeds and hands the handle back when it fails.
    EXPECT_EQ(LocalFree(argv), nullptr);
    return items;
}

// Widens byte by byte, which is right for ASCII only; a folder name with other characters would
// not match.
std::u16string utf16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

} // namespace

TEST(Arguments, CommandLineSplitsIntoItsItems)
{
    struct Case {
        LPCWSTR line;
        std::vector<std::u16string> items;
    } cases[] = {
        { u"", {} },
        { nullptr, {} },
        { u"-calls", { u"-calls" } },
        // The first item follows the same rules as the others: the line has no program name.
        { u"\"/home/ann/My Contacts.vcf\" -sim", { u"/home/ann/My Contacts.vcf", u"-sim" } },
        { u"a\\\\\\\"b \"\"", { u"a\\\"b", u"" } },
    };
    // In the last case three backslashes and a quote give one backslash and a literal quote, and
    // the bare pair of quotes still counts as an empty item.
    for (const auto& c : cases)
        EXPECT_EQ(items_of(c.line), c.items);
    EXPECT_EQ(CommandLineToArgvW(u"a", nullptr), nullptr);
}

TEST(Arguments, HostPathsBecomeAbsoluteAgainstTheStartingFolder)
{
    std::string here = std::filesystem::current_path().string();
    struct Case {
        LPCWSTR path;
        std::u16string full;
    } cases[] = {
        { u"/home/ann/x.vcf", u"/home/ann/x.vcf" },
        { u"/home/./ann//sub/../x.vcf", u"/home/ann/x.vcf" },
        { u"x.vcf", utf16(here + "/x.vcf") },
        { u"sub/../My Contacts.vcf", utf16(here + "/My Contacts.vcf") },
    };
    for (const auto& c : cases) {
        WCHAR buffer[MAX_PATH] = {};
        // On success the answer is the length without the terminator.
        EXPECT_EQ(GetHostFullPathW(c.path, buffer, MAX_PATH), c.full.size());
        EXPECT_EQ(std::u16string(buffer), c.full);
    }
}

TEST(Arguments, HostPathTooLongForTheBufferAsksForItsSize)
{
    WCHAR small[4] = { u'k', u'e', u'e', u'p' };
    // The path has 8 characters, so 9 are asked for, terminator included; given exactly 9 below,
    // the call succeeds and answers 8.
    EXPECT_EQ(GetHostFullPathW(u"/a/b.vcf", small, 4), 9u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small[0], u'k'); // nothing half-written
    WCHAR exact[9];
    EXPECT_EQ(GetHostFullPathW(u"/a/b.vcf", exact, 9), 8u);
    EXPECT_EQ(std::u16string(exact), u"/a/b.vcf");
    // Null, empty and a high surrogate with no partner are refused with 0, which is neither a
    // length nor a size to retry with.
    for (LPCWSTR bad : { static_cast<LPCWSTR>(nullptr), u"", u"\xD800x" })
        EXPECT_EQ(GetHostFullPathW(bad, exact, 9), 0u);
}
