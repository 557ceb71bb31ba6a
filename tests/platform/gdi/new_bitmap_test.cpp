// A new compatible bitmap is black, whatever call touches it first: the calls that paint all of
// it leave the clearing out, every other one must still see black where it does not paint. Its
// rows stay one colour each, unwritten, until a call reaches them: whatever calls follow, it ends
// up with the pixels of a bitmap whose rows were all written first.
#include "support/canvas.h"

#include <platform/gdi.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace {

constexpr int k_w = 9, k_h = 5;
constexpr COLORREF k_black = RGB(0, 0, 0);
constexpr COLORREF k_brush = RGB(200, 100, 50);

// One row of the table: `draw` makes the call under test on a fresh bitmap, with a brush of
// `k_brush`, and `expected` gives the colour each pixel must have afterwards.
struct FirstCall {
    const char* name;
    std::function<void(HDC dc, HBRUSH brush)> draw;
    std::function<COLORREF(int x, int y)> expected;
};

void fill(HDC dc, HBRUSH brush, RECT r) { FillRect(dc, &r, brush); }

// Both corners have the same colour, so the gradient is flat and one colour can be expected
// throughout. Channels are 16 bits wide with the visible value in the high byte: 0x4000 comes out
// as 0x40.
void gradient(HDC dc, LONG x0, LONG y0, LONG x1, LONG y1)
{
    TRIVERTEX v[2] = { { x0, y0, 0x4000, 0x8000, 0xC000, 0 }, { x1, y1, 0x4000, 0x8000, 0xC000, 0 } };
    GRADIENT_RECT mesh { 0, 1 };
    GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

// The right and bottom edges are outside, as in FillRect: for { 1, 1, 9, 5 } the pixel (8, 4) is
// inside and (0, 4) is black.
COLORREF inside(int x, int y, RECT r, COLORREF in)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? in : k_black;
}

