// Names in every script in the running program: drawn without boxes in the lists, the card, the
// calls and a menu; Hebrew and Arabic rows read right to left, Arabic joined, exactly as their
// visual order forced left to right draws; a language written right to left mirrors the main
// screen.
#include "program_fixture.h"
#include "script_steps.h"

namespace {

using namespace vq::test;

constexpr char kSettings[] = "HKLM\\Software\\Quenfold\\Velquin\\Settings";
constexpr char kMissing[] = "no installed font has a glyph";

// Last and first names, one contact each.
const char* const kPeople[][2] = {
    { "王", "伟" },                                 // Chinese
    { "佐藤", "さくら" },                           // Japanese
    { "김", "민준" },                               // Korean
    { "शर्मा", "प्रिया" },                            // Devanagari
    { "ใจดี", "สมชาย" },                             // Thai
    { "الخطيب", "أحمد" },                           // Arabic
    { "כהן", "שרה" },                               // Hebrew
    { "Παπαδόπουλος", "Γιώργος" },                  // Greek
    { "Кузнецова", "Ольга" },                       // Cyrillic
    { "Nguye\u0302\u0303n", "Ngo\u0323c" },         // Latin with combining marks
    { "Lefèvre 🇫🇷", "Mia 👍🏽" },               // a flag, a skin tone
    { "Family 👨‍👩‍👧", "Home ❤️" }, // a ZWJ family, an emoji asked for with VS16
};

// A card of a first name only, listed under it.
std::string single_name_card(const std::string& name)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;" + name + ";;;\r\nFN:" + name +
           "\r\nTEL;TYPE=CELL:+1 555 0100\r\nEND:VCARD\r\n";
}

// A slow drag of five rows up the list from low in its view, and the wait for it to settle.
const POINT kDragFrom { middle_of(kMainList).x, 480 };
const std::string kNextRows = "drag " + point_text(kDragFrom) + " " +
                              point_text({ kDragFrom.x, kDragFrom.y - 5 * kRowHeight }) + " 3000\nwait 4000\n";

class Scripts : public ProgramTest {
protected:
    // Pixels of `r` unlike the pixel at the left of their line: 0 where only a background that
    // changes from line to line (a list's gradient) shows.
    static int ink_in(const Image& image, const RECT& r)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += at(image, x, y) != at(image, r.left, y);
        return n;
    }
    // A language of the user's own: English, written right to left.
    void english_right_to_left(const std::string& on)
    {
        std::filesystem::create_directories(file("data/velquin/Language"));
        std::string text = read_file(app_folder() + "/Language/English.vql");
        const std::size_t at = text.find("lng_direction=ltr");
        ASSERT_NE(at, std::string::npos);
        write_file(file("data/velquin/Language/EnglishRtl.vql"), text.replace(at, 17, "lng_direction=rtl"));
        tool({ "reg", "set", kSettings, "CurrentLanguage", "EnglishRtl" }, on);
    }
};

} // namespace

TEST_F(Scripts, NamesInEveryScriptDrawWithoutABox)
{
    std::string cards;
    for (int i = 0; i < static_cast<int>(std::size(kPeople)); ++i)
        cards += vcard(kPeople[i][0], kPeople[i][1], "+1 555 01" + std::to_string(10 + i));
    make_device("device", cards);
    for (int i = 0; i < static_cast<int>(std::size(kPeople)); ++i)
        tool({ "call", "incoming", "+1 555 01" + std::to_string(10 + i), "--name",
               std::string(kPeople[i][1]) + " " + kPeople[i][0] });
    tool({ "reg", "set", kSettings, "CurrentLanguage", "Ivrit" });
    error_log = file("stderr.txt");
    auto images = shots("idle\nshot @rows0\n" + kNextRows + "shot @rows1\n" + kNextRows + "shot @rows2\n" +
                        list_row(3) + "shot @card\nkey Escape\nidle\n" + tap(mirrored(tab_cell(TAB_CALLS))) +
                        "shot @calls0\n" + kNextRows + "shot @calls1\n" + kNextRows + "shot @calls2\n" + kLeftSoftKey +
                        "shot @menu\n");
    ASSERT_EQ(images.size(), 8u);
    const std::string errors = read_file(error_log);
    EXPECT_EQ(errors.find(kMissing), std::string::npos) << errors;
    for (std::size_t i = 0; i < images.size(); ++i)
        EXPECT_GT(differing(images[i], images[(i + 1) % images.size()], kBelowStatusBar), 0) << i;

    // The check can fail: a name no installed font can draw is named on stderr.
    make_device("boxes", vcard("Private \U0010FFFD", "Use", "+1 555 0199"));
    error_log = file("boxes.txt");
    EXPECT_EQ(run("idle\n", {}, "boxes"), 0);
    EXPECT_NE(read_file(error_log).find(std::string(kMissing) + " for U+10FFFD"), std::string::npos);
}

