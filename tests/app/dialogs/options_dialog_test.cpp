// The options dialog on a device of the test's own: the skin and language lists from the
// application folder, the account list from the message stores, saving exactly what is shown on
// OK, and nothing on cancel.
#include "dialog_fixture.h"

#include "config/AppSettings.h"
#include "config/LanguageStrings.h"
#include "dialogs/SettingsDlg.h"
#include "mapi/message_store.h"
#include "resources/Dialogs.h"
#include "shell/bars.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Runs the options dialog through its modal loop and checks its lists and what it leaves in the
// registry. A test first prepares registry values, folders, files or message stores, then calls
// show(), which blocks until the script's soft key closes the dialog. While the dialog is open,
// the inside step reads its controls, often through list_of(), or changes them. The controls are
// gone once show() returns, so whatever a test needs from them must be copied out before that.
// Saved values are read back with text() and number(), which tell a missing value from an empty or
// zero one.
struct Shown {
    std::vector<std::u16string> entries;
    int selected = CB_ERR;
};

// Works only while the dialog is open, so call it from an inside step. The entries come back in
// list order, so an expected selection is a position in the list as displayed, and CB_ERR means
// that nothing is selected.
Shown list_of(HWND dialog, int id)
{
    Shown shown;
    LRESULT count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        WCHAR text[300] = {};
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        shown.entries.push_back(text);
    }
    shown.selected = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
    return shown;
}

using Texts = std::vector<std::u16string>;

class OptionsDialog : public DialogTest {
protected:
    void set(LPCWSTR name, LPCWSTR text)
    {
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, name, text), S_OK);
    }
    void set(LPCWSTR name, DWORD value)
    {
        ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, SETTINGS_KEY, name, value), S_OK);
    }
    std::optional<std::u16string> text(LPCWSTR name)
    {
        WCHAR buffer[300] = {};
        if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, name, buffer, 300)))
            return std::nullopt;
        return std::u16string(buffer);
    }
    std::optional<DWORD> number(LPCWSTR name)
    {
        DWORD value = 0;
        if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, SETTINGS_KEY, name, &value)))
            return std::nullopt;
        return value;
    }
    INT_PTR show(const Inside& inside, const char* steps)
    {
        return run([&] { return ShowOptionsDialog(owner); }, inside, steps);
    }
    // The language file `name` of the application folder, holding `lines`, in use.
    void use_language(const std::string& name, const std::string& lines)
    {
        write("Language/" + name + ".vql", lines);
        set(u"CurrentLanguage", std::u16string(name.begin(), name.end()).c_str());
        main_form().settings = std::make_unique<AppSettings>();
        main_form().language = std::make_unique<LanguageStrings>();
        ASSERT_TRUE(main_form().language->Load(*main_form().settings));
    }
    // The dialog's list `id` as it was when it opened; closes it with Cancel.
    Shown opened_list(int id)
    {
        Shown shown;
        show(
            [&](HWND d) {
                shown = list_of(d, id);
                return std::string();
            },
            "softkey right\n");
        return shown;
    }
};

// Calls the function directly and not through show(), so no script is waiting for a dialog. The
// stored 2 must survive, since a save would have rewritten the name format.
TEST_F(OptionsDialog, NullOwnerOpensNothing)
{
    set(u"NameFormat", 2u);
    EXPECT_EQ(ShowOptionsDialog(nullptr), 0);
    EXPECT_EQ(number(u"NameFormat"), 2u);
}