// The calls come in kinds: those that cover the whole bitmap, those that leave part of it, and
// those that cover it but paint nothing or read what was there. The last two kinds go wrong if the
// clearing is left out on the strength of the call alone.
const FirstCall k_first_calls[] = {
    { "nothing (read only)", [](HDC, HBRUSH) {}, [](int, int) { return k_black; } },
    { "FillRect of all",
      [](HDC dc, HBRUSH b) {
          fill(dc, b, { 0, 0, k_w, k_h });
      },
      [](int, int) { return k_brush; } },
    { "FillRect past every edge",
      [](HDC dc, HBRUSH b) {
          // Goes over each edge by three pixels, so it covers the whole bitmap only after
          // clipping.
          fill(dc, b, { -3, -3, k_w + 3, k_h + 3 });
      },
      [](int, int) { return k_brush; } },
    { "FillRect of a part",
      [](HDC dc, HBRUSH b) {
          fill(dc, b, { 1, 1, k_w, k_h });
      },
      [](int x, int y) {
          return inside(x, y, { 1, 1, k_w, k_h }, k_brush);
      } },
    { "FillRect with the hollow brush",
      [](HDC dc, HBRUSH) {
          // The rectangle covers everything, yet a hollow brush paints nothing, so the black still
          // has to come from the clearing.
          fill(dc, HBRUSH(GetStockObject(NULL_BRUSH)), { 0, 0, k_w, k_h });
      },
      [](int, int) { return k_black; } },
    { "PatBlt PATCOPY of all",
      [](HDC dc, HBRUSH b) {
          SelectObject(dc, b);
          PatBlt(dc, 0, 0, k_w, k_h, PATCOPY);
      },
      [](int, int) { return k_brush; } },
    { "PatBlt PATINVERT of all reads the black",
      [](HDC dc, HBRUSH b) {
          // PATINVERT XORs the brush with what is there. Over black that gives the brush colour
          // itself; any leftover bits would change it.
          SelectObject(dc, b);
          PatBlt(dc, 0, 0, k_w, k_h, PATINVERT);
      },
      [](int, int) { return k_brush; } },
    { "PatBlt DSTINVERT of all reads the black", [](HDC dc, HBRUSH) { PatBlt(dc, 0, 0, k_w, k_h, DSTINVERT); },
      [](int, int) { return RGB(255, 255, 255); } },
    { "BitBlt WHITENESS of a part", [](HDC dc, HBRUSH) { BitBlt(dc, 0, 0, 4, k_h, nullptr, 0, 0, WHITENESS); },
      [](int x, int y) {
          return inside(x, y, { 0, 0, 4, k_h }, RGB(255, 255, 255));
      } },
    { "GradientFill of all", [](HDC dc, HBRUSH) { gradient(dc, 0, 0, k_w, k_h); },
      [](int, int) { return RGB(0x40, 0x80, 0xC0); } },
    { "GradientFill of a part", [](HDC dc, HBRUSH) { gradient(dc, 0, 2, k_w, k_h); },
      [](int x, int y) {
          return inside(x, y, { 0, 2, k_w, k_h }, RGB(0x40, 0x80, 0xC0));
      } },
    { "GradientFill of two rectangles",
      [](HDC dc, HBRUSH) {
          TRIVERTEX v[2] = { { 0, 0, 0x4000, 0x8000, 0xC000, 0 }, { k_w, k_h, 0x4000, 0x8000, 0xC000, 0 } };
          // Both mesh entries name the same two corners, so the whole bitmap is painted twice in
          // the same flat colour.
          GRADIENT_RECT mesh[2] = { { 0, 1 }, { 0, 1 } };
          GradientFill(dc, v, 2, mesh, 2, GRADIENT_FILL_RECT_H);
      },
      [](int, int) { return RGB(0x40, 0x80, 0xC0); } },
    { "SetPixel", [](HDC dc, HBRUSH) { SetPixel(dc, 3, 2, k_brush); },
      [](int x, int y) { return x == 3 && y == 2 ? k_brush : k_black; } },
};

} // namespace

TEST(GdiNewBitmap, IsBlackWhereverItsFirstCallDoesNotPaint)
{
    HBRUSH brush = CreateSolidBrush(k_brush);
    for (const FirstCall& c : k_first_calls) {
        // Each case gets its own DC and bitmap, since a bitmap is new only to its first call. In
        // the read-only case that first call is the GetPixel below.
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, k_w, k_h);
        HGDIOBJ old = SelectObject(dc, bitmap);
        c.draw(dc, brush);
        for (int y = 0; y < k_h; ++y)
            for (int x = 0; x < k_w; ++x)
                ASSERT_EQ(GetPixel(dc, x, y), c.expected(x, y)) << c.name << " at " << x << "," << y;
        // The bitmap is taken out of the DC before it is deleted, as GDI does not delete a
        // selected bitmap.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Some cases leave the brush selected, so it is deleted only after the DCs are gone.
    DeleteObject(brush);
}

