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
    { "王", "伟" },                            // Chinese
    { "佐藤", "さくら" },                      // Japanese
    { "김", "민준" },                          // Korean
    { "शर्मा", "प्रिया" },                       // Devanagari
    { "ใจดี", "สมชาย" },                        // Thai
    { "الخطيب", "أحمد" },                      // Arabic
    { "כהן", "שרה" },                          // Hebrew
    { "Παπαδόπουλος", "Γιώργος" },             // Greek
    { "Кузнецова", "Ольга" },                  // Cyrillic
    { "Nguye\u0302\u0303n", "Ngo\u0323c" },    // Latin with combining marks
    { "Lefèvre 🇫🇷", "Mia 👍🏽" },               // a flag, a skin tone
    { "Family 👨‍👩‍👧", "Home ❤️" },               // a ZWJ family, an emoji asked for with VS16
};

// A card of a first name only, listed under it.
std::string single_name_card(const std::string& name)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;" + name + ";;;\r\nFN:" + name + "\r\nTEL;TYPE=CELL:+1 555 0100\r\nEND:VCARD\r\n";
}

// A slow drag of five rows up the list, and the wait for it to settle.
const std::string kNextRows = "drag 240 480 240 150 3000\nwait 4000\n";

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
                        list_row(3) + "shot @card\nkey Escape\nidle\n" + tab(0) /* mirrored: the calls */ +
                        "shot @calls0\n" + kNextRows +
                        "shot @calls1\n" + kNextRows + "shot @calls2\nsoftkey left\nidle\nshot @menu\n");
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
    const std::string script = "idle\nshot @list\n" + list_row(1) + "shot @card\nkey Escape\nidle\n" + kMenu +
                               menu_entry(kContactsMenu, C_DELETE) + "shot @question\n";
    for (const Case& c : cases) {
        make_device("logical", vcard("Zed", "Anna", "+1 555 0101") + single_name_card(c.logical));
        make_device("visual", vcard("Zed", "Anna", "+1 555 0101") + single_name_card(c.visual));
        auto logical = shots(script, {}, "logical"), visual = shots(script, {}, "visual");
        ASSERT_EQ(logical.size(), 3u);
        ASSERT_EQ(visual.size(), 3u);
        for (std::size_t i = 0; i < logical.size(); ++i)
            EXPECT_EQ(differing(logical[i], visual[i], kBelowStatusBar), 0) << c.logical << " shot " << i;
        // The name reads from the right of its row; the Latin one above it from the left.
        const int line = kStatusBar + 60 + kRowHeight;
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
    const std::string script = "idle\nshot @main\nsoftkey left\nidle\nshot @after_left\n";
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
    const int strip = kStatusBar + 456, bar = 588;
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(same(ltr[0], { 120 * tab, strip, 120 * tab + 120, strip + 80 }, rtl[0],
                       { 360 - 120 * tab, strip, 480 - 120 * tab, strip + 80 }),
                  0)
            << "tab " << tab;
    EXPECT_EQ(same(ltr[0], { 0, kStatusBar, 60, kStatusBar + 60 }, rtl[0], { 420, kStatusBar, 480, kStatusBar + 60 }), 0)
        << "new contact";
    EXPECT_EQ(same(ltr[0], { 420, kStatusBar, 480, kStatusBar + 60 }, rtl[0], { 0, kStatusBar, 60, kStatusBar + 60 }), 0)
        << "search";
    for (int row = 0; row < 2; ++row) {
        const int top = kStatusBar + 60 + kRowHeight * row + 7;
        EXPECT_EQ(same(ltr[0], { 7, top, 59, top + 52 }, rtl[0], { 421, top, 473, top + 52 }), 0) << "picture " << row;
    }
    // The soft keys' halves change places; the left key opens the menu, whose Close is then at the left.
    EXPECT_EQ(same(ltr[0], { 0, bar, 200, 640 }, rtl[0], { 280, bar, 480, 640 }), 0) << "left soft key";
    EXPECT_EQ(same(ltr[0], { 280, bar, 480, 640 }, rtl[0], { 0, bar, 200, 640 }), 0) << "right soft key";
    auto menu = shots("idle\n" + kMenu + "shot @menu\n", {}, "ltr");
    ASSERT_EQ(menu.size(), 1u);
    // (A menu's bar has no input-panel button: its keys are halves of it.)
    EXPECT_EQ(same(menu[0], { 240, bar, 480, 640 }, rtl[1], { 0, bar, 240, 640 }), 0) << "the menu's Close";
    // Its entries stand at the right: the first ("New") leaves the left of its row empty.
    const int first = bar - kRowHeight * 7;
    EXPECT_GT(ink_in(menu[0], { 40, first + 10, 200, first + kRowHeight - 10 }), 0);
    EXPECT_EQ(ink_in(rtl[1], { 40, first + 10, 200, first + kRowHeight - 10 }), 0);
    EXPECT_GT(ink_in(rtl[1], { 280, first + 10, 440, first + kRowHeight - 10 }), 0);
    // The card: its picture at the left, its details tab at the right.
    const std::string card = "idle\n" + list_row(0) + "shot @card\n";
    auto ltr_card = shots(card, {}, "ltr"), rtl_card = shots(card, {}, "rtl");
    ASSERT_EQ(ltr_card.size(), 1u);
    ASSERT_EQ(rtl_card.size(), 1u);
    EXPECT_EQ(same(ltr_card[0], { 380, kStatusBar, 480, kStatusBar + 100 }, rtl_card[0], { 0, kStatusBar, 100, kStatusBar + 100 }),
              0)
        << "the card's picture";
    for (int tab = 0; tab < 2; ++tab)
        EXPECT_EQ(same(ltr_card[0], { 120 * tab, strip, 120 * tab + 120, strip + 80 }, rtl_card[0],
                       { 360 - 120 * tab, strip, 480 - 120 * tab, strip + 80 }),
                  0)
            << "the card's tab " << tab;
}
