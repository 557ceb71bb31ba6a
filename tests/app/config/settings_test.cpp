// AppSettings: the paths derived from the executable's folder and the settings, the values read
// with their defaults, the cut of long texts and the name-format range check.
#include "config_fixture.h"

#include "resources/Resources.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Takes the character first and the count second, the reverse of the string constructor.
std::u16string repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

} // namespace

TEST_F(ConfigTest, KeyAbsentGivesDefaultsAndPathsNextToTheProgram)
{
    // Nothing has been written, so both names are empty and the paths are put together around
    // them: the skin folder ends in two backslashes, and the language file is only the extension.
    AppSettings s;
    EXPECT_EQ(std::u16string(s.applicationFolder), u"\\Program Files\\Velquin\\");
    EXPECT_EQ(std::u16string(s.languageFilePath), u"\\Program Files\\Velquin\\Language\\.vql");
    EXPECT_EQ(std::u16string(s.skinFolder), u"\\Program Files\\Velquin\\Skin\\\\");
    EXPECT_EQ(std::u16string(s.skinFilePath), u"\\Program Files\\Velquin\\Skin\\\\.vqs");
    EXPECT_EQ(s.showContactsImages, 0);
    EXPECT_EQ(s.showContactsSingleLine, 0);
    EXPECT_EQ(s.showFavoritesImages, 0);
    EXPECT_EQ(s.showFavoritesSingleLine, 0);
    EXPECT_EQ(s.emailAccount[0], 0);
    EXPECT_EQ(s.browserPath[0], 0);
    EXPECT_EQ(s.nameFormat, 0);
}

TEST_F(ConfigTest, ValuesAndPathsAsWritten)
{
    set(u"CurrentLanguage", u"Deutsch");
    set(u"CurrentSkin", u"Dark");
    set(u"ShowContactsImages", 7);
    set(u"ShowFavoritesSingleLine", 1);
    set(u"CurrentEmailAccount", u"Work mail");
    set(u"DefaultBrowserPath", u"/usr/bin/true");
    set(u"NameFormat", 3);
    // Everything has to be in the registry by now, as the constructor reads it.
    AppSettings s;
    EXPECT_EQ(std::u16string(s.languageFilePath), u"\\Program Files\\Velquin\\Language\\Deutsch.vql");
    EXPECT_EQ(std::u16string(s.skinFolder), u"\\Program Files\\Velquin\\Skin\\Dark\\");
    // The skin's name is used twice, for the folder and for the file inside it.
    EXPECT_EQ(std::u16string(s.skinFilePath), u"\\Program Files\\Velquin\\Skin\\Dark\\Dark.vqs");
    // The number is kept as stored, not reduced to 0 or 1.
    EXPECT_EQ(s.showContactsImages, 7);
    EXPECT_EQ(s.showContactsSingleLine, 0);
    EXPECT_EQ(s.showFavoritesSingleLine, 1);
    EXPECT_EQ(std::u16string(s.emailAccount), u"Work mail");
    EXPECT_EQ(std::u16string(s.browserPath), u"/usr/bin/true");
    EXPECT_EQ(s.nameFormat, 3);
}

TEST_F(ConfigTest, TheUsersOwnSkinOrLanguageOfTheSameNameWins)
{
    // `skin` and `language` are the names put in the registry; `user_files` and `user_folders` are
    // what the user's data folder holds at that time. The skin file is not listed, as it follows
    // from the folder.
    struct Case {
        const char* name;
        std::vector<std::string> user_files; // below the user's data folder
        std::vector<std::string> user_folders;
        const char16_t *skin, *language;
        std::u16string skin_folder, language_file;
    } cases[] = {
        { "none of the user's",
          {},
          {},
          u"Dark",
          u"Deutsch",
          u"\\Program Files\\Velquin\\Skin\\Dark\\",
          u"\\Program Files\\Velquin\\Language\\Deutsch.vql" },
        { "both the user's",
          { "Language/Deutsch.vql" },
          { "Skin/Dark" },
          u"Dark",
          u"Deutsch",
          u"\\Application Data\\Velquin\\Skin\\Dark\\",
          u"\\Application Data\\Velquin\\Language\\Deutsch.vql" },
        { "others of the user's",
          { "Language/Francais.vql" },
          { "Skin/Blue" },
          u"Dark",
          u"Deutsch",
          u"\\Program Files\\Velquin\\Skin\\Dark\\",
          u"\\Program Files\\Velquin\\Language\\Deutsch.vql" },
        // A skin must be a folder and a language a file to count.
        { "the wrong kinds",
          { "Skin/Dark" },
          { "Language/Deutsch.vql" },
          u"Dark",
          u"Deutsch",
          u"\\Program Files\\Velquin\\Skin\\Dark\\",
          u"\\Program Files\\Velquin\\Language\\Deutsch.vql" },
        // No name names no folder of the user's, whatever it holds.
        { "no names",
          { "Language/.vql" },
          { "Skin/Dark" },
          u"",
          u"",
          u"\\Program Files\\Velquin\\Skin\\\\",
          u"\\Program Files\\Velquin\\Language\\.vql" },
    };
    for (const Case& c : cases) {
        // Empties the user's folder between cases; the Skin/Dark folder of the second case would
        // otherwise still win in the third.
        std::filesystem::remove_all(user());
        for (const std::string& file : c.user_files)
            write(file, "", user());
        for (const std::string& folder : c.user_folders)
            std::filesystem::create_directories(user() + "/" + folder);
        set(u"CurrentSkin", c.skin);
        set(u"CurrentLanguage", c.language);
        // Constructed after both the files and the names are in place, since the choice between
        // the user's folder and the program's is made here.
        AppSettings s;
        EXPECT_EQ(std::u16string(s.skinFolder), c.skin_folder) << c.name;
        // The file comes from the folder that won: with the user's skin it is \Application
        // Data\Velquin\Skin\Dark\Dark.vqs.
        EXPECT_EQ(std::u16string(s.skinFilePath), c.skin_folder + c.skin + u".vqs") << c.name;
        EXPECT_EQ(std::u16string(s.languageFilePath), c.language_file) << c.name;
        // Stays the program's folder even where both the skin and the language are the user's.
        EXPECT_EQ(std::u16string(s.applicationFolder), u"\\Program Files\\Velquin\\") << c.name;
    }
}