TEST(GdiNewBitmap, IsBlackAsASourceAndAsABrush)
{
    HDC dc = CreateCompatibleDC(nullptr), target = CreateCompatibleDC(nullptr);
    HBITMAP target_bitmap = CreateCompatibleBitmap(target, k_w, k_h);
    SelectObject(target, target_bitmap);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT all { 0, 0, k_w, k_h };
    // The target starts white, so black in it can come only from the two untouched bitmaps.
    FillRect(target, &all, white);

    HBITMAP untouched = CreateCompatibleBitmap(dc, 3, 3);
    HGDIOBJ old = SelectObject(dc, untouched);
    ASSERT_TRUE(BitBlt(target, 0, 0, 3, 3, dc, 0, 0, SRCCOPY));
    SelectObject(dc, old);
    HBITMAP for_brush = CreateCompatibleBitmap(dc, 2, 2);
    // The pattern comes from a bitmap that no call has drawn on or even selected.
    HBRUSH pattern = CreatePatternBrush(for_brush);
    RECT right { 5, 0, k_w, k_h };
    FillRect(target, &right, pattern);
    // The copy blackens columns 0 to 2 of rows 0 to 2, the pattern columns 5 to 8 of all rows. So
    // (2, 3) and (4, 0) stay white while (5, 4) is black.
    for (int y = 0; y < k_h; ++y)
        for (int x = 0; x < k_w; ++x)
            ASSERT_EQ(GetPixel(target, x, y), (x < 3 && y < 3) || x >= 5 ? k_black : RGB(255, 255, 255))
                << x << "," << y;
    for (HGDIOBJ o :
         { HGDIOBJ(untouched), HGDIOBJ(for_brush), HGDIOBJ(pattern), HGDIOBJ(white), HGDIOBJ(target_bitmap) })
        DeleteObject(o);
    DeleteDC(dc);
    DeleteDC(target);
}

namespace {

constexpr int k_scene_w = 40, k_scene_h = 24;

// A black canvas of the scene's size: filled whole, every row pending; `written` then copies it
// onto itself, which writes out every row.
struct SceneCanvas : vq::test::Canvas {
    explicit SceneCanvas(bool written)
        : Canvas(k_scene_w, k_scene_h, RGB(0, 0, 0))
    {
        if (written)
            BitBlt(dc(), 0, 0, k_scene_w, k_scene_h, dc(), 0, 0, SRCCOPY);
    }
};

// One call of a scene on `dc`; `other` is a DC of the same kind to copy from and to. Each
// argument comes from `r`, so both DCs of a comparison get the same call.
using Step = std::function<void(HDC dc, HDC other, std::mt19937& r)>;

// Both ends are included. Each call advances `r`, so adding or removing one changes all the
// arguments after it.
int any(std::mt19937& r, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); }

// `whole` speaks of columns only: the rectangle then spans the full width, while its rows remain
// random. They may reach over the top or bottom edge, or be none at all when `top` equals
// `bottom`.
RECT any_rows(std::mt19937& r, bool whole)
{
    const int top = any(r, -3, k_scene_h), bottom = any(r, top, k_scene_h + 3);
    // The braces fix the order of the draws from left to right. A partial rectangle starts at
    // column 1 or later, so column 0 is left alone, and its sides may even be reversed, such as
    // left 30 with right 25.
    return whole ? RECT { any(r, -5, 0), top, any(r, k_scene_w, k_scene_w + 5), bottom }
                 : RECT { any(r, 1, k_scene_w - 2), top, any(r, k_scene_w / 2, k_scene_w + 3), bottom };
}

// One channel at each corner is random, so unlike the flat gradient above the colour changes along
// the way, by row or by column according to `mode`.
void any_gradient(HDC dc, std::mt19937& r, ULONG mode, bool whole)
{
    const RECT a = any_rows(r, whole);
    TRIVERTEX v[2] = { { a.left, a.top, static_cast<COLOR16>(any(r, 0, 0xFF00)), 0x8000, 0x2000, 0 },
                       { a.right, a.bottom, 0x1000, static_cast<COLOR16>(any(r, 0, 0xFF00)), 0xF000, 0 } };
    GRADIENT_RECT mesh { 0, 1 };
    GradientFill(dc, v, 2, &mesh, 1, mode);
}

COLORREF any_colour(std::mt19937& r) { return RGB(any(r, 0, 255), any(r, 0, 255), any(r, 0, 255)); }