// The folders are created out of order and the expected entries are sorted, so selected counts in
// the sorted list. With Blue, Dark and Darker, the value dARK gives position 1: case is ignored
// and the full name is taken, not the longer Darker. Without a Dark folder the same text falls to
// Darker as a prefix, again position 1.
TEST_F(OptionsDialog, SkinsAreTheSkinFolders)
{
    struct Case {
        const char* name;
        std::vector<std::string> folders, files;
        const char16_t* current; // null: a value that cannot be read
        Texts entries;
        int selected;
    } cases[] = {
        { "two skins", { "Dark", "Blue" }, {}, u"Dark", { u"Blue", u"Dark" }, 1 },
        { "files are not skins", { "Dark" }, { "Blue", "Skin.txt" }, u"Dark", { u"Dark" }, 0 },
        { "other case, a prefix", { "Dark", "Darker", "Blue" }, {}, u"dARK", { u"Blue", u"Dark", u"Darker" }, 1 },
        { "a prefix of a longer name", { "Darker", "Blue" }, {}, u"Dark", { u"Blue", u"Darker" }, 1 },
        { "gone", { "Dark", "Blue" }, {}, u"Green", { u"Blue", u"Dark" }, CB_ERR },
        { "unreadable value", { "Dark", "Blue" }, {}, nullptr, { u"Blue", u"Dark" }, CB_ERR },
        { "no folder", {}, {}, u"Dark", {}, CB_ERR },
    };
    for (const Case& c : cases) {
        // The cases share one device, so the folders of the previous case must go first. For the
        // last case this leaves no Skin folder at all.
        std::filesystem::remove_all(app() + "/Skin");
        for (const std::string& folder : c.folders)
            std::filesystem::create_directories(app() + "/Skin/" + folder);
        for (const std::string& file : c.files)
            write("Skin/" + file);
        // A null current stores a number under the same name, so reading it as text fails. Merely
        // skipping the write would leave Green from the case before.
        if (c.current)
            set(u"CurrentSkin", c.current);
        else
            set(u"CurrentSkin", 1u); // not a text: cannot be read as one
        Shown shown = opened_list(IDC_OPT_CMB_SKIN);
        EXPECT_EQ(shown.entries, c.entries) << c.name;
        EXPECT_EQ(shown.selected, c.selected) << c.name;
    }
}

TEST_F(OptionsDialog, LanguagesAreTheLanguageFilesWithoutExtension)
{
    write("Language/English.vql");
    // Without its extension this file has an empty name. It is listed all the same and sorts
    // first, which moves English to position 1.
    write("Language/.vql");
    write("Language/German.vql");
    write("Language/notes.txt");
    set(u"CurrentLanguage", u"English");
    Shown shown = opened_list(IDC_OPT_CMB_LANGUAGE);
    EXPECT_EQ(shown.entries, (Texts { u"", u"English", u"German" }));
    EXPECT_EQ(shown.selected, 1);
}

// The lists are a union of both folders: Dark and English exist in each but appear once. The
// sorted skins are Dark, Default and Mine, so a skin found only in the user's folder is selected
// at position 2.
TEST_F(OptionsDialog, TheUsersOwnSkinsAndLanguagesJoinTheProgramsOnes)
{
    std::filesystem::create_directories(app() + "/Skin/Default");
    std::filesystem::create_directories(app() + "/Skin/Dark");
    std::filesystem::create_directories(user() + "/Skin/Dark"); // the user's copy of an installed skin
    std::filesystem::create_directories(user() + "/Skin/Mine");
    write("Skin/Loose.vqs", "", user()); // a file is no skin there either
    write("Language/English.vql");
    write("Language/English.vql", "", user());
    write("Language/Piglatin.vql", "", user());
    set(u"CurrentSkin", u"Mine");
    set(u"CurrentLanguage", u"Piglatin");
    Shown skins = opened_list(IDC_OPT_CMB_SKIN);
    EXPECT_EQ(skins.entries, (Texts { u"Dark", u"Default", u"Mine" }));
    EXPECT_EQ(skins.selected, 2);
    Shown languages = opened_list(IDC_OPT_CMB_LANGUAGE);
    EXPECT_EQ(languages.entries, (Texts { u"English", u"Piglatin" }));
    EXPECT_EQ(languages.selected, 1);
}