TEST_F(ConfigTest, NameFormatOutsideItsRangeReadsAsZero)
{
    // 0 to 3 are accepted. 4 lies just above, and the two large values would be negative as an
    // int, so a check of the upper end alone would let them through.
    struct Case {
        DWORD stored;
        int read;
    } cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 0 }, { 0xFFFFFFFF, 0 }, { 0x80000000, 0 } };
    for (const Case& c : cases) {
        set(u"NameFormat", c.stored);
        AppSettings s;
        EXPECT_EQ(s.nameFormat, c.read) << c.stored;
    }
}

TEST_F(ConfigTest, ValuesOfTheWrongTypeKeepTheirDefaults)
{
    set(u"CurrentSkin", 5);
    set(u"ShowContactsImages", u"1");
    set(u"NameFormat", u"2");
    set(u"DefaultBrowserPath", 1);
    // Each value above was stored with the other type, number for text or text for number. The
    // text "2" is not converted, so the name format stays 0.
    AppSettings s;
    EXPECT_EQ(std::u16string(s.skinFolder), u"\\Program Files\\Velquin\\Skin\\\\");
    EXPECT_EQ(s.showContactsImages, 0);
    EXPECT_EQ(s.nameFormat, 0);
    EXPECT_EQ(s.browserPath[0], 0);
}

TEST_F(ConfigTest, LongTextsAreCutAt259Characters)
{
    set(u"DefaultBrowserPath", repeat(u'b', 300).c_str());
    set(u"CurrentEmailAccount", (repeat(u'e', 258) + u"\U0001F600").c_str()); // the pair would straddle the cut
    set(u"CurrentSkin", repeat(u's', 300).c_str());
    AppSettings s;
    // Of 300 characters the first 259 remain.
    EXPECT_EQ(std::u16string(s.browserPath), repeat(u'b', 259));
    // 258 letters and a pair make 260 units. Cutting at 259 would leave half of the pair, so the
    // whole character goes and 258 units remain.
    EXPECT_EQ(std::u16string(s.emailAccount), repeat(u'e', 258));
    std::u16string folder = u"\\Program Files\\Velquin\\Skin\\";
    // The folder's 28 characters leave room for 231 of the skin's name. Neither the closing
    // backslash nor the file name fits any more, which is why the file's path below equals the
    // folder's.
    EXPECT_EQ(std::u16string(s.skinFolder), folder + repeat(u's', 259 - folder.size()));
    EXPECT_EQ(std::u16string(s.skinFilePath), std::u16string(s.skinFolder));
}

TEST_F(ConfigTest, LaterChangesInTheRegistryDoNotReachAnExistingObject)
{
    set(u"ShowContactsImages", 1);
    // Takes its values once, here. The cast in the DWORD(0) below selects the overload for
    // numbers; a bare 0 would convert equally well to a null text pointer and be ambiguous.
    AppSettings s;
    set(u"ShowContactsImages", DWORD(0));
    EXPECT_EQ(s.showContactsImages, 1);
}

TEST_F(ConfigTest, AboutBitmapsComeFromTheExecutablesResources)
{
    {
        // Needs to run while no resources are registered. Its scope ends before they are, so the
        // two objects do not overlap.
        AppSettings without; // no resource table: null handles, no failure
        EXPECT_EQ(without.logoBitmap, nullptr);
        EXPECT_EQ(without.bannerBitmap, nullptr);
    }
    // Precedes the second object because the bitmaps are loaded on construction.
    RegisterAppResources();
    AppSettings s;
    struct Case {
        HBITMAP bitmap;
        int width, height;
    } cases[] = { { s.logoBitmap, 64, 64 }, { s.bannerBitmap, 380, 40 } };
    for (const Case& c : cases) {
        BITMAP info {};
        // GetObjectW returns the number of bytes it filled in, and 0 for a handle that is no
        // bitmap, so this also rules out a null handle before the sizes are compared.
        ASSERT_EQ(GetObjectW(c.bitmap, sizeof info, &info), int(sizeof info)) << c.width;
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
    }
    // Puts back an empty table, so that later tests in the same process start without resources,
    // as the first block of this one does.
    RegisterModuleResources(nullptr, 0);
}
