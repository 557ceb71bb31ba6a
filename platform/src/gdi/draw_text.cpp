// DrawTextW: lines split at line feeds, word-wrapped to the rectangle, cut with an end ellipsis
// that always fits, aligned, and clipped to the rectangle.
//
// The text is decoded once into code points; each line is laid out whole (font.h keeps the layout
// of every distinct line) and measured, wrapped and cut by its clusters, never inside one. A line
// that is too wide for DT_END_ELLIPSIS keeps the longest start that still leaves room for "..."
// and then the dots, laid out again as one line in the direction of the whole; when not even the
// dots fit, only as many dots as fit are drawn. Wrapped lines keep their paragraph's direction.
// '&' is drawn as itself (no mnemonic prefixes), so names such as "Smith & Co" show whole.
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
    std::shared_ptr<const TextLayout> layout;
    int width() const { return layout->width; }
};

bool is_space(char32_t c) { return c == U' ' || c == U'\t'; }

int to_pixels(long long v) { return static_cast<int>((v + 32) >> 6); }

// One past the last character of the cluster that starts at `at`.
std::size_t cluster_end(const TextLayout& l, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < l.starts.size() && !l.starts[end])
        ++end;
    return end;
}

Direction direction_of(const TextLayout& l)
{
    return l.right_to_left ? Direction::right_to_left : Direction::left_to_right;
}

// Greedy word wrap of one paragraph: breaks after spaces; a word wider than the line is split
// between clusters, at least one cluster per line.
void wrap(Font& font, const std::u32string& para, int limit, std::vector<Line>& out)
{
    const auto whole = font.layout(para);
    const std::size_t n = para.size();
    if (n == 0) {
        out.push_back({ {}, whole });
        return;
    }
    const Direction direction = direction_of(*whole);
    std::size_t start = 0;
    while (start < n) {
        std::size_t end = start, last_break = std::string::npos;
        long long width = 0;
        while (end < n) {
            const std::size_t next = cluster_end(*whole, end);
            const long long w = whole->advances[end];
            if (to_pixels(width + w) > limit && !is_space(para[end]) && end > start)
                break;
            width += w;
            end = next;
            if (is_space(para[end - 1]))
                last_break = end;
        }
        if (end < n && last_break != std::string::npos && last_break > start)
            end = last_break;
        std::size_t trimmed = end;
        while (trimmed > start && is_space(para[trimmed - 1]))
            --trimmed;
        std::u32string text = para.substr(start, trimmed - start);
        auto layout = font.layout(text, direction);
        out.push_back({ std::move(text), std::move(layout) });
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
        line.layout = font.layout(line.text);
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
        if (format & DT_WORDBREAK) {
            wrap(font, para, limit, lines);
        } else {
            auto l = font.layout(para);
            lines.push_back({ std::move(para), std::move(l) });
        }
        start = end + 1;
    }
}

void add_ellipsis(Font& font, Line& line, int limit)
{
    if (line.width() <= limit)
        return;
    static const std::u32string dots = U"...";
    const Direction direction = direction_of(*line.layout);
    if (font.layout(dots)->width > limit) {
        std::size_t fit = dots.size() - 1;
        while (fit > 0 && font.layout(dots.substr(0, fit))->width > limit)
            --fit;
        line.text = dots.substr(0, fit);
        line.layout = font.layout(line.text, direction);
        return;
    }
    const int dots_width = font.layout(dots, direction)->width;
    // The start the whole line's clusters say fits; laid out alone with the dots, it is cut a
    // cluster shorter while it does not (a letter's shape can change where the text is cut).
    const TextLayout& whole = *line.layout;
    std::vector<std::size_t> cuts { 0 };
    long long w = 0;
    for (std::size_t at = 0; at < line.text.size();) {
        const std::size_t next = cluster_end(whole, at);
        if (to_pixels(w + whole.advances[at]) + dots_width > limit)
            break;
        w += whole.advances[at];
        at = next;
        cuts.push_back(at);
    }
    std::u32string cut;
    for (;;) {
        cut.assign(line.text, 0, cuts.back());
        cut += dots;
        line.layout = font.layout(cut, direction);
        if (line.width() <= limit || cuts.size() == 1)
            break;
        cuts.pop_back();
    }
    line.text = std::move(cut);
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
    const int limit = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(rect->right) - rect->left, 0, INT_MAX / 2));
    thread_local std::vector<Line> lines;
    // The lines' layouts are the font's to keep; these are let go of when the call ends.
    struct Release {
        ~Release()
        {
            for (Line& line : lines)
                line.layout.reset();
        }
    } release;
    layout(font, text, count, limit, format, lines);
    if (format & DT_END_ELLIPSIS)
        for (Line& line : lines)
            add_ellipsis(font, line, limit);

    const int line_height = font.height;
    const int total = static_cast<int>(std::min<std::size_t>(lines.size(), 1 << 20)) * line_height;
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, line.width());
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
        const bool starts_right = line.layout->right_to_left && !(format & DT_VQ_FIXEDSIDE);
        if (format & DT_CENTER)
            x = rect->left + (static_cast<long long>(limit) - line.width()) / 2;
        else if ((format & DT_RIGHT) || starts_right)
            x = static_cast<long long>(rect->right) - line.width();
        draw_layout(*dc, font, *line.layout, to_int(x), to_int(y), bound);
        y += line_height;
    }
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return to_int(y - top);
    return total;
}