// All is listed even without any store and takes its place in the sort order, so Acme, All, Work
// puts the stored text work at position 2. The last case shows that sorting ignores case, with sms
// before SMS2, while leaving out SMS does not.
TEST_F(OptionsDialog, AccountsAreAllAndTheStoresButSms)
{
    struct Case {
        const char* name;
        std::vector<std::u16string> stores; // empty: no message file at all
        const char16_t* current;
        Texts entries;
        int selected;
    } cases[] = {
        { "no messaging", {}, u"Work", { u"All" }, CB_ERR },
        { "sorted among the stores", { u"Work", u"SMS", u"Acme" }, u"work", { u"Acme", u"All", u"Work" }, 2 },
        { "only exactly SMS is left out", { u"SMS", u"sms", u"SMS2" }, u"All", { u"All", u"sms", u"SMS2" }, 0 },
    };
    for (const Case& c : cases) {
        // Each case starts without a message file, so stores added for one case cannot show up in
        // the next. Removing a file that does not exist is no error.
        std::filesystem::remove(m_dir.file("device") + "/messages.db");
        if (!c.stores.empty()) {
            ASSERT_TRUE(vq::mapi::add_message_stores(c.stores).ok()) << c.name;
        }
        set(u"CurrentEmailAccount", c.current);
        Shown shown = opened_list(IDC_OPT_CMB_EMAILACCOUNT);
        EXPECT_EQ(shown.entries, c.entries) << c.name;
        EXPECT_EQ(shown.selected, c.selected) << c.name;
    }
}

TEST_F(OptionsDialog, LabelsAndNameFormatsAreLanguageTexts)
{
    use_language("Test", "lng_optionsdlg_lbl_skin=Haut\r\nlng_optionsdlg_che_favorites_singleline=Eine Zeile\r\n"
                         "lng_optionsdlg_cmb_nameformat_company=Firma\r\nlng_generic_cancel=Abbruch\r\n");
    std::u16string skin, single, contacts, left, right;
    Shown formats;
    show(
        [&](HWND d) {
            skin = text_of(d, IDC_OPT_LBL_SKIN);
            single = text_of(d, IDC_OPT_CHE_FAVORITES_SINGLELINE);
            contacts = text_of(d, IDC_OPT_LBL_CONTACTS);
            formats = list_of(d, IDC_OPT_CMB_NAMEFORMAT);
            left = soft_key(d, 0);
            right = soft_key(d, 1);
            return std::string();
        },
        "softkey right\n");
    EXPECT_EQ(left, main_form().language->Get(lng_generic_ok));
    EXPECT_EQ(right, u"Abbruch");
    EXPECT_EQ(skin, u"Haut");
    EXPECT_EQ(single, u"Eine Zeile");
    EXPECT_EQ(contacts, main_form().language->Get(lng_optionsdlg_lbl_contacts));
    ASSERT_EQ(formats.entries.size(), 4u);
    EXPECT_EQ(formats.entries[0], main_form().language->Get(lng_optionsdlg_cmb_nameformat_fileas));
    EXPECT_EQ(formats.entries[3], u"Firma"); // the order of adding, not sorted
}

TEST_F(OptionsDialog, OkRewritesWhatIsShown)
{
    std::filesystem::create_directories(app() + "/Skin/Dark");
    write("Language/English.vql");
    ASSERT_TRUE(vq::mapi::add_message_stores({ u"Work" }).ok());
    set(u"CurrentSkin", u"da");          // selects Dark
    set(u"CurrentLanguage", u"Klingon"); // selects nothing: left as it is
    set(u"ShowContactsImages", 5u);
    set(u"ShowContactsSingleLine", 0u);
    // ShowFavoritesImages missing: neither favorites box is read, though this one is set
    set(u"ShowFavoritesSingleLine", 1u);
    set(u"CurrentEmailAccount", u"WORK");
    // DefaultBrowserPath missing
    set(u"NameFormat", 9u); // out of range: position 0
    EXPECT_EQ(show(nullptr, "softkey left\n"), IDOK);
    EXPECT_EQ(text(u"CurrentSkin"), u"Dark");
    EXPECT_EQ(text(u"CurrentLanguage"), u"Klingon");
    EXPECT_EQ(number(u"ShowContactsImages"), 1u);
    EXPECT_EQ(number(u"ShowContactsSingleLine"), 0u);
    EXPECT_EQ(number(u"ShowFavoritesImages"), 0u);
    EXPECT_EQ(number(u"ShowFavoritesSingleLine"), 0u);
    EXPECT_EQ(text(u"CurrentEmailAccount"), u"Work");
    EXPECT_EQ(text(u"DefaultBrowserPath"), u"");
    EXPECT_EQ(number(u"NameFormat"), 0u);
}

