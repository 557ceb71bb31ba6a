// The shipped language files: English with every key and its exact default text, and complete
// translations, each in the code page it names (windows-1252, windows-1255), that a user can copy and edit.
#include "data_files.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vq::datatest;

namespace {

// Checks the shipped language files against a table of key names and English texts. The list of
// .vql files in the Language folder supplies the parameter of the LanguageFile tests, so each of
// those runs once per file, while the Languages tests look at the set of files, at English alone
// or at the translations. Each test reads its text afresh and looks values up with program_value,
// which searches the way the program does, not line by line. The tests lean on each other: a key
// that is absent may pass one of them and is reported by the test that counts keys.
struct LanguageKey {
    const char* name;
    const char* english;
};

// The keys in the program's search order, with the built-in English texts.
constexpr LanguageKey kKeys[] = {
    { "lng_header_allcontacts", "All Contacts" },
    { "lng_header_nocategories", "No Categories" },
    { "lng_header_sim", "SIM " },
    { "lng_header_favorites", "Favorites" },
    { "lng_header_all_calls", "Calls (All)" },
    { "lng_header_missed_calls", "Calls (Missed)" },
    { "lng_header_incoming_calls", "Calls (Incoming)" },
    { "lng_header_outgoing_calls", "Calls (Outgoing)" },
    { "lng_header_ccard_details", "Details" },
    { "lng_header_ccard_calls", "Call History (All)" },
    { "lng_list_contacts_mobile", "Mobile" },
    { "lng_list_contacts_business", "Work" },
    { "lng_list_contacts_home", "Home" },
    { "lng_list_contacts_business2", "Work 2" },
    { "lng_list_contacts_home2", "Home 2" },
    { "lng_list_calls_unknownpeople", "(Unknown)" },
    { "lng_list_calls_today", "Today" },
    { "lng_list_calls_yesterday", "Yesterday" },
    { "lng_list_callmobile", "Call Mobile" },
    { "lng_list_callbusiness", "Call Work" },
    { "lng_list_callbusiness2", "Call Work 2" },
    { "lng_list_callhome", "Call Home" },
    { "lng_list_callhome2", "Call Home 2" },
    { "lng_list_callworkfax", "Call Work Fax" },
    { "lng_list_callhomefax", "Call Home Fax" },
    { "lng_list_callpager", "Call Pager" },
    { "lng_list_callcar", "Call Car" },
    { "lng_list_callradio", "Call Radio" },
    { "lng_list_callassistant", "Call Assistant" },
    { "lng_list_callcompany", "Call Company" },
    { "lng_list_callother", "Call Other Number" },
    { "lng_list_sendmessage", "Send Text Message" },
    { "lng_list_sendemail", "Send E-mail" },
    { "lng_list_sendemail2", "Send E-mail 2" },
    { "lng_list_sendemail3", "Send E-mail 3" },
    { "lng_list_im", "Instant Message" },
    { "lng_list_im2", "Instant Message 2" },
    { "lng_list_im3", "Instant Message 3" },
    { "lng_list_url", "Browse Web page" },
    { "lng_list_categories", "Categories" },
    { "lng_list_birthday", "Birthday" },
    { "lng_list_notes", "Notes" },
    { "lng_list_editcontact", "Edit Contact" },
    { "lng_list_editcontactmore", "Edit more information" },
    { "lng_list_viewcontact", "More" },
    { "lng_list_viewcontactmore", "View more information" },
    { "lng_list_nocontactstodisplay", "No Contacts to display." },
    { "lng_list_nosimcontactstodisplay", "No SIM Contacts to display." },
    { "lng_list_nofavoritestodisplay", "No Favorites to display." },
    { "lng_list_nocallstodisplay", "No Calls to display." },
    { "lng_list_nomissedcallstodisplay", "No Missed Calls to display." },
    { "lng_list_noincomingcallstodisplay", "No Incoming Calls to display." },
    { "lng_list_nooutgoingcallstodisplay", "No Outgoing Calls to display." },
    { "lng_list_nocarddetailstodisplay", "No Card Details to display." },
    { "lng_list_nocardcallstodisplay", "No Card Calls to display." },
    { "lng_contactsearch_alphabet", "ABCDEFGHIJKLMNOPQRSTUVWXYZ" },
    { "lng_favoritescategory_name", "Favorites" },
    { "lng_generic_ok", "Ok" },
    { "lng_generic_cancel", "Cancel" },
    { "lng_generic_yes", "Yes" },
    { "lng_generic_no", "No" },
    { "lng_msgbox_title_multiselection", "%d Selected" },
    { "lng_msgbox_deletecontact", "Permanently delete the selected contact?" },
    { "lng_msgbox_deletecontactselected", "Permanently delete the contacts?" },
    { "lng_msgbox_nocontacts", "There are no contacts." },
    { "lng_msgbox_nocontactsselected", "There are no contacts selected." },
    { "lng_msgbox_removefavorite", "Are you sure you want to remove the selected favorite?" },
    { "lng_msgbox_nofavorites", "There are no favorites." },
    { "lng_msgbox_deletesim", "Permanently delete the selected SIM contact?" },
    { "lng_msgbox_deletesimselected", "Permanently delete the SIM contacts?" },
    { "lng_msgbox_nosim", "There are no SIM contacts." },
    { "lng_msgbox_nosimselected", "There are no SIM contacts selected." },
    { "lng_msgbox_deletecall", "Permanently delete the selected call?" },
    { "lng_msgbox_deleteallcalls", "Permanently delete all these calls? Calls: %d" },
    { "lng_msgbox_nocalls", "There are no calls." },
    { "lng_msgbox_nonotesforcall", "There are no notes for this call." },
    { "lng_msgbox_unableopennotescall", "Unable to open the note. He changed his name, has been moved or deleted." },
    { "lng_msgbox_restartapp", "Some changes will take effect only after restart application! Restart now?" },
    { "lng_menu_sk1", "" },
    { "lng_menu_sk2", "Close" },
    { "lng_menu_main_contacts_sk1", "More" },
    { "lng_menu_main_contacts_sk2", "Menu" },
    { "lng_menu_main_contacts_item_0", "New" },
    { "lng_menu_main_contacts_item_1", "Edit" },
    { "lng_menu_main_contacts_item_2", "Delete" },
    { "lng_menu_main_contacts_item_3", "Add to Favorites" },
    { "lng_menu_main_contacts_item_4", "Save to SIM" },
    { "lng_menu_main_contacts_item_5_a", "Selected" },
    { "lng_menu_main_contacts_item_5_b", "Cancel Selection" },
    { "lng_menu_main_contacts_item_6", "Options..." },
    { "lng_menu_main_contacts_item_7", "About..." },
    { "lng_menu_main_contacts_item_8", "Exit" },
    { "lng_menu_main_contacts_item_5_subitem_0", "Several" },
    { "lng_menu_main_contacts_item_5_subitem_1", "All" },
    { "lng_menu_main_sim_sk1", "Call" },
    { "lng_menu_main_sim_sk2", "Menu" },
    { "lng_menu_main_sim_item_0", "New" },
    { "lng_menu_main_sim_item_1", "Edit" },
    { "lng_menu_main_sim_item_2", "Delete" },
    { "lng_menu_main_sim_item_3", "Save to Contacts" },
    { "lng_menu_main_sim_item_4_a", "Selected" },
    { "lng_menu_main_sim_item_4_b", "Cancel Selection" },
    { "lng_menu_main_sim_item_5", "Refresh" },
    { "lng_menu_main_sim_item_4_subitem_0", "Several" },
    { "lng_menu_main_sim_item_4_subitem_1", "All" },
    { "lng_menu_main_favorites_sk1", "More" },
    { "lng_menu_main_favorites_sk2", "Menu" },
    { "lng_menu_main_favorites_item_0", "Edit" },
    { "lng_menu_main_favorites_item_1", "Remove from Favorites" },
    { "lng_menu_main_calls_sk1", "More" },
    { "lng_menu_main_calls_sk2", "Menu" },
    { "lng_menu_main_calls_item_0", "Save to Contacts" },
    { "lng_menu_main_calls_item_1", "View Note" },
    { "lng_menu_main_calls_item_2", "Delete" },
    { "lng_menu_main_calls_item_3", "Call" },
    { "lng_menu_main_calls_item_4", "Send Text Message" },
    { "lng_menu_main_calls_item_5", "Delete All Calls" },
    { "lng_menu_ccard_details_sk1", "Back" },
    { "lng_menu_ccard_details_sk2", "Menu" },
    { "lng_menu_ccard_details_item_0", "Edit" },
    { "lng_menu_ccard_details_item_1", "Delete Contact" },
    { "lng_menu_ccard_calls_sk1", "Back" },
    { "lng_menu_ccard_calls_sk2", "Call" },
    { "lng_optionsdlg_lbl_skin", "Skin:" },
    { "lng_optionsdlg_lbl_language", "Language:" },
    { "lng_optionsdlg_lbl_contacts", "Contacts:" },
    { "lng_optionsdlg_che_contacts_showimages", "Show images." },
    { "lng_optionsdlg_che_contacts_singleline", "Show in single line." },
    { "lng_optionsdlg_lbl_favorites", "Favorites:" },
    { "lng_optionsdlg_che_favorites_showimages", "Show images." },
    { "lng_optionsdlg_che_favorites_singleline", "Show in single line." },
    { "lng_optionsdlg_lbl_emailaccount", "Email Account:" },
    { "lng_optionsdlg_lbl_browserpath", "Browser Path:" },
    { "lng_optionsdlg_lbl_nameformat", "Name Format:" },
    { "lng_optionsdlg_cmb_nameformat_fileas", "FileAs" },
    { "lng_optionsdlg_cmb_nameformat_firstlast", "First Last" },
    { "lng_optionsdlg_cmb_nameformat_lastfirst", "Last, First" },
    { "lng_optionsdlg_cmb_nameformat_company", "Company" },
    { "lng_simdlg_lbl_name", "Name:" },
    { "lng_simdlg_lbl_phonenumber1", "Phone Number 1:" },
    { "lng_msgbox_vcard_title", "Import Contacts" },
    { "lng_msgbox_vcard_ask", "Import the contacts of %s?" },
    { "lng_msgbox_vcard_skipped", "Contacts imported: %d. Cards left out, as they could not be read: %d." },
    { "lng_msgbox_vcard_empty", "The file holds no contacts." },
    { "lng_msgbox_vcard_unreadable", "The file could not be read." },
    { "lng_msgbox_vcard_notsaved", "No contact was imported: the contacts could not be saved." },
    { "lng_msgbox_vcard_leftout",
      "Files left out: %d. No more than %d wait to be asked about; open the others again later." },
    { "lng_codepage", "" },
    { "lng_direction", "ltr" },
};
// Pins the number of rows, so a key added or dropped by accident stops the build instead of
// quietly changing what the tests cover.
static_assert(std::size(kKeys) == 149);

constexpr std::size_t kFileLimit = 8192; // bytes the program reads of a language file

// Gives the names without folder or extension: English.vql becomes "English", the form
// language_text expects. The extension is compared exactly, so a file ending in .VQL is not
// listed. Without an error code the iterator throws when the folder cannot be opened.
std::vector<std::string> shipped_languages()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(app_path("Language")))
        if (entry.path().extension() == ".vql")
            names.push_back(entry.path().stem().string());
    // The order of directory entries is unspecified; sorting keeps the order of the parameterized
    // tests the same from one system to the next.
    std::sort(names.begin(), names.end());
    return names;
}

