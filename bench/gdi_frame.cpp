// Speed of the raster core: a full list frame by our GDI, by cairo and as a plain memcpy of its
// bytes, the frame with rows in many scripts against Latin rows, and full-screen StretchBlt,
// BitBlt per raster operation and AlphaBlend. Ends with one
// "figure NAME VALUE UNIT" line per result, ratios from this same run.
#include "figures.h"
#include "gdi/window_dc.h"

#include <platform/gdi.h>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The rows fill the frame exactly, 6 * 66 = 396, so a change to one of these three values needs
// the others to follow. k_rows also sizes the text tables.
constexpr int k_frame_w = 480, k_frame_h = 396, k_row_h = 66, k_rows = 6;
// The frame is placed at screen row 104 and ends at 104 + 396 = 500, within the 640 rows.
constexpr int k_screen_w = 480, k_screen_h = 640;
// A picture larger than its 52 x 52 cell, so that every row scales it: the heavier case, as the
// program's own thumbnails are made at the cell's size and copied one for one.
constexpr int k_picture_side = 96;

const char16_t* const k_names[k_rows] = { u"Anna Smith",     u"Bartholomew Fitzgerald-Montgomery",
                                          u"Chloe Dubois",   u"Dariusz \u0141ukasiewicz",
                                          u"Emma Johansson", u"Farid Haddad" };
// The same rows in the scripts of a contacts list of anywhere: Chinese, Arabic, Hebrew, Devanagari,
// Japanese with an emoji, Thai; fonts fall back, Arabic joins, right-to-left rows are reordered.
const char16_t* const k_mixed_names[k_rows] = { u"\u738B\u4F1F (Wang Wei)",
                                                u"\u0627\u0644\u062E\u0637\u064A\u0628, \u0623\u062D\u0645\u062F",
                                                u"\u05DB\u05D4\u05DF, \u05E9\u05E8\u05D4",
                                                u"\u0936\u0930\u094D\u092E\u093E, \u092A\u094D\u0930\u093F\u092F\u093E",
                                                u"\u4F50\u85E4 \u3055\u304F\u3089 \U0001F44D\U0001F3FD",
                                                u"\u0E2A\u0E21\u0E0A\u0E32\u0E22 \u0E43\u0E08\u0E14\u0E35" };
// Second lines for both name tables, so the Latin and mixed frames differ only in the first line
// of each row.
const char16_t* const k_numbers[k_rows] = { u"+44 20 7946 0018", u"Mobile: +1 555 0100", u"Work: +33 1 23 45 67 89",
                                            u"+48 22 123 45 67", u"Home: +46 8 123 456", u"+971 4 123 4567" };

// The screen the frame is copied to, as the window system holds it.
struct Screen {
    // Must be declared before surface, which takes the address of these pixels when it is
    // initialised. The vector must not be resized afterwards, and a copied Screen's surface would
    // still point at the first one's pixels.
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(k_screen_w) * k_screen_h);
    vq::gdi::Surface surface { pixels.data(), k_screen_w, k_screen_h, k_screen_w };
};

// A positive height asks for the height of the character cell, not of the letters alone. The
// caller owns the font and must delete it.
HFONT make_font(int height, bool bold)
{
    LOGFONTW lf {};
    lf.lfHeight = height;
    lf.lfWeight = bold ? 600 : 500;
    lf.lfCharSet = 238;
    const char16_t face[] = u"DejaVu Sans";
    // sizeof counts the terminating zero too: 12 units of 2 bytes, 24 bytes in all, within the 32
    // units of lfFaceName.
    std::memcpy(lf.lfFaceName, face, sizeof face);
    return CreateFontIndirectW(&lf);
}

// Paints list frames through our GDI into a screen of its own. The members are initialised in the
// order they are declared, and that order matters: the screen precedes the window DC drawn on it,
// and that DC precedes the objects made compatible with it. The pens, fonts and picture are made
// once and reused, so their creation is not part of a frame's time.
struct GdiScene {
    Screen screen;
    // The origin puts the DC's (0, 0) at screen row 104, while the clip region is given in screen
    // coordinates and so starts at 104 as well.
    HDC window = vq::gdi::create_surface_dc(screen.surface, POINT { 0, 104 },
                                            vq::gdi::Region(RECT { 0, 104, k_frame_w, 104 + k_frame_h }));
    HDC picture_dc = CreateCompatibleDC(window);
    HBITMAP picture = CreateCompatibleBitmap(window, k_picture_side, k_picture_side);
    HFONT primary = make_font(28, true), secondary = make_font(26, false);
    HPEN separator = CreatePen(PS_DASH, 1, RGB(160, 160, 160));
    HPEN border = CreatePen(PS_SOLID, 1, RGB(187, 187, 187));
    const char16_t* const* names;

