// LanguageStrings: defaults, the first-occurrence search, values that end at CR, LF or "=", the
// 8192-byte limit, files that cannot be read, and the multi-selection caption template.
#include "config_fixture.h"

#include "config/LanguageStrings.h"

#include <memory>
#include <sys/stat.h>
#include <string>

namespace {

// Turns a null text into a visible "(null)", because building a string from a null pointer is
// undefined; a missing text then fails a comparison and does not crash the test.
std::u16string text(LPCWSTR t) { return t ? std::u16string(t) : std::u16string(u"(null)"); }

} // namespace

// Each test writes a language file, loads it through fresh settings and looks at the texts.
class LanguageTest : public ConfigTest {
protected:
    void SetUp() override
    {
        // The base prepares the device whose registry the next line writes to. With the language
        // named "Test", settings built later lead to Language/Test.vql.
        ConfigTest::SetUp();
        set(u"CurrentLanguage", u"Test");
    }
    // Loads a language file of these bytes; the result of Load goes to `loaded`.
    std::unique_ptr<LanguageStrings> load(const std::string& bytes, bool* loaded = nullptr)
    {
        write("Language/Test.vql", bytes);
        // Settings read the registry when constructed, so a new object per call picks up the
        // language name as it stands now.
        AppSettings settings;
        auto strings = std::make_unique<LanguageStrings>();
        // The strings are returned even after a failed load, since they then hold the defaults.
        bool ok = strings->Load(settings);
        if (loaded)
            *loaded = ok;
        return strings;
    }
};

TEST_F(LanguageTest, DefaultsAreTheBuiltInEnglishTexts)
{
    // Starts as false, so that the true checked below can only come from Load.
    bool loaded = false;
    auto s = load("", &loaded);
    EXPECT_TRUE(loaded); // an empty file reads successfully
    EXPECT_EQ(text(s->Get(lng_header_allcontacts)), u"All Contacts");
    EXPECT_EQ(text(s->Get(lng_header_sim)), u"SIM "); // with its trailing blank
    EXPECT_EQ(text(s->Get(lng_msgbox_title_multiselection)), u"%d Selected");
    EXPECT_EQ(text(s->Get(lng_menu_sk1)), u"");
    EXPECT_EQ(text(s->Get(lng_menu_sk2)), u"Close");
    EXPECT_EQ(text(s->Get(lng_simdlg_lbl_phonenumber1)), u"Phone Number 1:");
    EXPECT_STREQ(LanguageStrings::KeyName(lng_generic_ok), "lng_generic_ok");
    EXPECT_STREQ(LanguageStrings::KeyName(lng_simdlg_lbl_phonenumber1), "lng_simdlg_lbl_phonenumber1");
    // No key may be without a text: an empty string is allowed, null is not.
    for (int k = 0; k < LANG_KEY_COUNT; ++k)
        EXPECT_NE(s->Get(LangKey(k)), nullptr) << LanguageStrings::KeyName(LangKey(k));
}

TEST_F(LanguageTest, LinesAreReadAsTheyStand)
{
    // Each file is read with the device's code page unless it names another. The literals split
    // after \xDF keep the following "e" apart: it is a hexadecimal digit and would otherwise be
    // taken into the escape.
    struct Case {
        const char* file;
        LangKey key;
        const char16_t* expected;
    } cases[] = {
        { "lng_generic_ok=Yes please\r\n", lng_generic_ok, u"Yes please" },
        { "lng_generic_ok = Yes\r\n", lng_generic_ok, u"Ok" },  // blank before "=": unknown
        { "lng_generic_ok= Yes\r\n", lng_generic_ok, u" Yes" }, // blanks belong to the value
        { "lng_generic_ok=Yes  \n", lng_generic_ok, u"Yes  " },
        { "lng_menu_sk2=A=B\r\n", lng_menu_sk2, u"A" },      // a value ends at "="
        { "LNG_GENERIC_OK=Yes\r\n", lng_generic_ok, u"Ok" }, // exact case only
        { "lng_generic_ok=\r\n", lng_generic_ok, u"" },
        { "lng_generic_ok=one\rlng_generic_no=two", lng_generic_no, u"two" },       // CR alone ends a line
        { "lng_generic_ok=one\nlng_generic_ok=two\n", lng_generic_ok, u"one" },     // first occurrence wins
        { "# a comment\r\nxlng_generic_ok=inside\r\n", lng_generic_ok, u"inside" }, // need not start a line
        { "\xEF\xBB\xBFlng_generic_ok=after a mark\r\n", lng_generic_ok, u"after a mark" },
        { "lng_generic_ok=Gr\xFC\xDF"
          "e \x80\r\n",
          lng_generic_ok, u"Gr\u00FC\u00DFe \u20AC" },                            // windows-1252
        { "lng_generic_ok=caf\xC3\xA9\r\n", lng_generic_ok, u"caf\u00C3\u00A9" }, // UTF-8 read byte by byte
        // A file that names its code page is read in it, wherever the key stands.
        { "lng_codepage=1255\r\nlng_generic_ok=\xF9\xEC\xE5\xED\r\n", lng_generic_ok, u"\u05E9\u05DC\u05D5\u05DD" },
        { "lng_generic_ok=\xDA\xD1\xC8\xED\r\nlng_codepage=1256\r\n", lng_generic_ok, u"\u0639\u0631\u0628\u064A" },
        { "lng_codepage=65001\r\nlng_generic_ok=caf\xC3\xA9\r\n", lng_generic_ok, u"caf\u00E9" },
        { "lng_codepage=65001\r\nlng_codepage=1255\r\nlng_generic_ok=caf\xC3\xA9\r\n", lng_generic_ok, u"caf\u00E9" },
        // A code page the device cannot convert, or none, leaves the device's.
        { "lng_codepage=99999\r\nlng_generic_ok=Gr\xFC\xDF"
          "e\r\n",
          lng_generic_ok, u"Gr\u00FC\u00DFe" },
        { "lng_codepage=\r\nlng_generic_ok=Gr\xFC\xDF"
          "e\r\n",
          lng_generic_ok, u"Gr\u00FC\u00DFe" },
        { "lng_codepage=1255\r\n", lng_codepage, u"1255" },
        { "lng_direction=rtl\r\n", lng_direction, u"rtl" },
        { "", lng_direction, u"ltr" },
    };
    for (const Case& c : cases) {
        // A new object for each case, so no text can linger from the file before.
        auto s = load(c.file);
        EXPECT_EQ(text(s->Get(c.key)), c.expected) << c.file;
    }
}

