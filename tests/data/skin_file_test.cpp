// Every shipped skin file holds the 47 keys in forms the program parses, names fonts Debian
// ships, and gives text colours that stand out from the art they are drawn on.
#include "data_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace vq::datatest;
using vq::skinbmp::Rgb;

namespace {

// The kind picks the branch of check_value that a key's text must pass: four comma-separated
// fields for Font, a decimal number for Colour, and one of three single digits for Style.
enum class Kind { Font, Colour, Style };

// One row of kKeys. The name is the text before '=' in the skin file, and both the lookup and the
// rebuilt line in the key test use it unchanged.
struct SkinKey {
    const char* name;
    Kind kind;
};

// The keys in the program's search order.
constexpr SkinKey kKeys[] = {
    { "skin_header_font", Kind::Font },
    { "skin_header_font_color", Kind::Colour },
    { "skin_header_ccard_font", Kind::Font },
    { "skin_header_ccard_font_color", Kind::Colour },
    { "skin_header2_ccard_font", Kind::Font },
    { "skin_header2_ccard_font_color", Kind::Colour },
    { "skin_contactsearch_font", Kind::Font },
    { "skin_contactsearch_font_color", Kind::Colour },
    { "skin_contactsearch_selected_font_color", Kind::Colour },
    { "skin_contactsearch_cell_selected_color", Kind::Colour },
    { "skin_list_primary_font", Kind::Font },
    { "skin_list_primary_font_color", Kind::Colour },
    { "skin_list_secondary_font", Kind::Font },
    { "skin_list_secondary_font_color", Kind::Colour },
    { "skin_list_selected_font_color", Kind::Colour },
    { "skin_list_disabled_font_color", Kind::Colour },
    { "skin_list_item_separator_color", Kind::Colour },
    { "skin_list_item_separator_style", Kind::Style },
    { "skin_list_item_selected_color", Kind::Colour },
    { "skin_list_item_checked_color", Kind::Colour },
    { "skin_list_top_color", Kind::Colour },
    { "skin_list_bot_color", Kind::Colour },
    { "skin_list_top_selectionmode_color", Kind::Colour },
    { "skin_list_bot_selectionmode_color", Kind::Colour },
    { "skin_list_scrollbar_color", Kind::Colour },
    { "skin_menu_primary_font", Kind::Font },
    { "skin_menu_primary_font_color", Kind::Colour },
    { "skin_menu_secondary_font", Kind::Font },
    { "skin_menu_secondary_font_color", Kind::Colour },
    { "skin_menu_selected_font_color", Kind::Colour },
    { "skin_menu_disabled_font_color", Kind::Colour },
    { "skin_menu_item_separator_color", Kind::Colour },
    { "skin_menu_item_separator_style", Kind::Style },
    { "skin_menu_item_selected_color", Kind::Colour },
    { "skin_menu_top_color", Kind::Colour },
    { "skin_menu_bot_color", Kind::Colour },
    { "skin_menu_scrollbar_color", Kind::Colour },
    { "skin_msgbox_caption_font", Kind::Font },
    { "skin_msgbox_caption_font_color", Kind::Colour },
    { "skin_msgbox_text_font", Kind::Font },
    { "skin_msgbox_text_font_color", Kind::Colour },
    { "skin_msgbox_btn_font", Kind::Font },
    { "skin_msgbox_btn_font_color", Kind::Colour },
    { "skin_msgbox_btn_selected_font_color", Kind::Colour },
    { "skin_item_images_back_color", Kind::Colour },
    { "skin_item_images_border_color", Kind::Colour },
    { "skin_item_images_border_style", Kind::Style },
};
// The array takes its length from its initialisers, so a key added or dropped by accident stops
// the build here until the count is changed as well.
static_assert(std::size(kKeys) == 47);

// Families of the fonts-dejavu-core package.
const std::set<std::string> kDejaVuFaces = { "DejaVu Sans",      "DejaVu Sans Condensed", "DejaVu Sans Light",
                                             "DejaVu Sans Mono", "DejaVu Serif",          "DejaVu Serif Condensed" };

// Compared with the size of the whole file, so long comments or blank lines in a skin use up the
// same allowance as its keys.
constexpr std::size_t kFileLimit = 8192; // bytes the program reads of a skin file
// Counts the whole value, commas included: "28,DejaVu Sans,true,false" uses 25 of the 63
// characters.
constexpr std::size_t kFontValueLimit = 63;
// The longest family in kDejaVuFaces, "DejaVu Serif Condensed", has 22 characters, so this limit
// matters once a longer name joins the set.
constexpr std::size_t kFaceLimit = 31;

// Refuses the empty string, signs and spaces. The number checks call it before std::stoi or
// std::stoul, which throw when there are no digits and quietly ignore trailing letters, so "12px"
// would otherwise pass as 12.
bool all_digits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// Keeps empty fields, so n commas give n + 1 fields and an empty string gives one empty field.
// "28,,true,false" becomes "28", "", "true", "false": the count is right and it is the empty face
// that gets it refused.
std::vector<std::string> split_commas(const std::string& s)
{
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (;;) {
        std::size_t end = s.find(',', begin);
        // For the last field the count is npos, which substr takes as everything to the end of the
        // string.
        fields.push_back(s.substr(begin, end == std::string::npos ? end : end - begin));
        if (end == std::string::npos)
            return fields;
        begin = end + 1;
    }
}

// Why the value is not a well-formed value of its kind; empty when it is.
std::string check_value(Kind kind, const std::string& v)
{
    // The checks in each branch run from the general to the particular, and the first that fails
    // supplies the reason shown in the test's message.
    switch (kind) {
    case Kind::Font: {
        if (v.size() > kFontValueLimit)
            return "longer than the 63 characters the program keeps";
        auto f = split_commas(v);
        // The later checks index f[0] to f[3], so the field count has to be settled first.
        if (f.size() != 4)
            return "not size,face,bold,italic";
        // The order matters: all_digits must accept the field before std::stoi sees it. Both ends
        // of the range, 8 and 100, are accepted.
        if (!all_digits(f[0]) || std::stoi(f[0]) < 8 || std::stoi(f[0]) > 100)
            return "size is not a pixel height from 8 to 100";
        // An empty face is caught here too, since the set holds no empty name. The match is exact,
        // including case and spaces.
        if (!kDejaVuFaces.count(f[1]) || f[1].size() > kFaceLimit)
            return "face is not a DejaVu family";
        // Fields 2 and 3 are bold and italic; "True", "1" or a trailing space are refused.
        for (int i : { 2, 3 })
            if (f[i] != "true" && f[i] != "false")
                return "bold / italic is not true or false";
        return {};
    }
    case Kind::Colour:
        // The length check keeps std::stoul within range, as eight digits reach 99999999 at most.
        // 16777215 is 0xFFFFFF and passes; 16777216 has eight digits as well but needs a 25th bit
        // and fails.
        if (!all_digits(v) || v.size() > 8 || std::stoul(v) > 0xFFFFFF)
            return "not a decimal colour of at most 24 bits";
        return {};
    case Kind::Style:
        // Compares the text and not a number, so "05" or "5 " is refused.
        if (v != "0" && v != "1" && v != "5")
            return "not a pen style 0, 1 or 5";
        return {};
    }
    // Each enumerator returns inside the switch, so this is reached only by a value cast from
    // outside the enum.
    return "unknown kind";
}

// Each folder under Skin counts as one skin, so a new folder is tested without a change here.
std::vector<std::string> shipped_skins() { return subfolders(app_path("Skin")); }

// The parameter is a skin's folder name, which is also the base name of its file: a folder X must
// hold X/X.vqs.
class SkinFile : public ::testing::TestWithParam<std::string> {
protected:
    std::string text()
    {
        auto t = read_text(app_path("Skin/" + GetParam() + "/" + GetParam() + ".vqs"));
        // A function that returns a value cannot use ASSERT, so a missing file is recorded here
        // and the empty text then fails the caller's key lookups too.
        EXPECT_TRUE(t) << GetParam() << ".vqs is missing";
        return t.value_or("");
    }
};

TEST_P(SkinFile, EveryKeyOnItsOwnLineWithAParseableValue)
{
    std::string t = text();
    EXPECT_LE(t.size(), kFileLimit) << "keys past byte 8192 are never read";
    std::vector<std::string> lines = lines_of(t);
    for (const SkinKey& key : kKeys) {
        auto found = program_value(t, key.name);
        // Stops the test for this skin, because the lines below dereference the value.
        ASSERT_TRUE(found) << key.name << " missing";
        // Rebuilds the line from the value the lookup gave. Some names begin others, as
        // skin_header_font begins skin_header_font_color, so a lookup that matched in the wrong
        // place yields a text that is no line of the file, and the count is 0. A repeated line
        // gives 2.
        std::string own = std::string(key.name) + "=" + *found;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), own), 1)
            << key.name << ": the program's first match is not the key's one line";
        std::string why = check_value(key.kind, *found);
        EXPECT_TRUE(why.empty()) << key.name << "=" << *found << ": " << why;
    }
}

