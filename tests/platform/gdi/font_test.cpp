// Fonts: the face fontconfig picks for a description, the cell height, the glyph cache.
#include "support/canvas.h"
#include "gdi/font.h"

#include <filesystem>
#include <string>

namespace {

// A positive height asks for a cell of that height, a negative one for characters of that height.
LOGFONTW describe(int height, const char16_t* face, int weight = FW_MEDIUM, bool italic = false)
{
    LOGFONTW lf {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = EASTEUROPE_CHARSET;
    // The structure starts zeroed, so a name shorter than LF_FACESIZE ends in a terminator without
    // one being copied.
    for (int i = 0; face[i] && i < LF_FACESIZE; ++i)
        lf.lfFaceName[i] = face[i];
    return lf;
}

// Only the file name is returned, since the folder fonts are installed in differs between systems.
// A handle that is not a font gives an empty string.
std::string file_of(HFONT font)
{
    auto* f = vq::gdi::lookup<vq::gdi::Font>(font);
    return f ? std::filesystem::path(f->file).filename().string() : std::string();
}

} // namespace

TEST(GdiFont, FaceWeightAndSlantPickTheFile)
{
    // The expected names need the DejaVu fonts installed and chosen by fontconfig as the default
    // sans face. Medium weight takes the regular file while semibold already takes the bold one,
    // and the case of the face name does not matter.
    struct Case {
        const char16_t* face;
        int weight;
        bool italic;
        const char* file;
    } cases[] = {
        { u"DejaVu Sans", FW_MEDIUM, false, "DejaVuSans.ttf" },
        { u"DejaVu Sans", FW_SEMIBOLD, false, "DejaVuSans-Bold.ttf" },
        { u"DejaVu Sans", FW_MEDIUM, true, "DejaVuSans-Oblique.ttf" },
        { u"DejaVu Serif", FW_BOLD, false, "DejaVuSerif-Bold.ttf" },
        { u"dejavu sans mono", FW_MEDIUM, false, "DejaVuSansMono.ttf" },
        // Unknown and empty faces fall back to the system sans face, silently.
        { u"HelveticaNeue LT 55 Roman", FW_MEDIUM, false, "DejaVuSans.ttf" },
        { u"Tahoma", FW_SEMIBOLD, false, "DejaVuSans-Bold.ttf" },
        { u"", FW_MEDIUM, false, "DejaVuSans.ttf" },
    };
    for (const Case& c : cases) {
        LOGFONTW lf = describe(28, c.face, c.weight, c.italic);
        HFONT font = CreateFontIndirectW(&lf);
        ASSERT_NE(font, nullptr);
        // Copying the name unit by unit into a narrow string works because these names are plain
        // ASCII; it only serves the failure message.
        EXPECT_EQ(file_of(font), c.file) << std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face));
        DeleteObject(font);
    }
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

TEST(GdiFont, FaceNameIsCutToThirtyOneCharacters)
{
    LOGFONTW lf = describe(20, u"");
    for (int i = 0; i < LF_FACESIZE; ++i)
        lf.lfFaceName[i] = u'x'; // no terminator at all
    HFONT font = CreateFontIndirectW(&lf);
    ASSERT_NE(font, nullptr);
    LOGFONTW back {};
    ASSERT_EQ(GetObjectW(font, sizeof back, &back), static_cast<int>(sizeof back));
    // Of the 32 units filled above, 31 survive, and the last place holds the terminator that makes
    // this read of the name end.
    EXPECT_EQ(std::u16string(back.lfFaceName), std::u16string(31, u'x'));
    EXPECT_EQ(back.lfCharSet, EASTEUROPE_CHARSET);
    EXPECT_EQ(file_of(font), "DejaVuSans.ttf");
    DeleteObject(font);
}

