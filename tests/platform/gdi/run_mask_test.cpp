// Text runs drawn again are blended from one mask of the whole run and the layers where glyphs
// ink a pixel twice: every pixel must come out as the first drawing, glyph by glyph, made it, for
// runs, clips and limits of every kind.
#include "support/canvas.h"
#include "gdi/font.h"
#include "gdi/objects.h"
#include "gdi/text.h"

#include <string>

using vq::test::Canvas;

namespace {

struct RunCase {
    const char* name;
    std::u16string text;
    int weight;
    bool italic;
    RECT bound;   // ExtTextOutW's ETO_CLIPPED rectangle; empty: not clipped
    bool masked;  // the second drawing uses a mask
    bool layered; // ... with layers (pixels inked twice); false: not checked
};

const RunCase k_runs[] = {
    { "a name", u"Bartholomew Fitzgerald", FW_BOLD, false, {}, true, false },
    { "a number", u"+44 20 7946 0018", FW_NORMAL, false, {}, true, false },
    { "accents and Cyrillic", u"Dariusz \u0141ukasiewicz \u0418\u0432\u0430\u043D", FW_NORMAL, false, {}, true, false },
    { "oblique, glyphs reaching over their neighbours", u"fffjffj //// WAVAW", FW_NORMAL, true, {}, true, false },
    { "clipped through the middle of glyphs", u"Chloe Dubois", FW_BOLD, false, { 13, 9, 71, 23 }, true, false },
    { "clipped before the last glyph's pen", u"Emma Johansson", FW_NORMAL, false, { 0, 0, 60, 40 }, true, false },
    { "clipped at the left, top and bottom", u"Chloe Dubois", FW_BOLD, false, { 13, 9, 300, 23 }, true, false },
    // right: set to cut the last glyph's ink just after its pen (the mask is used, then clipped)
    { "clipped through the last glyph", u"Farid Haddad", FW_BOLD, false, { 0, 0, -1, 40 }, true, false },
    { "only spaces", u"    ", FW_NORMAL, false, {}, false, false },
    { "one mark twice on one letter", u"e\u0301\u0301", FW_NORMAL, false, {}, true, true },
    { "one mark twice, clipped through it", u"e\u0301\u0301", FW_NORMAL, false, { 0, 0, 12, 40 }, true, true },
};

HFONT make_font(int weight, bool italic)
{
    LOGFONTW lf {};
    lf.lfHeight = 24;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    std::u16string face = u"DejaVu Sans";
    face.copy(lf.lfFaceName, face.size());
    return CreateFontIndirectW(&lf);
}

// The run drawn at (4, 6) in dark blue over a grey background with a coloured band, as a list
// row's text is drawn over its gradient.
void draw(Canvas& canvas, HFONT font, RunCase c)
{
    if (c.bound.right == -1) {
        SIZE before {};
        HGDIOBJ old = SelectObject(canvas.dc(), font);
        GetTextExtentPoint32W(canvas.dc(), c.text.c_str(), static_cast<int>(c.text.size()) - 1, &before);
        SelectObject(canvas.dc(), old);
        c.bound.right = 4 + before.cx + 4;
    }
    RECT band { 0, 12, canvas.width(), 20 };
    HBRUSH brush = CreateSolidBrush(RGB(90, 162, 0));
    FillRect(canvas.dc(), &band, brush);
    DeleteObject(brush);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    SetTextColor(canvas.dc(), RGB(20, 30, 140));
    SetBkMode(canvas.dc(), TRANSPARENT);
    const bool clipped = c.bound.right > c.bound.left;
    ExtTextOutW(canvas.dc(), 4, 6, clipped ? ETO_CLIPPED : 0, clipped ? &c.bound : nullptr, c.text.c_str(),
                static_cast<UINT>(c.text.size()), nullptr);
    SelectObject(canvas.dc(), old);
}

} // namespace

TEST(GdiRunMask, ARunDrawnAgainHasThePixelsOfItsFirstDrawing)
{
    for (const RunCase& c : k_runs) {
        HFONT font = make_font(c.weight, c.italic);
        Canvas first(300, 40, RGB(200, 200, 200)), again(300, 40, RGB(200, 200, 200));
        draw(first, font, c);
        draw(again, font, c);
        std::u32string codes;
        vq::gdi::decode_utf16(c.text.c_str(), static_cast<int>(c.text.size()), codes);
        vq::gdi::Font* f = vq::gdi::lookup<vq::gdi::Font>(font);
        ASSERT_NE(f, nullptr);
        const vq::gdi::RunMask* mask = f->run_mask(*f->layout(codes));
        EXPECT_EQ(mask != nullptr, c.masked) << c.name;
        if (mask && c.layered) {
            EXPECT_FALSE(mask->layers.empty()) << c.name;
        }
        int inked = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x) {
                ASSERT_EQ(again.at(x, y), first.at(x, y)) << c.name << " at " << x << "," << y;
                inked += first.at(x, y) != RGB(200, 200, 200) && first.at(x, y) != RGB(90, 162, 0);
            }
        EXPECT_EQ(inked > 0, c.text.find_first_not_of(u' ') != std::u16string::npos) << c.name;
        DeleteObject(font);
    }
}