TEST(SkinValueCheck, RejectsWhatTheProgramWouldMisread)
{
    struct Case {
        Kind kind;
        const char* value;
        bool good;
    } cases[] = {
        { Kind::Font, "28,DejaVu Sans,true,false", true },
        { Kind::Font, "28", false },             // only a size: empty face
        { Kind::Font, "28,,true,false", false }, // runs of commas shift the fields
        { Kind::Font, "28,HelveticaNeue LT 55 Roman,true,false", false },
        { Kind::Font, "28,DejaVu Sans,yes,false", false },
        { Kind::Colour, "16777215", true },
        { Kind::Colour, "16777216", false },
        { Kind::Colour, "4294967295", false },
        { Kind::Colour, "abc", false },
        { Kind::Colour, "", false },
        { Kind::Style, "5", true },
        { Kind::Style, "2", false },
    };
    // A value is good when check_value returns no reason, so the table fixes acceptance and
    // refusal but not the wording.
    for (const Case& c : cases)
        EXPECT_EQ(check_value(c.kind, c.value).empty(), c.good) << c.value;
}

// The lowest byte goes to the first member: 255 gives { 255, 0, 0 } and 16711680 (0xFF0000) gives
// { 0, 0, 255 }. A missing key counts as 0, which is black;
// EveryKeyOnItsOwnLineWithAParseableValue is the test that reports it.
Rgb colour_of(const std::string& text, const char* key)
{
    unsigned long v = std::stoul(program_value(text, key).value_or("0"));
    return { static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16) };
}

