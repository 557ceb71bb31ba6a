// Folder searches as the options dialog makes them (Skin\* and Language\*.vql), and patterns.
#include "device_fixture.h"

#include "fs/pattern.h"

#include <filesystem>

namespace {

// The defaulted comparison lets a whole listing be compared with one EXPECT_EQ, which makes the
// order of the entries part of the check.
struct Found {
    std::u16string name;
    bool directory;
    bool operator==(const Found&) const = default;
};

// Runs one complete search. On return *error holds the code that ended it: ERROR_NO_MORE_FILES
// after a listing, or the reason why FindFirstFileW failed, in which case the result is empty.
std::vector<Found> find_all(const char16_t* pattern, DWORD* error)
{
    std::vector<Found> found;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return found;
    }
    // FindFirstFileW has already filled in the first entry, so it is stored before FindNextFileW
    // is asked for another.
    do
        found.push_back({ data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 });
    while (FindNextFileW(find, &data));
    *error = GetLastError();
    // Closed only after the last error was saved, since a later call may replace it.
    EXPECT_TRUE(FindClose(find));
    return found;
}

} // namespace

TEST_F(DeviceTest, FindListsFoldersAndFilesOfTheApplicationFolder)
{
    for (const char* d : { "Skin/Dark", "Skin/Blue", "Language" })
        std::filesystem::create_directories(app() + "/" + d);
    vq::test::write_file(app() + "/Skin/readme.txt", "0123456789");
    // The names probe the pattern *.vql: other case, nothing before the dot, another extension,
    // and .vql in the middle of a name.
    for (const char* f : { "English.vql", "Deutsch.VQL", ".vql", "notes.txt", "English.vql.bak" })
        vq::test::write_file(app() + "/Language/" + f, "x");

    // Listings are expected in sorted order, Blue before Dark although Dark is created first, and
    // without entries for . and .. in them.
    struct Case {
        const char16_t* pattern;
        std::vector<Found> expected;
        DWORD error; // the last error at the end: ERROR_NO_MORE_FILES after a listing
    } cases[] = {
        { u"\\Program Files\\Velquin\\Skin\\*",
          { { u"Blue", true }, { u"Dark", true }, { u"readme.txt", false } },
          ERROR_NO_MORE_FILES },
        { u"\\Program Files\\Velquin\\Language\\*.vql",
          { { u".vql", false }, { u"Deutsch.VQL", false }, { u"English.vql", false } },
          ERROR_NO_MORE_FILES },
        { u"\\Program Files\\Velquin\\Skin\\*.*",
          { { u"Blue", true }, { u"Dark", true }, { u"readme.txt", false } },
          ERROR_NO_MORE_FILES },
        { u"\\Program Files\\Velquin\\Skin\\d?rk", { { u"Dark", true } }, ERROR_NO_MORE_FILES },
        { u"\\Program Files\\Velquin\\Language\\*.xyz", {}, ERROR_FILE_NOT_FOUND },
        { u"\\Program Files\\Velquin\\Missing\\*", {}, ERROR_PATH_NOT_FOUND },
        { u"\\Program Files\\Velquin\\..\\*", {}, ERROR_ACCESS_DENIED },
    };
    for (const Case& c : cases) {
        DWORD error = 0;
        std::vector<Found> found = find_all(c.pattern, &error);
        std::u16string label(c.pattern);
        EXPECT_EQ(found, c.expected) << std::string(label.begin(), label.end());
        EXPECT_EQ(error, c.error) << std::string(label.begin(), label.end());
    }

    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(u"\\Program Files\\Velquin\\Skin\\readme.txt", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 10u);
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_NORMAL));
    // The high half counts steps of 2^32 * 100 ns, about 429 seconds, since 1601, so it is nonzero
    // for any present-day file.
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    EXPECT_FALSE(CloseHandle(find)); // a search closes with FindClose only
    EXPECT_TRUE(FindClose(find));
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(FilePattern, Matches)
{
    // A star may match nothing, while a question mark needs exactly one character, so a?c rejects
    // "ac". In a*b*c the second star takes "YYbZ" from "aXXbYYbZc"; without the final c no split
    // works. *.* accepts names without a dot, and case is ignored beyond ASCII too.
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool matches;
    } cases[] = {
        { u"*", u"anything", true },
        { u"*", u".vql", true },
        { u"*.vql", u"English.vql", true },
        { u"*.vql", u"ENGLISH.VQL", true },
        { u"*.VQL", u"english.vql", true },
        { u"*.vql", u".vql", true },
        { u"*.vql", u"English.vql.bak", false },
        { u"*.vql", u"Englishvql", false },
        { u"*.*", u"noextension", true },
        { u"a?c", u"abc", true },
        { u"a?c", u"ac", false },
        { u"a*b*c", u"aXXbYYbZc", true },
        { u"a*b*c", u"aXXbYYbZ", false },
        { u"Dark", u"dark", true },
        { u"Dark", u"Darker", false },
        { u"\u00c9t\u00e9*", u"\u00e9t\u00e9 2008", true },
    };
    // A failing row is identified by the lengths of its pattern and name, for example 5 and 11 for
    // *.vql and English.vql.
    for (const Case& c : cases)
        EXPECT_EQ(vq::fs::name_matches(c.pattern, c.name), c.matches)
            << std::u16string_view(c.pattern).size() << " " << std::u16string_view(c.name).size();
}
