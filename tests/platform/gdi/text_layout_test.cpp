// Lines in every script: the glyphs a line is drawn with, in order and in place, against the text
// shaped and reordered by hand (visual order forced left to right with LRO ... PDF, Arabic in its
// presentation forms), fallback fonts for what the skin's face lacks, emoji in colour.
#include "support/font_canvas.h"
#include "gdi/face.h"
#include "gdi/font.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

constexpr COLORREF k_white = RGB(255, 255, 255);

class ScriptCanvas : public vq::test::FontCanvas {
public:
    ScriptCanvas(int w, int h)
        : FontCanvas(w, h, 26)
    {
        SetBkMode(dc(), TRANSPARENT);
    }
    vq::gdi::Font& font() const { return *vq::gdi::lookup<vq::gdi::Font>(font_handle()); }
    // DrawTextW of one line over the whole canvas, after clearing it.
    void draw(const std::u16string& text, UINT format = DT_SINGLELINE | DT_VCENTER)
    {
        clear(k_white);
        RECT r { 0, 0, width(), height() };
        DrawTextW(dc(), text.c_str(), static_cast<int>(text.size()), &r, format);
    }
    std::vector<COLORREF> pixels() const
    {
        std::vector<COLORREF> all;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                all.push_back(at(x, y));
        return all;
    }
};

std::string file_name(const vq::gdi::Face* face)
{
    return std::filesystem::path(face->file().path).filename().string();
}

// The same glyphs of the same faces at the same places.
void expect_same_glyphs(const vq::gdi::TextLayout& a, const vq::gdi::TextLayout& b, const char* what)
{
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size()) << what;
    for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
        EXPECT_EQ(a.glyphs[i].face, b.glyphs[i].face) << what << " glyph " << i;
        EXPECT_EQ(a.glyphs[i].index, b.glyphs[i].index) << what << " glyph " << i;
        EXPECT_EQ(a.glyphs[i].x, b.glyphs[i].x) << what << " glyph " << i;
        EXPECT_EQ(a.glyphs[i].y, b.glyphs[i].y) << what << " glyph " << i;
    }
    EXPECT_EQ(a.width, b.width) << what;
}

} // namespace

// Each right-to-left line is drawn as its visual order forced left to right would be: the same
// glyphs at the same places, and the same pixels.
TEST(GdiTextLayout, RightToLeftLinesDrawInVisualOrder)
{
    struct Case {
        const char* name;
        std::u32string logical;
        std::u32string visual; // forced left to right
        bool right_to_left;
    } cases[] = {
        { "Hebrew", U"שלום", U"\u202Dםולש\u202C", true },
        { "Hebrew with digits and Latin", U"שרה 42 ABC", U"\u202DABC 42 הרש\u202C", true },
        { "Latin around Hebrew", U"Call שרה now", U"\u202DCall הרש now\u202C", false },
        // Arabic joined: teh, yeh and beh take their final, medial and initial forms (an isolated
        // letter is its own form).
        { "Arabic", U"بيت", U"\u202D\uFE96\uFEF4\uFE91\u202C", true },
        { "Arabic name, file-as order", U"الخطيب, أحمد",
          U"\u202D\uFEAA\uFEE4\uFEA3\u0623 ,\uFE90\uFEF4\uFEC4\uFEA8\uFEDF\u0627\u202C", true },
        { "an explicit override", U"\u202Eabc\u202C", U"\u202Dcba\u202C", false },
        { "a right-to-left embedding", U"x \u202B1 2\u202C", U"\u202Dx 2 1\u202C", false },
        { "a right-to-left isolate", U"Call \u2067שרה 42\u2069 now", U"\u202DCall 42 הרש now\u202C", false },
        { "an isolate passed over for the direction", U"\u2066abc\u2069 שלום", U"\u202Dםולש abc\u202C", true },
    };
    ScriptCanvas canvas(300, 40);
    for (const Case& c : cases) {
        auto logical = canvas.font().layout(c.logical), visual = canvas.font().layout(c.visual);
        EXPECT_EQ(logical->right_to_left, c.right_to_left) << c.name;
        EXPECT_EQ(logical->missing, 0) << c.name;
        expect_same_glyphs(*logical, *visual, c.name);
    }
    // A row of "שלום" against its visual order, drawn: both go to the right of their rectangle.
    canvas.draw(u"שלום");
    const std::vector<COLORREF> logical = canvas.pixels();
    const RECT ink = canvas.ink(k_white);
    canvas.draw(u"\u202Dםולש\u202C");
    EXPECT_EQ(canvas.pixels(), logical);
    EXPECT_GT(ink.left, 300 - canvas.font().layout(U"שלום")->width - 3);
    EXPECT_GE(ink.right, 300 - 3);
    // DT_VQ_FIXEDSIDE keeps it at the left.
    canvas.draw(u"שלום", DT_SINGLELINE | DT_VCENTER | DT_VQ_FIXEDSIDE);
    EXPECT_LT(canvas.ink(k_white).left, 5);
}