// The stored K selects the folder of 120 letters as a prefix in another case. OK then writes back
// only the first 99 of them, so the saved text is no longer the full folder name.
TEST_F(OptionsDialog, ListTextsAreSavedCutTo99Characters)
{
    const std::string longName(120, 'k');
    std::filesystem::create_directories(app() + "/Skin/" + longName);
    set(u"CurrentSkin", u"K");
    EXPECT_EQ(show(nullptr, "softkey left\n"), IDOK);
    EXPECT_EQ(text(u"CurrentSkin"), std::u16string(99, u'k'));
}

TEST_F(OptionsDialog, ListTextsAreCutBeforeASurrogatePairTheCutWouldSplit)
{
    // A skin of 98 letters and a smiley: cut to 99, half the smiley would stay.
    std::filesystem::create_directories(app() + "/Skin/" + std::string(98, 'k') + "\xF0\x9F\x98\x80");
    // A language whose file name, cut to 99 with its ".vql" and then without it, would end in half.
    write("Language/" + std::string(94, 'l') + "\xF0\x9F\x98\x80.vql");
    set(u"CurrentSkin", u"K");
    set(u"CurrentLanguage", u"L");
    EXPECT_EQ(show(nullptr, "softkey left\n"), IDOK);
    EXPECT_EQ(text(u"CurrentSkin"), std::u16string(98, u'k'));
    EXPECT_EQ(text(u"CurrentLanguage"), std::u16string(94, u'l'));
}

// Both cases make the same edits and differ only in the closing key, so the cancel row must show
// the old values and the OK row the new ones.
TEST_F(OptionsDialog, ChangesAreSavedOnOkOnly)
{
    struct Case {
        const char* steps;
        INT_PTR result;
        const char16_t* skin;
        DWORD singleLine, nameFormat;
        const char16_t* browser;
        std::optional<DWORD> favoritesImages; // missing until saved
    } cases[] = {
        { "softkey right\n", 0, u"Dark", 0, 1, u"\\old.exe", std::nullopt },
        { "softkey left\n", IDOK, u"Blue", 1, 3, u"\\x.exe", 0u },
    };
    std::filesystem::create_directories(app() + "/Skin/Dark");
    std::filesystem::create_directories(app() + "/Skin/Blue");
    // Cancel has to run first: OK creates ShowFavoritesImages, which the loop does not reset, and
    // the cancel case expects it to be missing.
    for (const Case& c : cases) {
        set(u"CurrentSkin", u"Dark");
        set(u"ShowContactsImages", 0u);
        set(u"ShowContactsSingleLine", 0u);
        set(u"NameFormat", 1u);
        set(u"DefaultBrowserPath", u"\\old.exe");
        INT_PTR result = show(
            [](HWND d) {
                // The list is sorted, so position 0 is Blue while Dark is the stored skin.
                SendDlgItemMessageW(d, IDC_OPT_CMB_SKIN, CB_SETCURSEL, 0, 0);
                SendDlgItemMessageW(d, IDC_OPT_CMB_NAMEFORMAT, CB_SETCURSEL, 3, 0);
                SetDlgItemTextW(d, IDC_OPT_EDT_BROWSERPATH, u"\\x.exe");
                // The tap is returned as script text and runs before the closing soft key. The box
                // starts unticked from the stored 0, so one tap makes it 1.
                return tap_on(d, IDC_OPT_CHE_CONTACTS_SINGLELINE); // check boxes tick themselves
            },
            c.steps);
        EXPECT_EQ(result, c.result) << c.steps;
        EXPECT_EQ(text(u"CurrentSkin"), c.skin) << c.steps;
        EXPECT_EQ(number(u"ShowContactsImages"), 0u) << c.steps;
        EXPECT_EQ(number(u"ShowContactsSingleLine"), c.singleLine) << c.steps;
        EXPECT_EQ(number(u"NameFormat"), c.nameFormat) << c.steps;
        EXPECT_EQ(text(u"DefaultBrowserPath"), c.browser) << c.steps;
        EXPECT_EQ(number(u"ShowFavoritesImages"), c.favoritesImages) << c.steps;
        EXPECT_EQ(text(u"CurrentLanguage"), std::nullopt) << c.steps; // no language files: left alone
    }
}