// Relative luminance of an sRGB colour. The three weights add up to 1, so black gives 0 and white
// gives 1.
double luminance(const Rgb& c)
{
    auto lin = [](int v) {
        double s = v / 255.0;
        // Undoes the sRGB transfer curve, which is a straight line near black and a power curve
        // above it.
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The lighter colour goes on top, so the order of the arguments does not matter. The ratio runs
// from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
double contrast(const Rgb& a, const Rgb& b)
{
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_P(SkinFile, TextColoursStandOutFromWhatTheyAreDrawnOn)
{
    std::string t = text();
    std::string skin = GetParam();
    // Samples one pixel as the background for a text. A bitmap that cannot be read gives a default
    // Rgb, and the pair is then judged against that.
    auto pixel = [&](const char* bitmap, int x, int y) {
        auto bmp = read_bmp(app_path("Skin/" + skin + "/VQ_" + std::string(bitmap) + ".bmp"));
        return bmp ? bmp->image.at(x, y) : Rgb {};
    };
    // The backgrounds are worked out while the array is built, from a bitmap's pixel or from
    // another colour key of the same skin. One text colour may appear in several rows, once for
    // each surface it is drawn on.
    struct Pair {
        const char* text_key;
        Rgb background;
        const char* where;
    } pairs[] = {
        { "skin_header_font_color", pixel("Header_Background", 0, 30), "header" },
        { "skin_header_ccard_font_color", pixel("Header_CCard_Background", 0, 25), "card header" },
        { "skin_header2_ccard_font_color", pixel("Header_CCard_Background", 0, 75), "card header" },
        { "skin_contactsearch_font_color", pixel("ContactSearch_Background", 40, 23), "alphabet cell" },
        { "skin_contactsearch_selected_font_color", colour_of(t, "skin_contactsearch_cell_selected_color"),
          "chosen letter" },
        { "skin_list_primary_font_color", colour_of(t, "skin_list_top_color"), "list" },
        { "skin_list_primary_font_color", colour_of(t, "skin_list_bot_color"), "list bottom" },
        { "skin_list_secondary_font_color", colour_of(t, "skin_list_top_color"), "list" },
        { "skin_list_primary_font_color", colour_of(t, "skin_list_top_selectionmode_color"), "selection mode" },
        { "skin_list_selected_font_color", pixel("List_ItemSelected", 0, 33), "selected row" },
        { "skin_list_selected_font_color", colour_of(t, "skin_list_item_selected_color"), "selected row" },
        { "skin_menu_primary_font_color", colour_of(t, "skin_menu_top_color"), "menu" },
        { "skin_menu_selected_font_color", pixel("Menu_ItemSelected", 0, 33), "selected menu row" },
        { "skin_msgbox_caption_font_color", pixel("MsgBox_Background", 220, 30), "box caption band" },
        { "skin_msgbox_text_font_color", pixel("MsgBox_Background", 220, 120), "box text" },
        { "skin_msgbox_btn_font_color", pixel("MsgBox_Btn_Up", 85, 35), "button" },
        { "skin_msgbox_btn_font_color", pixel("MsgBox_Btn_Selected", 85, 35), "focused button" },
        { "skin_msgbox_btn_selected_font_color", pixel("MsgBox_Btn_Down", 85, 35), "pressed button" },
    };
    // A ratio of exactly 3.0 passes. EXPECT lets the loop go on, so one run lists each pair of the
    // skin that is too faint.
    for (const Pair& p : pairs)
        EXPECT_GE(contrast(colour_of(t, p.text_key), p.background), 3.0) << p.text_key << " on the " << p.where;
}

// Runs both SkinFile tests once for each folder found; SkinValueCheck takes no parameter and runs
// once.
INSTANTIATE_TEST_SUITE_P(Shipped, SkinFile, ::testing::ValuesIn(shipped_skins()));

} // namespace