// An unreadable file is recorded as a failure and then treated as empty text. The function returns
// a value, so it cannot use ASSERT, which needs a void function; the calling test therefore goes
// on, and its own checks may fail as well.
std::string language_text(const std::string& name)
{
    auto t = read_text(app_path("Language/" + name + ".vql"));
    EXPECT_TRUE(t) << name;
    return t.value_or("");
}

// True when the bytes form valid UTF-8 with at least one multi-byte sequence.
bool looks_like_utf8(const std::string& s)
{
    // Plain ASCII is valid UTF-8 and valid in the Windows code pages alike, so it proves nothing.
    // Just a multi-byte sequence makes the answer true.
    bool multibyte = false;
    for (std::size_t i = 0; i < s.size();) {
        // Where char is signed, a byte from 0x80 up would be negative and the shifts below would
        // not give the expected lead bits.
        auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte tell how many bytes follow: 0xC3 >> 5 is 6, so one; 0xE2
        // >> 4 is 14, so two; 0xF0 >> 3 is 30, so three. A continuation byte such as 0xA9 matches
        // none of these and gives -1, as it cannot start a sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The second half catches a sequence cut off by the end of the text, and keeps the loop
        // below from reading past it.
        if (extra < 0 || i + extra >= s.size())
            return false;
        // Continuation bytes have 10 as their top two bits, which is 2 after the shift. An
        // accented letter in windows-1252 usually fails here: 0xE9 announces two more bytes, but a
        // following space, 0x20, gives 0.
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2)
                return false;
        multibyte |= extra > 0;
        i += 1 + extra;
    }
    return multibyte;
}