// The panel state is read right after each focus change, so the dialog must react at once.
// Comparing the whole vector also fails if the inside step never ran.
TEST_F(OptionsDialog, BrowserPathRaisesTheInputPanelWhileFocused)
{
    std::vector<bool> up;
    show(
        [&](HWND d) {
            // Starts from a lowered panel, so the first reading can only be true if focusing the
            // path raised it.
            vq::shell::set_sip(false);
            SetFocus(GetDlgItem(d, IDC_OPT_EDT_BROWSERPATH));
            up.push_back(vq::shell::sip_is_up());
            SetFocus(GetDlgItem(d, IDC_OPT_CMB_SKIN));
            up.push_back(vq::shell::sip_is_up());
            return std::string();
        },
        "softkey right\n");
    EXPECT_EQ(up, (std::vector<bool> { true, false }));
}

// What the program uses when a value was never set: the e-mail account the messaging program is
// given without one (ActiveSync) and the file-as name; an empty account is no prefix of a store.
TEST_F(OptionsDialog, AValueNeverSetShowsWhatTheProgramUses)
{
    ASSERT_TRUE(vq::mapi::add_message_stores({ u"SMS", u"ActiveSync", u"Acme" }).ok());
    for (const char16_t* account : { static_cast<const char16_t*>(nullptr), u"" }) { // never set, then empty
        if (account)
            set(u"CurrentEmailAccount", account);
        Shown accounts = opened_list(IDC_OPT_CMB_EMAILACCOUNT);
        Shown formats = opened_list(IDC_OPT_CMB_NAMEFORMAT);
        ASSERT_EQ(accounts.entries, (Texts { u"Acme", u"ActiveSync", u"All" }));
        EXPECT_EQ(accounts.selected, 1);
        EXPECT_EQ(formats.selected, 0);
        // OK without a change: nothing to restart for, and the account written is the one used,
        // not the first of the list.
        bool changed = true;
        EXPECT_EQ(run([&] { return ShowOptionsDialog(owner, &changed); }, nullptr, "softkey left\n"), IDOK);
        EXPECT_FALSE(changed);
        EXPECT_EQ(text(u"CurrentEmailAccount"), u"ActiveSync");
    }
}