    explicit GdiScene(const char16_t* const* row_names = k_names)
        : names(row_names)
    {
        // The picture stays selected for the scene's whole life, as paint_row reads it through
        // picture_dc. The largest colour value written below is 95 * 2 = 190, which fits in a
        // byte.
        SelectObject(picture_dc, picture);
        for (int y = 0; y < k_picture_side; ++y)
            for (int x = 0; x < k_picture_side; ++x)
                SetPixel(picture_dc, x, y, RGB(x * 2, y * 2, 128));
    }
    ~GdiScene()
    {
        for (HGDIOBJ o :
             { HGDIOBJ(picture), HGDIOBJ(primary), HGDIOBJ(secondary), HGDIOBJ(separator), HGDIOBJ(border) })
            DeleteObject(o);
        DeleteDC(picture_dc);
        vq::gdi::delete_surface_dc(window);
    }

    // Fills without making a brush: opaque text output with an empty string paints just the
    // rectangle in the background colour. The previous colour is put back for the caller.
    void fill_solid(HDC dc, const RECT& r, COLORREF c)
    {
        const COLORREF old = SetBkColor(dc, c);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
        SetBkColor(dc, old);
    }

    // Draws row i of names and k_numbers into r. The pen, font and brush are restored at the end;
    // the text colour and background mode are left changed, which does no harm as each row sets
    // both again.
    void paint_row(HDC dc, const RECT& r, int i, bool selected)
    {
        // Transparent mode keeps the gradient or selection colour visible behind the letters and
        // in the gaps of the dashed separator.
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old_font = SelectObject(dc, primary);
        if (selected)
            fill_solid(dc, r, RGB(90, 162, 0));
        HGDIOBJ old_pen = SelectObject(dc, border);
        HBRUSH back = CreateSolidBrush(RGB(255, 255, 255));
        HGDIOBJ old_brush = SelectObject(dc, back);
        const int h = r.bottom - r.top;
        // With h = 66 the box covers pixels 5 to 60, as GDI leaves out the right and bottom edge.
        // The outline takes 5 and 60, white shows at 6 and 59, and the 52-pixel picture fills 7 to
        // 58.
        RoundRect(dc, r.left + 5, r.top + 5, r.left + h - 5, r.bottom - 5, 6, 6);
        StretchBlt(dc, r.left + 7, r.top + 7, 52, 52, picture_dc, 0, 0, k_picture_side, k_picture_side, SRCCOPY);
        SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        // The text starts at 10 + 66 = 76, clear of the picture, and ends 20 pixels before the
        // right edge, clear of the scroll thumb. Each line is centred in its half of the row, 33
        // pixels high.
        RECT first { r.left + 10 + h, r.top, r.right - 20, r.top + h / 2 };
        DrawTextW(dc, names[i], -1, &first, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        SelectObject(dc, secondary);
        // A selected row keeps the white set for its first line.
        if (!selected)
            SetTextColor(dc, RGB(51, 51, 51));
        RECT second { r.left + 10 + h, r.top + h / 2, r.right - 20, r.bottom };
        DrawTextW(dc, k_numbers[i], -1, &second, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        // The return value is ignored because old_pen already holds the pen to restore; what is
        // replaced here is the border pen.
        SelectObject(dc, separator);
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        // LineTo leaves out its end point, so the line covers pixels 0 to 479 of a 480-pixel row.
        LineTo(dc, r.right, r.bottom - 1);
        SelectObject(dc, old_pen);
        SelectObject(dc, old_font);
        // The brush has to leave the DC before it is deleted on the next line.
        SelectObject(dc, old_brush);
        DeleteObject(back);
    }

    // One WM_PAINT of a list control: off-screen bitmap, gradient, rows, thumb, one copy.
    void frame()
    {
        // The off-screen DC and bitmap are made and released in every frame, so their cost is part
        // of the measured time, as it is in CairoScene::frame.
        HDC mem = CreateCompatibleDC(window);
        HBITMAP bitmap = CreateCompatibleBitmap(window, k_frame_w, k_frame_h);
        HGDIOBJ old = SelectObject(mem, bitmap);
        // The colour channels are 16 bits wide with the value in the high byte: 0xFF00 is 255 and
        // 0xDD00 is 221, the same end colours as the cairo gradient. The mesh below names these
        // two corners by index.
        TRIVERTEX v[2] = { { 0, 0, 0xFF00, 0xFF00, 0xFF00, 0 }, { k_frame_w, k_frame_h, 0xDD00, 0xDD00, 0xDD00, 0 } };
        GRADIENT_RECT mesh { 0, 1 };
        GradientFill(mem, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
        for (int i = 0; i < k_rows; ++i) {
            RECT r { 0, i * k_row_h, k_frame_w, (i + 1) * k_row_h };
            // Row 2 is the selected one, covering y from 132 to 198; the cairo scene selects the
            // same row.
            paint_row(mem, r, i, i == 2);
        }
        // The thumb comes after the rows so that it lies over them: 8 pixels wide and 100 high.
        fill_solid(mem, RECT { k_frame_w - 10, 40, k_frame_w - 2, 140 }, RGB(51, 51, 51));
        // The one step that touches the screen; everything before it draws into the bitmap.
        BitBlt(window, 0, 0, k_frame_w, k_frame_h, mem, 0, 0, SRCCOPY);
        // Puts the DC's first bitmap back, so that ours is no longer selected when it is deleted.
        SelectObject(mem, old);
        DeleteObject(bitmap);
        DeleteDC(mem);
    }
};

// Draws the same layout with cairo as the yardstick for GdiScene. It owns the two surfaces, and
// converts the texts once in the constructor so that frame() spends no time on encoding.
struct CairoScene {
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, k_screen_w, k_screen_h);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, k_picture_side, k_picture_side);
    std::string names[k_rows], numbers[k_rows];

    // Encodes each UTF-16 unit by itself in one to three bytes, so the input must hold no
    // surrogate pairs; k_names and k_numbers hold none. For example U+0141 becomes 0xC5 0x81.
    static std::string utf8(const char16_t* s)
    {
        std::string out;
        for (; *s; ++s) {
            const char16_t c = *s;
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else {
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    CairoScene()
    {
        // cairo requires a flush before its pixels are accessed directly and
        // cairo_surface_mark_dirty after they are written; otherwise it may work from stale
        // content.
        cairo_surface_flush(picture);
        auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(picture));
        // cairo gives the stride in bytes, and px counts 4-byte pixels. The stride may exceed the
        // width, so rows are stepped by it and not by k_picture_side.
        const int stride = cairo_image_surface_get_stride(picture) / 4;
        for (int y = 0; y < k_picture_side; ++y)
            for (int x = 0; x < k_picture_side; ++x)
                px[y * stride + x] = (std::uint32_t(x * 2) << 16) | (std::uint32_t(y * 2) << 8) | 128;
        cairo_surface_mark_dirty(picture);
        for (int i = 0; i < k_rows; ++i) {
            names[i] = utf8(k_names[i]);
            numbers[i] = utf8(k_numbers[i]);
        }
    }
    ~CairoScene()
    {
        cairo_surface_destroy(picture);
        cairo_surface_destroy(screen);
    }

    void frame()
    {
        cairo_surface_t* off = cairo_image_surface_create(CAIRO_FORMAT_RGB24, k_frame_w, k_frame_h);
        cairo_t* cr = cairo_create(off);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, k_frame_h);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 221 / 255.0, 221 / 255.0, 221 / 255.0);
        cairo_set_source(cr, gradient);
        cairo_paint(cr);
        cairo_pattern_destroy(gradient);
        for (int i = 0; i < k_rows; ++i) {
            const double top = i * k_row_h;
            if (i == 2) {
                cairo_set_source_rgb(cr, 90 / 255.0, 162 / 255.0, 0);
                cairo_rectangle(cr, 0, top, k_frame_w, k_row_h);
                cairo_fill(cr);
            }
            // Frame: a rounded rectangle filled white and outlined grey.
            const double x0 = 5.5, y0 = top + 5.5, side = k_row_h - 11, radius = 3;
            // The box runs from 5.5 to 60.5, so its one-pixel outline falls on whole pixels 5 and
            // 60, as the GDI box does. The radius 3 is half of the 6-pixel corner ellipse given to
            // RoundRect. The new sub-path keeps the first arc from being joined to an earlier
            // point.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x0 + side - radius, y0 + radius, radius, -1.5708, 0);
            cairo_arc(cr, x0 + side - radius, y0 + side - radius, radius, 0, 1.5708);
            cairo_arc(cr, x0 + radius, y0 + side - radius, radius, 1.5708, 3.14159);
            cairo_arc(cr, x0 + radius, y0 + radius, radius, 3.14159, 4.71239);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            // The path is kept after filling because the stroke below outlines the same shape.
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 187 / 255.0, 187 / 255.0, 187 / 255.0);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // The picture, scaled by nearest pixel as our StretchBlt does.
            cairo_save(cr);
            // Moving before scaling keeps the offset in unscaled pixels. The 96-unit rectangle
            // below then covers 52 pixels, and the restore takes both changes off before the text
            // is drawn.
            cairo_translate(cr, 7, top + 7);
            cairo_scale(cr, 52.0 / k_picture_side, 52.0 / k_picture_side);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_rectangle(cr, 0, 0, k_picture_side, k_picture_side);
            cairo_fill(cr);
            cairo_restore(cr);
            // Two text lines.
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(cr, 22);
            if (i == 2)
                cairo_set_source_rgb(cr, 1, 1, 1);
            else
                cairo_set_source_rgb(cr, 0, 0, 0);
            // cairo places text by its baseline, not within a rectangle, so the two lines have
            // fixed baselines at 27 and 58 below the row's top. The left edge of 76 matches
            // paint_row.
            cairo_move_to(cr, 76, top + 27);
            cairo_show_text(cr, names[i].c_str());
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 20);
            if (i != 2)
                cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            cairo_move_to(cr, 76, top + 58);
            cairo_show_text(cr, numbers[i].c_str());
            // Dashed separator.
            const double dash[] = { 18, 6 };
            cairo_set_dash(cr, dash, 2, 0);
            cairo_set_source_rgb(cr, 160 / 255.0, 160 / 255.0, 160 / 255.0);
            // The half pixel centres the line on the row's last pixel line, the one GDI draws at
            // r.bottom - 1.
            cairo_move_to(cr, 0, top + k_row_h - 0.5);
            cairo_line_to(cr, k_frame_w, top + k_row_h - 0.5);
            cairo_stroke(cr);
            // The dash pattern stays in the context until changed; without this reset the next
            // row's picture border would be dashed.
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_rectangle(cr, k_frame_w - 10, 40, 8, 100);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_t* copy = cairo_create(screen);
        // Offsets the source by 104, so that the frame's top left corner lands where the rectangle
        // below begins, at the same place as in GdiScene.
        cairo_set_source_surface(copy, off, 0, 104);
        cairo_rectangle(copy, 0, 104, k_frame_w, k_frame_h);
        cairo_fill(copy);
        cairo_destroy(copy);
        cairo_surface_destroy(off);
    }
};