// Steps must take whatever varies from `r` alone, or the two sides would differ for no fault of
// the drawing. The order in which a call's arguments are drawn is the compiler's choice, but both
// sides run the same lambda and so agree. A scene number may therefore mean other arguments under
// another compiler.
const Step k_steps[] = {
    [](HDC dc, HDC, std::mt19937& r) { any_gradient(dc, r, GRADIENT_FILL_RECT_V, true); },
    [](HDC dc, HDC, std::mt19937& r) { any_gradient(dc, r, GRADIENT_FILL_RECT_V, false); },
    [](HDC dc, HDC, std::mt19937& r) { any_gradient(dc, r, GRADIENT_FILL_RECT_H, true); },
    [](HDC dc, HDC, std::mt19937& r) {
        const RECT a = any_rows(r, any(r, 0, 1) == 1);
        HBRUSH b = CreateSolidBrush(any_colour(r));
        FillRect(dc, &a, b);
        DeleteObject(b);
    },
    [](HDC dc, HDC, std::mt19937& r) { // ETO_OPAQUE without text: a fill in the background colour
        const RECT a = any_rows(r, any(r, 0, 1) == 1);
        // Colours and modes set on the DC stay for the later steps of the scene, alike on both
        // sides.
        SetBkColor(dc, any_colour(r));
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &a, nullptr, 0, nullptr);
    },
    [](HDC dc, HDC, std::mt19937& r) { // reads what it paints over
        const RECT a = any_rows(r, true);
        HBRUSH b = CreateSolidBrush(any_colour(r));
        HGDIOBJ old = SelectObject(dc, b);
        PatBlt(dc, a.left, a.top, a.right - a.left, a.bottom - a.top, any(r, 0, 1) ? PATINVERT : DSTINVERT);
        // The inner SelectObject puts the old brush back and returns the new one, which can then
        // be deleted.
        DeleteObject(SelectObject(dc, old));
    },
    [](HDC dc, HDC, std::mt19937& r) {
        const RECT a = any_rows(r, true);
        PatBlt(dc, a.left, a.top, a.right - a.left, a.bottom - a.top, any(r, 0, 1) ? WHITENESS : BLACKNESS);
    },
    [](HDC dc, HDC, std::mt19937& r) {
        const int x = any(r, -4, k_scene_w), y = any(r, -4, k_scene_h);
        RoundRect(dc, x, y, x + any(r, 2, 30), y + any(r, 2, 12), 6, 6);
    },
    [](HDC dc, HDC, std::mt19937& r) {
        MoveToEx(dc, any(r, -5, k_scene_w + 5), any(r, -5, k_scene_h + 5), nullptr);
        LineTo(dc, any(r, -5, k_scene_w + 5), any(r, -5, k_scene_h + 5));
    },
    [](HDC dc, HDC, std::mt19937& r) {
        SetTextColor(dc, any_colour(r));
        SetBkMode(dc, any(r, 0, 1) ? TRANSPARENT : OPAQUE);
        RECT a { any(r, -10, 20), any(r, -10, k_scene_h), k_scene_w, k_scene_h + 10 };
        DrawTextW(dc, u"Ag\u0141y", -1, &a, DT_SINGLELINE | (any(r, 0, 1) ? DT_NOCLIP : 0));
    },
    [](HDC dc, HDC, std::mt19937& r) {
        SetTextColor(dc, any_colour(r));
        const std::u16string text = u"Wq";
        ExtTextOutW(dc, any(r, -5, 30), any(r, -15, k_scene_h), 0, nullptr, text.c_str(), 2, nullptr);
    },
    [](HDC dc, HDC, std::mt19937& r) {
        SetPixel(dc, any(r, 0, k_scene_w - 1), any(r, 0, k_scene_h - 1), any_colour(r));
    },
    [](HDC dc, HDC, std::mt19937& r) { // onto itself, overlapping
        // Source and destination offsets differ by up to ten pixels each way, so rows may be read
        // after the same copy has reached them unless the overlap is handled.
        BitBlt(dc, any(r, -5, 5), any(r, -5, 5), k_scene_w, k_scene_h, dc, any(r, -5, 5), any(r, -5, 5), SRCCOPY);
    },
    [](HDC dc, HDC other, std::mt19937& r) { // to another bitmap and back, plain and scaled
        BitBlt(other, any(r, -3, 3), any(r, -3, 3), k_scene_w, k_scene_h, dc, any(r, -3, 3), any(r, -3, 3), SRCCOPY);
        // Stretches a random part of `other`, at least 5 x 5 pixels, over the full width of `dc`,
        // so the sizes mostly differ and the copy scales.
        StretchBlt(dc, 0, any(r, 0, 5), k_scene_w, any(r, 5, 30), other, 0, 0, any(r, 5, k_scene_w),
                   any(r, 5, k_scene_h), SRCCOPY);
    },
    [](HDC dc, HDC other, std::mt19937& r) {
        // The last field is 0, so the source's own alpha is ignored and one random opacity holds
        // for all its pixels.
        const BLENDFUNCTION blend { AC_SRC_OVER, 0, static_cast<BYTE>(any(r, 0, 255)), 0 };
        AlphaBlend(other, 0, 0, k_scene_w, k_scene_h, dc, 0, any(r, -3, 3), k_scene_w, k_scene_h, blend);
        BitBlt(dc, 0, 0, k_scene_w, k_scene_h, other, 0, 0, any(r, 0, 1) ? SRCCOPY : SRCINVERT);
    },
};

