// EDIT, single line: typed text from WM_CHAR, a caret, a selection made by dragging, horizontal
// scrolling to keep the caret in view, a length limit, and ES_NUMBER (digits only). The parent
// hears EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE and EN_MAXTEXT.
#include "controls/controls.h"

#include "base/text.h"
#include "controls/look.h"

#include <algorithm>
#include <vector>

namespace vq::controls {

namespace {

constexpr size_t k_default_limit = 30000;      // before EM_LIMITTEXT, as documented
constexpr size_t k_largest_limit = 0x7FFFFFFE; // EM_LIMITTEXT 0
constexpr int k_inset = 10;                    // text starts this far inside the border

struct EditState : ControlBase {
    std::u16string text;
    size_t caret = 0;  // where typing goes; one end of the selection
    size_t anchor = 0; // the other end (== caret: nothing selected)
    size_t limit = k_default_limit;
    int scroll = 0; // pixels of text hidden at the left
    bool focused = false;
    bool dropping_low = false; // a high surrogate was refused: refuse its partner too
    std::vector<int> x;        // x[i]: pen position before character i (x.size() == text.size() + 1)
};

bool is_high(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

size_t sel_start(const EditState& s) { return std::min(s.caret, s.anchor); }
size_t sel_end(const EditState& s) { return std::max(s.caret, s.anchor); }

// Rebuilds x, and so must run after every change of text or font, before anything looks up a
// position. Both halves of a surrogate pair get the pair's left edge: a 12-pixel letter followed
// by a 20-pixel pair gives 0, 12, 12, 32.
void measure(EditState& s)
{
    s.x.assign(s.text.size() + 1, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, s.font ? s.font : default_font());
    int pen = 0;
    for (size_t i = 0; i < s.text.size(); ++i) {
        s.x[i] = pen;
        // A high half with no partner yet is measured alone. That state occurs between the two
        // WM_CHAR messages of a pair.
        int units = is_high(s.text[i]) && i + 1 < s.text.size() && is_low(s.text[i + 1]) ? 2 : 1;
        SIZE size {};
        GetTextExtentPoint32W(dc, s.text.data() + i, units, &size);
        pen += size.cx;
        if (units == 2)
            s.x[++i] = pen - size.cx;
    }
    s.x[s.text.size()] = pen;
    SelectObject(dc, old);
    DeleteDC(dc);
}

int text_width(HWND hwnd)
{
    RECT c;
    GetClientRect(hwnd, &c);
    return std::max<int>(1, c.right - 2 * k_inset);
}

// Scrolls so that the caret lies inside the visible width.
void show_caret(HWND hwnd, EditState& s)
{
    int width = text_width(hwnd);
    int caret_x = s.x[s.caret];
    // Jumps rather than creeps, leaving the caret three quarters across. With width 200 and the
    // caret at 500, scroll becomes 350 and the caret shows at 150.
    if (caret_x - s.scroll > width)
        s.scroll = caret_x - width + width / 4;
    if (caret_x < s.scroll)
        s.scroll = std::max(0, caret_x - width / 4);
    // Stops the view from running past the text; the extra 2 pixels leave room for the caret bar
    // after the last character. If the text in the example above ends at 500, scroll is cut from
    // 350 to 302.
    s.scroll = std::clamp(s.scroll, 0, std::max(0, s.x.back() - width + 2));
    if (caret_x < s.scroll)
        s.scroll = caret_x;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Keeps a position off the middle of a surrogate pair.
size_t on_boundary(const EditState& s, size_t i)
{
    i = std::min(i, s.text.size());
    // Steps back, never forward: with a pair at units 3 and 4, position 4 becomes 3.
    if (i > 0 && i < s.text.size() && is_low(s.text[i]) && is_high(s.text[i - 1]))
        --i;
    return i;
}

size_t index_at(const EditState& s, int client_x)
{
    int x = client_x - k_inset + s.scroll;
    for (size_t i = 0; i < s.text.size(); ++i)
        if (x < (s.x[i] + s.x[i + 1] + 1) / 2)
            return on_boundary(s, i);
    return s.text.size();
}

// With extend the anchor stays where it is and the selection grows or shrinks; without it the
// selection collapses to the caret.
void move_caret(HWND hwnd, EditState& s, size_t to, bool extend)
{
    s.caret = on_boundary(s, to);
    if (!extend)
        s.anchor = s.caret;
    show_caret(hwnd, s);
}

// Callers set text, caret and anchor first. Measuring must come before show_caret, which looks up
// the caret in x, and the parent is told last, when the state is consistent.
void changed(HWND hwnd, EditState& s)
{
    measure(s);
    show_caret(hwnd, s);
    notify_parent(hwnd, EN_CHANGE);
}

// Replaces the selection by `insert`, cut to what the limit leaves room for; false when nothing
// of a non-empty insert fitted.
bool replace_selection(HWND hwnd, EditState& s, std::u16string insert)
{
    size_t start = sel_start(s), end = sel_end(s);
    size_t room = s.limit > s.text.size() - (end - start) ? s.limit - (s.text.size() - (end - start)) : 0;
    bool cut = insert.size() > room;
    if (cut)
        insert.resize(vq::text::cut(insert, room).size());
    if (insert.empty() && start == end) {
        if (cut)
            notify_parent(hwnd, EN_MAXTEXT);
        return !cut;
    }
    s.text.replace(start, end - start, insert);
    s.caret = s.anchor = start + insert.size();
    changed(hwnd, s);
    if (cut)
        notify_parent(hwnd, EN_MAXTEXT);
    return !cut || !insert.empty();
}

void erase(HWND hwnd, EditState& s, bool forward)
{
    // With nothing selected, the anchor is moved over one neighbouring character, so both cases
    // end in the same removal below. A surrogate pair is taken whole in either direction. At the
    // ends of the text there is nothing to take and no EN_CHANGE is sent.
    if (s.caret == s.anchor) {
        if (forward && s.caret < s.text.size())
            s.anchor = s.caret + (is_high(s.text[s.caret]) && s.caret + 1 < s.text.size() ? 2 : 1);
        else if (!forward && s.caret > 0)
            s.anchor = on_boundary(s, s.caret - 1);
        else
            return;
    }
    size_t start = sel_start(s);
    s.text.erase(start, sel_end(s) - start);
    s.caret = s.anchor = start;
    changed(hwnd, s);
}

void on_char(HWND hwnd, EditState& s, char16_t ch)
{
    if (GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY)
        return;
    // Has to come before the control-character test, which would swallow backspace (0x08).
    if (ch == VK_BACK) {
        erase(hwnd, s, false);
        return;
    }
    // The high half before this one was refused for lack of room. Its partner is dropped without a
    // second EN_MAXTEXT.
    if (is_low(ch) && s.dropping_low) {
        s.dropping_low = false;
        return;
    }
    s.dropping_low = false;
    if (ch < 0x20 || ch == 0x7F)
        return; // control characters are keys, not text
    if ((GetWindowLongW(hwnd, GWL_STYLE) & ES_NUMBER) && (ch < u'0' || ch > u'9'))
        return; // digits only
    // With limit 10 and 9 units kept after removing the selection, 9 + 2 > 10 and the pair is
    // refused before the selection is touched.
    if (is_high(ch)) {
        // The pair arrives in two messages: keep room for both halves, or refuse both.
        size_t used = s.text.size() - (sel_end(s) - sel_start(s));
        if (used + 2 > s.limit) {
            s.dropping_low = true;
            notify_parent(hwnd, EN_MAXTEXT);
            return;
        }
        // The high half replaces the selection directly, without repainting or EN_CHANGE. The low
        // half then goes through replace_selection, which does both for the finished pair. x is
        // still rebuilt here, as a paint may come between the two messages.
        s.text.replace(sel_start(s), sel_end(s) - sel_start(s), 1, ch);
        s.caret = s.anchor = sel_start(s) + 1;
        measure(s);
        return; // the low half completes it
    }
    replace_selection(hwnd, s, std::u16string(1, ch));
}

void on_key(HWND hwnd, EditState& s, WPARAM vk)
{
    switch (vk) {
    case VK_LEFT:
        if (s.caret != s.anchor)
            move_caret(hwnd, s, sel_start(s), false);
        else if (s.caret > 0)
            move_caret(hwnd, s,
                       s.caret >= 2 && is_low(s.text[s.caret - 1]) && is_high(s.text[s.caret - 2]) ? s.caret - 2
                                                                                                   : s.caret - 1,
                       false);
        return;
    case VK_RIGHT:
        if (s.caret != s.anchor)
            move_caret(hwnd, s, sel_end(s), false);
        else if (s.caret < s.text.size())
            move_caret(hwnd, s, s.caret + (is_high(s.text[s.caret]) ? 2 : 1), false);
        return;
    case VK_HOME:
        move_caret(hwnd, s, 0, false);
        return;
    case VK_END:
        move_caret(hwnd, s, s.text.size(), false);
        return;
    case VK_DELETE:
        if (!(GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY))
            erase(hwnd, s, true);
        return;
    }
}

void paint(HWND hwnd, const EditState& s)
{
    OffscreenPaint p(hwnd);
    HDC dc = p.dc();
    const RECT& c = p.client();
    fill(dc, c, k_field);
    if (GetWindowLongW(hwnd, GWL_STYLE) & WS_BORDER || s.focused)
        frame(dc, c, s.focused ? k_accent : k_border, s.focused ? 2 : 1);
    RECT inner { c.left + k_inset, c.top + 2, c.right - k_inset, c.bottom - 2 };
    int base = inner.left - s.scroll;
    size_t a = sel_start(s), b = sel_end(s);
    if (s.focused && a != b)
        fill(dc,
             RECT { std::max<LONG>(inner.left, base + s.x[a]), inner.top + 4,
                    std::min<LONG>(inner.right, base + s.x[b]), inner.bottom - 4 },
             k_accent);
    // Each character at its measured place, drawn only where it is visible.
    HGDIOBJ old = SelectObject(dc, s.font ? s.font : default_font());
    TEXTMETRICW tm {};
    GetTextMetricsW(dc, &tm);
    int y = (c.top + c.bottom - tm.tmHeight) / 2;
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < s.text.size(); ++i) {
        int left = base + s.x[i], right = base + s.x[i + 1];
        if (right <= inner.left || left >= inner.right || is_low(s.text[i]))
            continue;
        int units = is_high(s.text[i]) && i + 1 < s.text.size() ? 2 : 1;
        SetTextColor(dc, s.focused && i >= a && i < b ? k_accent_text : IsWindowEnabled(hwnd) ? k_text : k_text_dim);
        ExtTextOutW(dc, left, y, ETO_CLIPPED, &inner, s.text.data() + i, units, nullptr);
    }
    SelectObject(dc, old);
    if (s.focused && a == b) {
        int caret_x = base + s.x[s.caret];
        fill(dc, RECT { caret_x, y, caret_x + 2, y + tm.tmHeight }, k_accent);
    }
}

// Replaces everything, puts the caret at the start and sends EN_CHANGE. The length limit is not
// applied here.
void set_text(HWND hwnd, EditState& s, const std::u16string& text)
{
    s.text = text;
    s.caret = s.anchor = 0;
    s.scroll = 0;
    changed(hwnd, s);
}

// Either pointer may be null. The packed result has 16 bits for each end and stops at 65535, so
// larger positions come back whole only through the pointers.
LRESULT get_sel(const EditState& s, WPARAM wParam, LPARAM lParam)
{
    DWORD start = static_cast<DWORD>(sel_start(s)), end = static_cast<DWORD>(sel_end(s));
    if (auto* p = reinterpret_cast<DWORD*>(wParam))
        *p = start;
    if (auto* p = reinterpret_cast<DWORD*>(lParam))
        *p = end;
    return MAKELRESULT(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
}

void set_sel(HWND hwnd, EditState& s, WPARAM wParam, LPARAM lParam)
{
    // Going through int makes -1 negative whether the caller passed it as 32 or 64 bits wide.
    auto start = static_cast<std::intptr_t>(static_cast<int>(wParam));
    auto end = static_cast<std::intptr_t>(static_cast<int>(lParam));
    if (start < 0) {
        s.anchor = s.caret; // deselect
    } else {
        size_t last = s.text.size();
        s.anchor = on_boundary(s, static_cast<size_t>(start));
        // A negative end means the end of the text, so (0, -1) selects everything. Positions past
        // the end are cut to it, and a start greater than the end is accepted, as sel_start and
        // sel_end sort the two.
        s.caret = end < 0 ? last : on_boundary(s, static_cast<size_t>(end));
    }
    show_caret(hwnd, s);
}

void on_focus(HWND hwnd, EditState& s, bool focused)
{
    s.focused = focused;
    InvalidateRect(hwnd, nullptr, FALSE);
    notify_parent(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT on_message(EditState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = s.hwnd;
    switch (msg) {
    case WM_CREATE:
        s.text = text_of(reinterpret_cast<LPARAM>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpszName));
        measure(s);
        return 0;
    case WM_PAINT:
        paint(hwnd, s);
        return 0;
    case WM_SIZE:
        show_caret(hwnd, s);
        return 0;
    case WM_SETFONT:
        measure(s);
        return 0;
    case WM_SETTEXT:
        set_text(hwnd, s, text_of(lParam));
        return TRUE;
    case WM_GETTEXT:
        return reply_text(s.text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(s.text.size());
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
        on_focus(hwnd, s, true);
        return 0;
    case WM_KILLFOCUS:
        on_focus(hwnd, s, false);
        return 0;
    case WM_CHAR:
        on_char(hwnd, s, static_cast<char16_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        on_key(hwnd, s, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        SetCapture(hwnd);
        move_caret(hwnd, s, index_at(s, GET_X_LPARAM(lParam)), false);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd)
            move_caret(hwnd, s, index_at(s, GET_X_LPARAM(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case EM_GETSEL:
        return get_sel(s, wParam, lParam);
    case EM_SETSEL:
        set_sel(hwnd, s, wParam, lParam);
        return 0;
    case EM_REPLACESEL:
        replace_selection(hwnd, s, text_of(lParam));
        return 0;
    case EM_LIMITTEXT:
        s.limit = wParam == 0 ? k_largest_limit : std::min<size_t>(wParam, k_largest_limit);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(s.limit);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

LRESULT CALLBACK edit_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return control_proc<EditState>(hwnd, msg, wParam, lParam, on_message);
}

} // namespace vq::controls
