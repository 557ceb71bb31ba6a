// The installer's settings: the language of the user's locale among those installed beside the
// program and in the user's folder, English where none is.
#include "config_fixture.h"

#include "config/InstallerSettings.h"
#include "locale/settings.h"

namespace {

class Installer : public ConfigTest {
protected:
    void TearDown() override { vq::locale::set_device_locale(""); }
};

TEST_F(Installer, TheLocalesLanguageWhereOneIsInstalledElseEnglish)
{
    for (const char* name : { "Deutsch", "English", "Francais" })
        write(std::string("Language/") + name + ".vql", "");
    write("Language/Italian.vql", "", user());
    struct Case {
        const char* locale;
        const char16_t* language;
    } cases[] = {
        { "de_DE", u"Deutsch" },                           // named in its own language
        { "de_AT", u"Deutsch" }, { "fr_CA", u"Francais" }, // "français" with its accent and case ignored
        { "it_IT", u"Italian" },                           // named in English, in the user's folder
        { "en_US", u"English" }, { "ja_JP", u"English" },  // not installed
    };
    for (const Case& c : cases) {
        vq::locale::set_device_locale(c.locale);
        EXPECT_EQ(InstallerLanguage(), c.language) << c.locale;
    }
}

TEST_F(Installer, TheSettingsNameTheDefaultSkinAndTheLanguageAndShowPictures)
{
    write("Language/Deutsch.vql", "");
    vq::locale::set_device_locale("de_DE");
    ASSERT_EQ(WriteInstallerSettings(), S_OK);
    AppSettings settings;
    EXPECT_EQ(std::u16string(settings.skinFilePath),
              settings.applicationFolder + std::u16string(u"Skin\\Default\\Default.vqs"));
    EXPECT_EQ(std::u16string(settings.languageFilePath),
              settings.applicationFolder + std::u16string(u"Language\\Deutsch.vql"));
    EXPECT_EQ(settings.showContactsImages, 1);
    EXPECT_EQ(settings.showFavoritesImages, 1);
    EXPECT_EQ(settings.showContactsSingleLine, 0);
}

} // namespace