// The scene is built before the loop and is not timed. DoNotOptimize makes the pixels count as
// used, so the drawing cannot be dropped.
void BM_GdiFrame(benchmark::State& state)
{
    GdiScene scene;
    for (auto _ : state) {
        scene.frame();
        benchmark::DoNotOptimize(scene.screen.pixels.data());
    }
}
BENCHMARK(BM_GdiFrame);

void BM_CairoFrame(benchmark::State& state)
{
    CairoScene scene;
    for (auto _ : state) {
        scene.frame();
        benchmark::DoNotOptimize(cairo_image_surface_get_data(scene.screen));
    }
}
BENCHMARK(BM_CairoFrame);

// The floor for any frame that ends in a copy: 480 * 396 * 4 = 760,320 bytes moved and nothing
// drawn.
void BM_MemcpyFrame(benchmark::State& state)
{
    std::vector<std::uint32_t> src(static_cast<std::size_t>(k_frame_w) * k_frame_h, 0x00FFFFFF), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
        // Makes the compiler treat memory as read here, so that each copy has to be carried out in
        // full.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

// The three frames in turn, each timed on its own, so that a change in the machine's load hits
// all three alike; the figures are the medians of these samples.
double median(std::vector<double>& v)
{
    // Sorts the caller's vector in place. With an even count the upper of the two middle values is
    // taken, index 2 of 4; an empty vector gives 0, which main treats as no result.
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Microseconds one call of f takes.
template <class F>
double time(F&& f)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    f();
    return std::chrono::duration<double, std::micro>(clock::now() - start).count();
}

// The time the library reports for this benchmark is the sum of the three frames; the separate
// results leave through the counters, which main reads by name. The samples are local, so a
// repeated run with more iterations starts afresh.
void BM_FramesInTurn(benchmark::State& state)
{
    GdiScene gdi;
    CairoScene cairo;
    std::vector<std::uint32_t> src(static_cast<std::size_t>(k_frame_w) * k_frame_h, 0x00FFFFFF), dst(src.size());
    std::vector<double> t_gdi, t_cairo, t_memcpy;
    for (auto _ : state) {
        t_gdi.push_back(time([&] { gdi.frame(); }));
        t_cairo.push_back(time([&] { cairo.frame(); }));
        t_memcpy.push_back(time([&] {
            std::memcpy(dst.data(), src.data(), src.size() * 4);
            benchmark::ClobberMemory();
        }));
    }
    state.counters["gdi_us"] = median(t_gdi);
    state.counters["cairo_us"] = median(t_cairo);
    state.counters["memcpy_us"] = median(t_memcpy);
}
// A full second at least, so that the medians rest on many samples.
BENCHMARK(BM_FramesInTurn)->MinTime(1.0);

// The frame of Latin rows and the same frame of rows in many scripts, in turn.
void BM_MixedTextInTurn(benchmark::State& state)
{
    // Each scene has its own screen, fonts and picture, so the two share no drawing state.
    GdiScene latin, mixed(k_mixed_names);
    std::vector<double> t_latin, t_mixed;
    for (auto _ : state) {
        t_latin.push_back(time([&] { latin.frame(); }));
        t_mixed.push_back(time([&] { mixed.frame(); }));
    }
    state.counters["latin_us"] = median(t_latin);
    state.counters["mixed_us"] = median(t_mixed);
}
BENCHMARK(BM_MixedTextInTurn)->MinTime(1.0);

// Full-screen operations between two memory DCs.
struct FullScreen {
    // The DCs come first because the bitmaps below are made from them.
    HDC dst = CreateCompatibleDC(nullptr), src = CreateCompatibleDC(nullptr), small = CreateCompatibleDC(nullptr);
    HBITMAP dst_bitmap = CreateCompatibleBitmap(dst, k_screen_w, k_screen_h);
    HBITMAP src_bitmap = CreateCompatibleBitmap(src, k_screen_w, k_screen_h);
    // 247 x 323 pixels, so enlarging to 480 x 640 has no whole-number ratio (about 1.94 across and
    // 1.98 down) and cannot be done by plain doubling.
    HBITMAP small_bitmap = CreateCompatibleBitmap(small, k_screen_w / 2 + 7, k_screen_h / 2 + 3);
    HBRUSH brush = CreateSolidBrush(RGB(90, 162, 0));
    FullScreen()
    {
        SelectObject(dst, dst_bitmap);
        SelectObject(src, src_bitmap);
        SelectObject(small, small_bitmap);
        // PATCOPY paints with the brush of the destination DC, so the brush belongs in dst.
        SelectObject(dst, brush);
        // Every pixel written first: a new bitmap's rows hold one colour until then, and a copy
        // from them or a fill over them would only take that colour.
        PatBlt(src, 0, 0, k_screen_w, k_screen_h, WHITENESS);
        PatBlt(dst, 0, 0, k_screen_w, k_screen_h, BLACKNESS);
        PatBlt(small, 0, 0, k_screen_w / 2 + 7, k_screen_h / 2 + 3, WHITENESS);
    }
    ~FullScreen()
    {
        // The DCs go first, so that no bitmap or brush is still selected when it is deleted.
        DeleteDC(dst);
        DeleteDC(src);
        DeleteDC(small);
        for (HGDIOBJ o : { HGDIOBJ(dst_bitmap), HGDIOBJ(src_bitmap), HGDIOBJ(small_bitmap), HGDIOBJ(brush) })
            DeleteObject(o);
    }
};

// Reports throughput in pixels, 307,200 per iteration. It has to be called after the loop, when
// the iteration count is final.
void set_pixels(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * k_screen_w * k_screen_h);
}