// The parameter is a language name as shipped_languages gives it, without the extension.
class LanguageFile : public ::testing::TestWithParam<std::string> {};

TEST(Languages, EnglishAndTwoTranslationsShipWithAsciiNames)
{
    auto names = shipped_languages();
    EXPECT_NE(std::find(names.begin(), names.end(), "English"), names.end());
    // English and two translations make three; more may ship without a change here.
    EXPECT_GE(names.size(), 3u);
    for (const std::string& n : names)
        EXPECT_EQ(n.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"),
                  std::string::npos)
            << n;
}

TEST_P(LanguageFile, EveryKeyExactlyOnceOnItsOwnLine)
{
    std::string t = language_text(GetParam());
    EXPECT_LE(t.size(), kFileLimit) << "keys past byte 8192 are never read";
    std::vector<std::string> lines = lines_of(t);
    for (const LanguageKey& key : kKeys) {
        // The equals sign belongs to the prefix because some keys begin with the whole name of
        // another: without it, the lines of lng_list_im2 and lng_list_im3 would count for
        // lng_list_im too.
        std::string prefix = std::string(key.name) + "=";
        // Counts the lines that start with the key. A line shorter than the prefix compares as
        // different, so it needs no length check.
        auto own = std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; });
        EXPECT_EQ(own, 1) << key.name << " lines";
        // This search may hit the key in the middle of another line, which the count above does
        // not see. It also ends the value at an equals sign: for the line "lng_generic_ok=A=B" it
        // gives "A", and as no line reads "lng_generic_ok=A", the comparison below finds 0 lines
        // instead of 1.
        auto found = program_value(t, key.name);
        ASSERT_TRUE(found) << key.name;
        // The program's first match must be that line, and the whole rest of the line its value.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), prefix + *found), 1)
            << key.name << ": found elsewhere first, or its text holds an equals sign";
    }
}

