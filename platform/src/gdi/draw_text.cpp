// DrawTextW: lines split at line feeds, word-wrapped to the rectangle, cut with an end ellipsis
// that always fits, aligned, and clipped to the rectangle.
//
// The text is decoded once into code points; lines are ranges of it. A line that is too wide for
// DT_END_ELLIPSIS keeps the longest prefix that still leaves room for "..." and then the dots; when
// not even the dots fit, only as many dots as fit are drawn. '&' is drawn as itself (no mnemonic
// prefixes), so names such as "Smith & Co" show whole.
#include "gdi/dib.h"
#include "gdi/raster.h"
#include "gdi/text.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace vq::gdi {
namespace {

struct Line {
    std::u32string text;
    int width = 0;
};

bool is_space(char32_t c) { return c == U' ' || c == U'\t'; }

// Greedy word wrap of one paragraph: breaks after spaces; a word wider than the line is split
// between characters, at least one character per line.
void wrap(Font& font, const std::u32string& para, int limit, std::vector<Line>& out)
{
    std::size_t start = 0;
    const std::size_t n = para.size();
    if (n == 0) {
        out.push_back({});
        return;
    }
    while (start < n) {
        std::size_t end = start, last_break = std::string::npos;
        int width = 0;
        while (end < n) {
            const int w = font.glyph(para[end]).advance;
            if (width + w > limit && !is_space(para[end]) && end > start)
                break;
            width += w;
            ++end;
            if (is_space(para[end - 1]))
                last_break = end;
        }
        if (end < n && last_break != std::string::npos && last_break > start)
            end = last_break;
        std::size_t trimmed = end;
        while (trimmed > start && is_space(para[trimmed - 1]))
            --trimmed;
        Line line{para.substr(start, trimmed - start)};
        line.width = text_width(font, line.text.data(), line.text.size());
        out.push_back(std::move(line));
        start = end;
        while (start < n && is_space(para[start]))
            ++start;
    }
}

// The lines of the text into `lines`; a single line decodes into the first one's text (see
// decode_utf16).
void layout(Font& font, LPCWSTR utf16, int count, int limit, UINT format, std::vector<Line>& lines)
{
    if (format & DT_SINGLELINE) {
        lines.resize(1);
        Line& line = lines.front();
        decode_utf16(utf16, count, line.text);
        line.width = text_width(font, line.text.data(), line.text.size());
        return;
    }
    lines.clear();
    std::u32string text;
    decode_utf16(utf16, count, text);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos)
            end = text.size();
        std::u32string para = text.substr(start, end - start);
        if (!para.empty() && para.back() == U'\r')
            para.pop_back();
        if (format & DT_WORDBREAK)
            wrap(font, para, limit, lines);
        else
            lines.push_back({para, text_width(font, para.data(), para.size())});
        start = end + 1;
    }
}

void add_ellipsis(Font& font, Line& line, int limit)
{
    if (line.width <= limit)
        return;
    static const std::u32string dots = U"...";
    const int dots_width = text_width(font, dots.data(), dots.size());
    if (dots_width > limit) {
        std::u32string fit;
        int w = 0;
        for (char32_t d : dots) {
            const int a = font.glyph(d).advance;
            if (w + a > limit)
                break;
            w += a;
            fit.push_back(d);
        }
        line = {fit, w};
        return;
    }
    std::size_t keep = 0;
    int w = 0;
    while (keep < line.text.size()) {
        const int a = font.glyph(line.text[keep]).advance;
        if (w + a + dots_width > limit)
            break;
        w += a;
        ++keep;
    }
    line.text.resize(keep);
    line.text += dots;
    line.width = w + dots_width;
}

} // namespace
} // namespace vq::gdi

using namespace vq::gdi;

int DrawTextW(HDC handle, LPCWSTR text, int count, RECT* rect, UINT format)
{
    Dc* dc = get_dc(handle);
    if (!dc || !dc->font || !rect || (!text && count != 0) || count < -1)
        return 0;
    Font& font = *dc->font;
    const int limit = static_cast<int>(std::clamp<long long>(static_cast<long long>(rect->right) - rect->left, 0, INT_MAX / 2));
    thread_local std::vector<Line> lines;
    layout(font, text, count, limit, format, lines);
    if (format & DT_END_ELLIPSIS)
        for (Line& line : lines)
            add_ellipsis(font, line, limit);

    const int line_height = font.height;
    const int total = static_cast<int>(std::min<std::size_t>(lines.size(), 1 << 20)) * line_height;
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, line.width);
        rect->right = shift(rect->left, widest);
        rect->bottom = shift(rect->top, total);
        return total;
    }

    PixelScope scope(dc, true, &k_fills_rows_itself);
    // Positions in 64 bits: a rectangle may lie anywhere in the integer range.
    const long long top = rect->top, bottom = rect->bottom;
    long long y = top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = top + (bottom - top - line_height) / 2;
        else if (format & DT_BOTTOM)
            y = bottom - line_height;
    }
    const RECT* bound = (format & DT_NOCLIP) ? nullptr : rect;
    auto to_int = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    for (const Line& line : lines) {
        if ((bound && y >= bottom) || y > INT_MAX)
            break;
        long long x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (static_cast<long long>(limit) - line.width) / 2;
        else if (format & DT_RIGHT)
            x = static_cast<long long>(rect->right) - line.width;
        draw_text_run(*dc, font, to_int(x), to_int(y), line.text.data(), line.text.size(), bound);
        y += line_height;
    }
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return to_int(y - top);
    return total;
}