void BM_BitBlt(benchmark::State& state)
{
    FullScreen fs;
    const DWORD rop = static_cast<DWORD>(state.range(0));
    for (auto _ : state)
        BitBlt(fs.dst, 0, 0, k_screen_w, k_screen_h, fs.src, 0, 0, rop);
    set_pixels(state);
}
// The library adds each argument to the benchmark's name in decimal, so SRCCOPY (0x00CC0020) runs
// as BM_BitBlt/13369376, the name main looks up.
BENCHMARK(BM_BitBlt)->Arg(SRCCOPY)->Arg(SRCAND)->Arg(SRCPAINT)->Arg(PATCOPY);

void BM_StretchBlt(benchmark::State& state)
{
    FullScreen fs;
    for (auto _ : state)
        StretchBlt(fs.dst, 0, 0, k_screen_w, k_screen_h, fs.small, 0, 0, k_screen_w / 2 + 7, k_screen_h / 2 + 3,
                   SRCCOPY);
    set_pixels(state);
}
BENCHMARK(BM_StretchBlt);

void BM_AlphaBlend(benchmark::State& state)
{
    FullScreen fs;
    // A constant opacity of 40 out of 255, about 16 percent, for the whole source; the final 0
    // means that the source's own alpha values are not used.
    const BLENDFUNCTION blend { AC_SRC_OVER, 0, 40, 0 };
    for (auto _ : state)
        AlphaBlend(fs.dst, 0, 0, k_screen_w, k_screen_h, fs.src, 0, 0, k_screen_w, k_screen_h, blend);
    set_pixels(state);
}
BENCHMARK(BM_AlphaBlend);

} // namespace