TEST_P(LanguageFile, IsEightBitTextInTheCodePageItNames)
{
    std::string t = language_text(GetParam());
    EXPECT_NE(t.compare(0, 3, "\xEF\xBB\xBF"), 0) << "a byte-order mark would become part of the first line";
    // UTF-16 stores an ASCII letter as the letter and a zero byte, so one zero byte is enough to
    // tell.
    EXPECT_EQ(t.find('\0'), std::string::npos) << "UTF-16 or binary";
    // Bytes the file's code page leaves undefined.
    const std::string page = program_value(t, "lng_codepage").value_or("");
    // A page other than these two leaves the set empty. The check after it reports that, since
    // searching for a byte of an empty set finds nothing and would pass. A translation in a
    // further code page needs its own entry here.
    const std::string undefined = page == "1252" ? std::string("\x81\x8D\x8F\x90\x9D")
                                : page == "1255" ? std::string("\x81\x8A\x8C\x8D\x8E\x8F\x90\x9A\x9C\x9D\x9E"
                                                               "\x9F\xD9\xDA\xDB\xDC\xDD\xDE\xDF\xFB\xFC\xFF")
                                                 : std::string();
    EXPECT_FALSE(undefined.empty()) << "names no code page the test knows: " << page;
    EXPECT_EQ(t.find_first_of(undefined), std::string::npos);
    // A file of pure ASCII passes, as looks_like_utf8 asks for a multi-byte sequence.
    EXPECT_FALSE(looks_like_utf8(t)) << "saved as UTF-8: its accents would show as two wrong characters";
}