// A row, its card and its delete question of a right-to-left name draw what the name written in
// visual order and forced left to right draws (Arabic in its joined presentation forms).
TEST_F(Scripts, RightToLeftNamesDrawAsTheirVisualOrder)
{
    struct Case {
        const char* logical;
        const char* visual;
    } cases[] = {
        { "שלום", "\u202Dםולש\u202C" },
        { "بيت", "\u202D\uFE96\uFEF4\uFE91\u202C" },
    };
    // Row 0 is a Latin name, which sorts first; row 1 the name of the case.
    const std::string script = "idle\nshot @list\n" + list_row(1) + "shot @card\nkey Escape\nidle\n" + kRightSoftKey +
                               menu_entry(IDM_CONTACTS_DELETE) + "shot @question\n";
    for (const Case& c : cases) {
        make_device("logical", vcard("Zed", "Anna", "+1 555 0101") + single_name_card(c.logical));
        make_device("visual", vcard("Zed", "Anna", "+1 555 0101") + single_name_card(c.visual));
        auto logical = shots(script, {}, "logical"), visual = shots(script, {}, "visual");
        ASSERT_EQ(logical.size(), 3u);
        ASSERT_EQ(visual.size(), 3u);
        for (std::size_t i = 0; i < logical.size(); ++i)
            EXPECT_EQ(differing(logical[i], visual[i], kBelowStatusBar), 0) << c.logical << " shot " << i;
        // The name reads from the right of its row; the Latin one above it from the left.
        const int line = row_band(1).top;
        EXPECT_EQ(ink_in(logical[0], { 76, line, 300, line + kRowHeight / 2 }), 0) << c.logical;
        EXPECT_GT(ink_in(logical[0], { 300, line, 460, line + kRowHeight / 2 }), 0) << c.logical;
        std::filesystem::remove_all(device("logical"));
        std::filesystem::remove_all(device("visual"));
    }
}

// A language written right to left mirrors the main screen: the tabs run from the right, the
// header's buttons change sides, the rows' pictures and the soft keys too (the left key is the
// one under the label on the left: the menu); and the card.
TEST_F(Scripts, ARightToLeftLanguageMirrorsTheMainScreen)
{
    make_device("ltr", vcard("Berg", "Anna", "+49 170 5550101") + vcard("Chen", "Wei", "+86 138 5550 1234"));
    make_device("rtl", vcard("Berg", "Anna", "+49 170 5550101") + vcard("Chen", "Wei", "+86 138 5550 1234"));
    english_right_to_left("rtl");
    const std::string script = "idle\nshot @main\n" + kLeftSoftKey + "shot @after_left\n";
    auto ltr = shots(script, {}, "ltr"), rtl = shots(script, {}, "rtl");
    ASSERT_EQ(ltr.size(), 2u);
    ASSERT_EQ(rtl.size(), 2u);
    auto same = [](const Image& a, RECT ra, const Image& b, RECT rb) {
        int n = 0;
        for (int y = 0; y < ra.bottom - ra.top; ++y)
            for (int x = 0; x < ra.right - ra.left; ++x)
                n += at(a, ra.left + x, ra.top + y) != at(b, rb.left + x, rb.top + y);
        return n;
    };
    // A place of the left-to-right screen against where the mirrored one shows it.
    auto same_mirrored = [&](const Image& a, RECT r, const Image& b) { return same(a, r, b, mirrored(r)); };
    for (int tab = 0; tab < TAB_COUNT; ++tab)
        EXPECT_EQ(same_mirrored(ltr[0], tab_cell(tab), rtl[0]), 0) << "tab " << tab;
    EXPECT_EQ(same_mirrored(ltr[0], header_button_place(BTN_NEW_CONTACT), rtl[0]), 0) << "new contact";
    EXPECT_EQ(same_mirrored(ltr[0], header_button_place(BTN_SEARCH), rtl[0]), 0) << "search";
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(same_mirrored(ltr[0], row_picture(row_band(row)), rtl[0]), 0) << "picture " << row;
    // The soft keys' halves change places; the left key opens the menu, whose Close is then at the left.
    EXPECT_EQ(same_mirrored(ltr[0], soft_key_place(true, true), rtl[0]), 0) << "left soft key";
    EXPECT_EQ(same_mirrored(ltr[0], soft_key_place(false, true), rtl[0]), 0) << "right soft key";
    auto menu = shots("idle\n" + kRightSoftKey + "shot @menu\n", {}, "ltr");
    ASSERT_EQ(menu.size(), 1u);
    // (A menu's bar has no input-panel button: its keys are halves of it.)
    EXPECT_EQ(same_mirrored(menu[0], soft_key_place(false, false), rtl[1]), 0) << "the menu's Close";
    // Its entries stand at the right: the first ("New") leaves the left of its row empty.
    const RECT first = menu_entry_place(IDM_CONTACTS_NEW);
    EXPECT_GT(ink_in(menu[0], { 40, first.top + 10, 200, first.bottom - 10 }), 0);
    EXPECT_EQ(ink_in(rtl[1], { 40, first.top + 10, 200, first.bottom - 10 }), 0);
    EXPECT_GT(ink_in(rtl[1], { 280, first.top + 10, 440, first.bottom - 10 }), 0);
    // The card: its picture at the left, its details tab at the right.
    const std::string card = "idle\n" + list_row(0) + "shot @card\n";
    auto ltr_card = shots(card, {}, "ltr"), rtl_card = shots(card, {}, "rtl");
    ASSERT_EQ(ltr_card.size(), 1u);
    ASSERT_EQ(rtl_card.size(), 1u);
    EXPECT_EQ(same_mirrored(ltr_card[0], kCardPhotoBox, rtl_card[0]), 0) << "the card's picture";
    for (int tab : { CARD_TAB_DETAILS, CARD_TAB_CALLS })
        EXPECT_EQ(same_mirrored(ltr_card[0], card_tab_cell(tab), rtl_card[0]), 0) << "the card's tab " << tab;
}