TEST_F(LanguageTest, OnlyDirectionRtlIsRightToLeft)
{
    // The value must be exactly "rtl". Capitals miss, and so does a trailing blank, because blanks
    // belong to the value.
    EXPECT_TRUE(load("lng_direction=rtl\r\n")->RightToLeft());
    for (const char* file : { "", "lng_direction=ltr\r\n", "lng_direction=RTL\r\n", "lng_direction=rtl \r\n" })
        EXPECT_FALSE(load(file)->RightToLeft()) << file;
}

TEST_F(LanguageTest, AKeyInsideAnEarlierValueCountsThere)
{
    // The search for a key does not care where a line starts, so lng_generic_yes is found within
    // the value before it. That value in turn stops at the second "=", which leaves the key's name
    // as its end.
    auto s = load("lng_generic_no=see lng_generic_yes=Si\r\n");
    EXPECT_EQ(text(s->Get(lng_generic_yes)), u"Si");
    EXPECT_EQ(text(s->Get(lng_generic_no)), u"see lng_generic_yes");
}

TEST_F(LanguageTest, OnlyTheFirst8192BytesCount)
{
    std::string file = "lng_generic_ok=early\r\n";
    // The first line takes 22 bytes and the filler 8160, which makes 8182. After the line break
    // the second key starts at offset 8184, so just its first 8 bytes, "lng_gene", lie within the
    // limit.
    file += std::string(8192 - file.size() - 10, 'x');
    file += "\r\nlng_generic_no=late\r\n"; // straddles byte 8192
    // Goes on well past the limit, so the file is longer than what is read whatever the key's line
    // takes.
    file += std::string(10000 - file.size(), 'y');
    ASSERT_EQ(file.size(), 10000u);
    auto s = load(file);
    EXPECT_EQ(text(s->Get(lng_generic_ok)), u"early");
    // The key cut off by the limit is not found, and its default stays.
    EXPECT_EQ(text(s->Get(lng_generic_no)), u"No");
}

TEST_F(LanguageTest, AFileOfEveryKeyFillsEveryText)
{
    // Gives each key a value of its own, T0, T1 and so on. As keys are searched anywhere in the
    // file, one whose name also ended an earlier key's name would pick up that key's number and
    // fail here.
    std::string file;
    for (int k = 0; k < LANG_KEY_COUNT; ++k)
        file.append(LanguageStrings::KeyName(LangKey(k))).append("=T").append(std::to_string(k)).append("\r\n");
    auto s = load(file);
    for (int k = 0; k < LANG_KEY_COUNT; ++k) {
        std::string expected = "T";
        expected += std::to_string(k);
        EXPECT_EQ(text(s->Get(LangKey(k))), std::u16string(expected.begin(), expected.end()))
            << LanguageStrings::KeyName(LangKey(k));
    }
}