// The skin's face draws Latin, Greek and Cyrillic as it always did: its own advances one after the
// other, no kerning ("AV", "To") and no ligature ("fi").
TEST(GdiTextLayout, TheChosenFaceKeepsItsOwnAdvancesForLatin)
{
    ScriptCanvas canvas(10, 10);
    vq::gdi::Font& font = canvas.font();
    for (std::u32string text : { U"AVATAR Tomás fi ffl", U"Γιώργος Παπαδόπουλος", U"Кузнецова, Ольга" }) {
        auto layout = font.layout(text);
        ASSERT_EQ(layout->glyphs.size(), text.size());
        int pen = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(layout->glyphs[i].face, &font.face());
            EXPECT_EQ(layout->glyphs[i].x, pen);
            pen += font.glyph(text[i]).advance;
        }
        EXPECT_EQ(layout->width, pen);
    }
}

// Where the skin's face has no glyph, an installed font that has it draws the cluster: no script
// of the table draws a box; a character no font has does.
TEST(GdiTextLayout, FallbackFontsDrawWhatTheSkinFaceLacks)
{
    struct Case {
        const char* name;
        std::u32string text;
        const char* face; // the file drawing the script's first character
    } cases[] = {
        { "Chinese", U"王, 伟", "NotoSansCJK-Regular.ttc" },
        { "Japanese", U"東京タクシー", "NotoSansCJK-Regular.ttc" },
        { "Korean", U"김, 민준", "NotoSansCJK-Regular.ttc" },
        { "Devanagari", U"शर्मा, प्रिया", "Lohit-Devanagari.ttf" },
        { "Bengali", U"বন্দ্যোপাধ্যায়", "Lohit-Bengali.ttf" },
        { "Tamil", U"தமிழ்", "Lohit-Tamil.ttf" },
        { "Thai", U"สมชาย ใจดี", "Loma.ttf" },
        { "Greek", U"Ελένη", "DejaVuSans.ttf" },
        { "Hebrew", U"כהן", "DejaVuSans.ttf" },
        { "Latin with combining marks", U"Nguye\u0302\u0303n", "DejaVuSans.ttf" },
        { "emoji with a skin tone", U"\U0001F44D\U0001F3FD", "NotoColorEmoji.ttf" },
    };
    ScriptCanvas canvas(10, 10);
    for (const Case& c : cases) {
        auto layout = canvas.font().layout(c.text);
        EXPECT_EQ(layout->missing, 0) << c.name;
        ASSERT_FALSE(layout->glyphs.empty()) << c.name;
        const auto first = std::find_if(layout->glyphs.begin(), layout->glyphs.end(),
                                        [](const vq::gdi::PlacedGlyph& g) { return g.cluster == 0; });
        ASSERT_NE(first, layout->glyphs.end()) << c.name;
        EXPECT_EQ(file_name(first->face), c.face) << c.name;
    }
    EXPECT_EQ(canvas.font().layout(U"a\U0010FFFDb")->missing, 1);
}