TEST_P(LanguageFile, TemplatesAndFixedTextsKeepTheirForm)
{
    std::string t = language_text(GetParam());
    std::string multi = program_value(t, "lng_msgbox_title_multiselection").value_or("");
    // The count is put in place of %d, so a translation may move it within the text but not drop
    // it.
    EXPECT_NE(multi.find("%d"), std::string::npos) << "the count of marked rows has no place";
    // The search starts one past the first "%d": in "%d of %d" that one is at 0, and the search
    // from 1 finds the second at 6. If there is no "%d", npos + 1 wraps to 0 and the whole text is
    // searched, but the line above has already failed.
    EXPECT_EQ(multi.find('%', multi.find("%d") + 1), std::string::npos) << "a second % sequence shows literally";
    // An absent key gives an empty optional, which is not equal to "", so the key must be there
    // with nothing after its equals sign.
    EXPECT_EQ(program_value(t, "lng_menu_sk1"), "") << "the open menu's left soft key has no action";
    // The size is in bytes, which equals the number of letters because the files use one byte per
    // character. An absent key counts as length 0 here.
    EXPECT_EQ(program_value(t, "lng_contactsearch_alphabet").value_or("").size() <= 30, true)
        << "the alphabet panel shows 30 letters";
}

TEST(Languages, EnglishTextsAreTheBuiltInDefaults)
{
    std::string t = language_text("English");
    for (const LanguageKey& key : kKeys) {
        // The name is a plain pointer; making a string of it compares the characters and not the
        // addresses.
        if (std::string(key.name) == "lng_codepage") // the file names its own, where the default leaves the device's
            continue;
        // The comparison is exact to the last space: "SIM " ends in one, and an editor that trims
        // line ends would make this fail. An absent key fails too, even where the expected text is
        // empty.
        EXPECT_EQ(program_value(t, key.name), key.english) << key.name;
    }
    EXPECT_EQ(program_value(t, "lng_codepage"), "1252");
}

TEST(Languages, TranslationsAreTranslated)
{
    for (const std::string& name : shipped_languages()) {
        if (name == "English")
            continue;
        std::string t = language_text(name);
        int same = 0;
        // Adds 1 for each text equal to the English one. An absent key is not equal and adds
        // nothing. Some matches are certain: lng_menu_sk1 has to be empty in each file, and a
        // language written left to right shares "ltr". The limit below allows 19 matches out of
        // the 149 keys.
        for (const LanguageKey& key : kKeys)
            same += program_value(t, key.name) == key.english;
        // Names of things (SIM, Details, Notes, OK, the alphabet) may stay; most texts may not.
        EXPECT_LT(same, 20) << name << " has " << same << " texts identical to English";
    }
}

// The folder is listed while tests are being registered, before a test body runs, so the files
// must be in place when the executable starts. A new .vql file gets all the LanguageFile tests
// without a change here.
INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFile, ::testing::ValuesIn(shipped_languages()));

} // namespace