TEST_F(LanguageTest, Utf16FileReadsButSetsNothing)
{
    // The mark FF FE followed by each letter and a zero byte, which is little-endian UTF-16. The
    // zeros stand between the letters of the key, so a search for its plain bytes finds nothing.
    std::string file = "\xFF\xFE";
    for (char c : std::string("lng_generic_ok=Yes please\r\n")) {
        file += c;
        file += '\0';
    }
    bool loaded = false;
    auto s = load(file, &loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(text(s->Get(lng_generic_ok)), u"Ok");
}

TEST_F(LanguageTest, UnreadableFilesGiveTheDefaultsAndFalse)
{
    // One object goes through all the failures in turn, and the defaults must be readable after
    // them.
    auto strings = std::make_unique<LanguageStrings>();
    {
        // The registry names "Test", but this test never writes that file.
        AppSettings settings; // no such file
        EXPECT_FALSE(strings->Load(settings));
        EXPECT_EQ(text(strings->Get(lng_generic_ok)), u"Ok");
    }
    set(u"CurrentLanguage", u"");
    // Built after the name was emptied; settings made earlier would still hold the old path.
    AppSettings empty_name;
    EXPECT_FALSE(strings->Load(empty_name));
    // A folder of that name is no file.
    std::filesystem::create_directories(app() + "/Language/Folder.vql");
    set(u"CurrentLanguage", u"Folder");
    AppSettings folder;
    EXPECT_FALSE(strings->Load(folder));
    EXPECT_EQ(text(strings->Get(lng_menu_sk2)), u"Close");
    // Nor is a pipe, and nobody waits for one to be written.
    ASSERT_EQ(mkfifo((app() + "/Language/Pipe.vql").c_str(), 0600), 0);
    set(u"CurrentLanguage", u"Pipe");
    AppSettings pipe;
    // Opening a pipe for reading normally blocks until a writer appears, so a Load that simply
    // opened the path would hang the test here.
    EXPECT_FALSE(strings->Load(pipe));
    EXPECT_EQ(text(strings->Get(lng_generic_ok)), u"Ok");
}

TEST_F(LanguageTest, ALoadThatFailsAfterOneThatWorkedFallsBackToEnglish)
{
    // The same object is loaded twice: the texts of the first file must not survive the second,
    // failed load.
    auto s = load("lng_generic_ok=Jawohl\r\n");
    ASSERT_EQ(text(s->Get(lng_generic_ok)), u"Jawohl");
    set(u"CurrentLanguage", u"Missing");
    AppSettings settings;
    EXPECT_FALSE(s->Load(settings));
    EXPECT_EQ(text(s->Get(lng_generic_ok)), u"Ok");
}

TEST(MultiSelectionTitle, FirstPercentDTakesTheCount)
{
    // Only the first "%d" is replaced. Everything else is plain text, a "%s" or a lone "%"
    // included, so a translated template cannot ask for an argument that is not there.
    struct Case {
        const char16_t* pattern;
        int count;
        const char16_t* expected;
    } cases[] = {
        { u"%d Selected", 3, u"3 Selected" },
        { u"Selected: %d of %d", 12, u"Selected: 12 of %d" },
        { u"100% %s %d", 0, u"100% %s 0" },
        { u"No count", 5, u"No count" },
        { u"%", 5, u"%" },
        { u"%d", -7, u"-7" },
        { u"", 1, u"" },
    };
    for (const Case& c : cases) {
        WCHAR out[64];
        FormatMultiSelectionTitle(c.pattern, c.count, out, 64);
        EXPECT_EQ(std::u16string(out), c.expected)
            << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern));
    }
}

TEST(MultiSelectionTitle, CutTo63Characters)
{
    // Filled in, this would be 60 letters, "12345" and " tail", 70 characters. The cut at 63 falls
    // inside the number and applies although the buffer has room for 128.
    std::u16string pattern = std::u16string(60, u'a') + u"%d tail";
    WCHAR out[128];
    FormatMultiSelectionTitle(pattern.c_str(), 12345, out, 128);
    EXPECT_EQ(std::u16string(out), std::u16string(60, u'a') + u"123");
    // A smaller buffer sets the limit itself: 8 units hold 7 characters and the terminator.
    WCHAR small[8];
    FormatMultiSelectionTitle(u"%d Selected", 42, small, 8);
    EXPECT_EQ(std::u16string(small), u"42 Sele");
}

TEST_F(LanguageTest, TheUsersOwnFileOfTheChosenNameIsTheOneRead)
{
    // Has to be there before load() builds its settings, because that is when the user's file is
    // chosen over the installed one.
    write("Language/Test.vql", "lng_generic_ok=Program\r\n", user());
    auto s = load("lng_generic_ok=Installed\r\nlng_generic_no=Nope\r\n");
    EXPECT_EQ(text(s->Get(lng_generic_ok)), u"Program");
    EXPECT_EQ(text(s->Get(lng_generic_no)), u"No"); // the installed file is not read at all
}