// Writes one line of text per row, so a failed comparison shows which rows differ.
std::string pixels_of(const vq::test::Canvas& c)
{
    std::string out;
    for (int y = 0; y < k_scene_h; ++y)
        for (int x = 0; x < k_scene_w; ++x)
            out += std::to_string(c.at(x, y)) + (x + 1 < k_scene_w ? " " : "\n");
    return out;
}

} // namespace

TEST(GdiNewBitmap, RowsLeftUnwrittenEndAsIfWrittenFirst)
{
    LOGFONTW lf {};
    lf.lfHeight = 14;
    const std::u16string face = u"DejaVu Sans";
    // `copy` writes no terminator; the zeroed structure supplies it.
    face.copy(lf.lfFaceName, face.size());
    HFONT font = CreateFontIndirectW(&lf);
    // The count limits the choice of steps below, so adding a step to the table changes what the
    // existing scene numbers draw.
    constexpr int k_steps_count = static_cast<int>(std::size(k_steps));
    for (unsigned scene = 0; scene < 400; ++scene) {
        // Seeded with the scene number alone, so a failing scene can be repeated without running
        // those before it.
        std::mt19937 pick(scene);
        std::vector<int> steps(static_cast<std::size_t>(any(pick, 1, 6)));
        for (int& s : steps)
            s = any(pick, 0, k_steps_count - 1);
        SceneCanvas lazy(false), lazy_other(false), written(true), written_other(true);
        for (const SceneCanvas* c : { &lazy, &lazy_other, &written, &written_other })
            SelectObject(c->dc(), font);
        // Both sides draw the same calls with the same arguments.
        std::mt19937 lazy_args(scene), written_args(scene);
        for (int s : steps) {
            // Each side has its own generator with the same seed; a shared one would hand the
            // second side different arguments.
            k_steps[s](lazy.dc(), lazy_other.dc(), lazy_args);
            k_steps[s](written.dc(), written_other.dc(), written_args);
        }
        std::string steps_text;
        for (int s : steps)
            steps_text += std::to_string(s) + " ";
        // The pixels are read only after the last step, so that no read comes between two steps
        // and touches rows still pending.
        ASSERT_EQ(pixels_of(lazy), pixels_of(written)) << "scene " << scene << ", steps " << steps_text;
        // The second canvas is compared as well, because some steps copy into it from rows that
        // may be unwritten.
        ASSERT_EQ(pixels_of(lazy_other), pixels_of(written_other)) << "scene " << scene << ", steps " << steps_text;
    }
    // The canvases that had the font selected ended with each pass of the loop, so nothing uses it
    // any more.
    DeleteObject(font);
}