// Han characters take the forms of the text's language: the Japanese face beside kana, the
// Korean one beside hangul.
TEST(GdiTextLayout, HanFollowsTheLanguageOfItsText)
{
    ScriptCanvas canvas(10, 10);
    auto face_of_han = [&](const std::u32string& text) {
        auto layout = canvas.font().layout(text);
        return layout->glyphs.front().face;
    };
    vq::gdi::Face* japanese = face_of_han(U"直の");
    vq::gdi::Face* korean = face_of_han(U"直 한");
    EXPECT_NE(japanese, korean);
    EXPECT_EQ(japanese->file().path, korean->file().path); // two faces of one collection
    EXPECT_NE(japanese->file().index, korean->file().index);
}

// Shaping: Indic conjuncts and vowel signs, combining marks, emoji sequences as one glyph.
TEST(GdiTextLayout, ClustersShapeAsTheirFontSays)
{
    ScriptCanvas canvas(10, 10);
    vq::gdi::Font& font = canvas.font();
    // क्ष is one conjunct; the vowel sign of कि stands before its consonant.
    EXPECT_LT(font.layout(U"क्ष")->glyphs.size(), 3u);
    auto ki = font.layout(U"कि");
    ASSERT_EQ(ki->glyphs.size(), 2u);
    EXPECT_NE(ki->glyphs[0].index, ki->glyphs[0].face->index_of(U'\u0915'));
    EXPECT_EQ(ki->glyphs[1].index, ki->glyphs[1].face->index_of(U'\u0915'));
    // A letter and its combining mark draw as the precomposed letter.
    expect_same_glyphs(*font.layout(U"e\u0301"), *font.layout(U"é"), "e + acute");
    struct Emoji {
        const char* name;
        std::u32string text;
    } sequences[] = {
        { "skin tone", U"\U0001F44D\U0001F3FD" },
        { "family joined by ZWJ", U"\U0001F468\u200D\U0001F469\u200D\U0001F467" },
        { "flag", U"\U0001F1EB\U0001F1F7" },
        { "keycap", U"1\uFE0F\u20E3" },
        { "heart asked for as emoji", U"\u2764\uFE0F" },
    };
    for (const Emoji& e : sequences) {
        auto layout = font.layout(e.text);
        ASSERT_EQ(layout->glyphs.size(), 1u) << e.name;
        EXPECT_TRUE(layout->glyphs[0].face->colour()) << e.name;
        EXPECT_EQ(std::count(layout->starts.begin(), layout->starts.end(), 1), 1) << e.name; // cut only before it
    }
    // Text presentation asked for: the skin's own monochrome heart.
    EXPECT_EQ(font.layout(U"\u2764\uFE0E")->glyphs[0].face, &font.face());
}

// Colour glyphs are drawn in their own colours, not the text colour; a line of emoji drawn
// again (from its mask) has the pixels of its first drawing.
TEST(GdiTextLayout, EmojiAreDrawnInColour)
{
    ScriptCanvas canvas(200, 40);
    canvas.draw(u"Ok \U0001F44D\U0001F3FD \U0001F1EB\U0001F1F7");
    const std::vector<COLORREF> first = canvas.pixels();
    int coloured = 0;
    for (COLORREF c : first)
        coloured += GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c);
    EXPECT_GT(coloured, 200);
    canvas.draw(u"Ok \U0001F44D\U0001F3FD \U0001F1EB\U0001F1F7");
    EXPECT_EQ(canvas.pixels(), first);
    ASSERT_NE(canvas.font().run_mask(*canvas.font().layout(U"Ok \U0001F44D\U0001F3FD \U0001F1EB\U0001F1F7")), nullptr);
}

// A cut line keeps its start and ends in the dots: a right-to-left one is drawn at the right with
// the dots at its left, as its start and the dots would be drawn alone.
TEST(GdiTextLayout, ACutRightToLeftLineEndsInDotsAtItsLeft)
{
    const std::u16string text = u"אלכסנדר בן-דוד מירושלים";
    ScriptCanvas canvas(120, 40);
    canvas.draw(text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    const std::vector<COLORREF> cut = canvas.pixels();
    const RECT ink = canvas.ink(k_white);
    EXPECT_GE(ink.right, 120 - 3);
    int found = -1;
    for (std::size_t keep = text.size(); keep-- > 1 && found < 0;) {
        canvas.draw(text.substr(0, keep) + u"...");
        if (canvas.pixels() == cut)
            found = static_cast<int>(keep);
    }
    ASSERT_GT(found, 3);
}