int main(int argc, char** argv)
{
    const vq::bench::Runs runs = vq::bench::run_benchmarks(argc, argv);
    const double pixels = double(k_screen_w) * k_screen_h;
    // Gives 0 for a counter that is not there, as when its benchmark was not run, so the checks
    // below can skip the figure.
    auto counter = [&](const char* name) {
        auto it = runs.counters.find(name);
        return it == runs.counters.end() ? 0.0 : it->second;
    };
    // All three must be present, as two of them are divisors. A ratio above 1 means our GDI took
    // longer than the other method.
    if (counter("gdi_us") > 0 && counter("cairo_us") > 0 && counter("memcpy_us") > 0) {
        vq::bench::print_figure("gdi.frame_us", counter("gdi_us"), "us");
        vq::bench::print_figure("gdi.frame_vs_cairo", counter("gdi_us") / counter("cairo_us"), "x");
        vq::bench::print_figure("gdi.frame_vs_memcpy", counter("gdi_us") / counter("memcpy_us"), "x");
    }
    if (counter("latin_us") > 0 && counter("mixed_us") > 0)
        vq::bench::print_figure("gdi.text_mixed_vs_latin", counter("mixed_us") / counter("latin_us"), "x");
    // Pairs each benchmark's full name with its figure's name. The numbers are the raster
    // operation codes in decimal and must follow the arguments registered for BM_BitBlt.
    const std::pair<const char*, const char*> ops[] = {
        { "BM_BitBlt/13369376", "gdi.bitblt_srccopy" },  { "BM_BitBlt/8913094", "gdi.bitblt_srcand" },
        { "BM_BitBlt/15597702", "gdi.bitblt_srcpaint" }, { "BM_BitBlt/15728673", "gdi.bitblt_patcopy" },
        { "BM_StretchBlt", "gdi.stretchblt" },           { "BM_AlphaBlend", "gdi.alphablend" }
    };
    for (const auto& [name, figure] : ops)
        if (runs[name] > 0)
            vq::bench::print_figure(figure, pixels / runs[name], "px/ns");
    return 0;
}