// Checks that the metrics, the measured extent and the drawn pixels agree on one cell height.
TEST(GdiFont, PositiveHeightIsTheCellHeightAndInkStaysInTheCell)
{
    for (int height : { 12, 26, 28, 42 }) {
        LOGFONTW lf = describe(height, u"DejaVu Sans");
        HFONT font = CreateFontIndirectW(&lf);
        vq::test::Canvas canvas(200, 80);
        HGDIOBJ old = SelectObject(canvas.dc(), font);
        TEXTMETRICW tm {};
        ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
        EXPECT_EQ(tm.tmHeight, height);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, height);
        SIZE extent {};
        // The string is chosen for its reach: an accent on a capital goes highest, while g, j and
        // p go below the baseline.
        ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"\u00C9gjp|", 5, &extent));
        EXPECT_EQ(extent.cy, height);
        SetBkMode(canvas.dc(), TRANSPARENT);
        // The y given is the top of the cell, so the text fills rows from 20 on. At height 28 the
        // ink may start no higher than 19 and end no lower than 49.
        ExtTextOutW(canvas.dc(), 10, 20, 0, nullptr, u"\u00C9gjp|", 5, nullptr);
        RECT ink = canvas.ink(RGB(255, 255, 255));
        // Hinting may move an accent or a descender by one pixel past the cell, never more.
        EXPECT_GE(ink.top, 20 - 1) << height;
        EXPECT_LE(ink.bottom, 20 + height + 1) << height;
        // Guards against text that is missing or far too small, which would pass both limits
        // above.
        EXPECT_GT(ink.bottom - ink.top, height / 2) << height;
        SelectObject(canvas.dc(), old);
        DeleteObject(font);
    }
}

TEST(GdiFont, NegativeHeightIsTheCharacterHeight)
{
    LOGFONTW pos = describe(28, u"DejaVu Sans"), neg = describe(-28, u"DejaVu Sans");
    HFONT a = CreateFontIndirectW(&pos), b = CreateFontIndirectW(&neg);
    auto* fa = vq::gdi::lookup<vq::gdi::Font>(a);
    auto* fb = vq::gdi::lookup<vq::gdi::Font>(b);
    EXPECT_EQ(fa->height, 28);
    EXPECT_GT(fb->height, 28); // the em is 28, the cell larger
    DeleteObject(a);
    DeleteObject(b);
}

TEST(GdiFont, DrawingTheSameTextAgainRasterisesNothing)
{
    LOGFONTW lf = describe(26, u"DejaVu Sans");
    HFONT font = CreateFontIndirectW(&lf);
    vq::test::Canvas canvas(300, 40);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    auto* f = vq::gdi::lookup<vq::gdi::Font>(font);
    const char16_t* rows[] = { u"Anna Smith", u"+44 20 7946 0018", u"Zo\u00EB \u0141ukasz" };
    RECT r { 0, 0, 300, 40 };
    for (const char16_t* text : rows)
        DrawTextW(canvas.dc(), text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    // The count is taken after each row was drawn once, and the check that it exceeds 10 shows
    // that the counter really moves. Without that, a counter stuck at zero would pass the
    // comparison at the end.
    const int after_first = f->rasterised();
    EXPECT_GT(after_first, 10);
    for (int frame = 0; frame < 3; ++frame)
        for (const char16_t* text : rows)
            DrawTextW(canvas.dc(), text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    EXPECT_EQ(f->rasterised(), after_first);
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

TEST(GdiFont, AbsurdSizesAreCutAndTheGlyphCacheIsBounded)
{
    LOGFONTW lf = describe(100000, u"DejaVu Sans");
    HFONT font = CreateFontIndirectW(&lf);
    ASSERT_NE(font, nullptr);
    auto* f = vq::gdi::lookup<vq::gdi::Font>(font);
    // The requested 100000 is cut to 1024 instead of being refused, so the handle is still valid.
    EXPECT_EQ(f->height, 1024);
    // Big glyphs of many letters: once their pixels pass the caches' budget they start afresh, so
    // the first letter is rendered again instead of the caches growing without end.
    f->glyph(0x0410); // Cyrillic A
    // Taken after the first letter is cached, so the later count covers only what follows.
    const int once = f->rasterised();
    constexpr int k_letters = 160; // some 80 MB of glyphs at this size
    for (char32_t c = 0x0411; c < 0x0411 + k_letters; ++c)
        f->glyph(c);
    f->glyph(0x0410);
    // The 160 other letters account for k_letters, and the extra one is the first letter rendered
    // a second time. Had it stayed in the cache, the count would be one lower.
    EXPECT_EQ(f->rasterised(), once + k_letters + 1);
    DeleteObject(font);
}