TEST_F(OptionsDialog, OkSaysWhetherAnythingChanged)
{
    std::filesystem::create_directories(app() + "/Skin/Dark");
    std::filesystem::create_directories(app() + "/Skin/Blue");
    set(u"CurrentSkin", u"Dark");
    set(u"ShowContactsImages", 1u);
    set(u"ShowContactsSingleLine", 0u);
    struct Case {
        const char* name;
        std::function<std::string(HWND)> inside;
        bool changed;
    } cases[] = {
        { "nothing touched", nullptr, false },
        { "a box ticked and back",
          [](HWND d) {
              return tap_on(d, IDC_OPT_CHE_CONTACTS_SINGLELINE) + tap_on(d, IDC_OPT_CHE_CONTACTS_SINGLELINE);
          },
          false },
        { "a box ticked", [](HWND d) { return tap_on(d, IDC_OPT_CHE_CONTACTS_SINGLELINE); }, true },
        { "another skin",
          [](HWND d) {
              SendDlgItemMessageW(d, IDC_OPT_CMB_SKIN, CB_SETCURSEL, 0, 0);
              return std::string();
          },
          true },
        { "another browser",
          [](HWND d) {
              SetDlgItemTextW(d, IDC_OPT_EDT_BROWSERPATH, u"\\x.exe");
              return std::string();
          },
          true },
    };
    for (const Case& c : cases) {
        bool changed = !c.changed;
        EXPECT_EQ(run([&] { return ShowOptionsDialog(owner, &changed); }, c.inside, "softkey left\n"), IDOK) << c.name;
        EXPECT_EQ(changed, c.changed) << c.name;
        set(u"CurrentSkin", u"Dark");
        set(u"ShowContactsSingleLine", 0u);
        set(u"DefaultBrowserPath", u"");
    }
}

// Every label and check box shows its text whole: where a language's texts are too long for the
// template's columns, each label goes above its controls, which take the dialog's width.
TEST_F(OptionsDialog, LabelsAndBoxesShowTheirTextsWhole)
{
    use_language("Long", "lng_optionsdlg_lbl_emailaccount=Compte de messagerie :\r\n"
                         "lng_optionsdlg_che_contacts_singleline=Afficher sur une seule ligne.\r\n");
    const int labels[] = { IDC_OPT_LBL_SKIN,      IDC_OPT_LBL_LANGUAGE,     IDC_OPT_LBL_CONTACTS,
                           IDC_OPT_LBL_FAVORITES, IDC_OPT_LBL_EMAILACCOUNT, IDC_OPT_LBL_BROWSERPATH,
                           IDC_OPT_LBL_NAMEFORMAT };
    const int boxes[] = { IDC_OPT_CHE_CONTACTS_SHOWIMAGES, IDC_OPT_CHE_CONTACTS_SINGLELINE,
                          IDC_OPT_CHE_FAVORITES_SHOWIMAGES, IDC_OPT_CHE_FAVORITES_SINGLELINE };
    show(
        [&](HWND d) {
            auto width_of = [&](int id) {
                HWND control = GetDlgItem(d, id);
                HDC dc = GetDC(control);
                HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
                std::u16string shown = text_of(d, id);
                SIZE size {};
                GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
                SelectObject(dc, old);
                ReleaseDC(control, dc);
                RECT r {};
                GetClientRect(control, &r);
                return std::pair { static_cast<int>(size.cx), static_cast<int>(r.right) };
            };
            for (int id : labels) {
                auto [text, room] = width_of(id);
                EXPECT_LE(text, room) << id;
            }
            for (int id : boxes) {
                auto [text, room] = width_of(id);
                RECT r {};
                GetClientRect(GetDlgItem(d, id), &r);
                EXPECT_LE(text + r.bottom, room) << id; // the box is about as wide as the row is tall
            }
            // No control covers another.
            std::vector<RECT> placed;
            for (int id = IDC_OPT_CMB_SKIN; id <= IDC_OPT_CMB_NAMEFORMAT; ++id) {
                RECT r {};
                GetWindowRect(GetDlgItem(d, id), &r);
                if (id == IDC_OPT_CMB_SKIN || id == IDC_OPT_CMB_LANGUAGE || id == IDC_OPT_CMB_EMAILACCOUNT ||
                    id == IDC_OPT_CMB_NAMEFORMAT)
                    r.bottom = r.top + 10; // the closed list; its drop-down part covers what lies below
                for (const RECT& o : placed)
                    EXPECT_FALSE(r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom) << id;
                placed.push_back(r);
            }
            return std::string();
        },
        "softkey right\n");
}

} // namespace
