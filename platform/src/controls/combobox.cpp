// COMBOBOX with CBS_DROPDOWNLIST: a field showing the chosen entry and a list of entries, kept
// sorted in the user's locale with CBS_SORT or in the order of adding. A tap opens the drop
// list; Left / Right step through the entries; the parent hears CBN_SELCHANGE when the user
// changes the choice (never for CB_SETCURSEL), CBN_DROPDOWN / CBN_CLOSEUP and the focus codes.
#include "controls/combo.h"
#include "controls/controls.h"
#include "controls/look.h"

#include "gdi/region.h"

#include <algorithm>

namespace vq::controls {

namespace {

// Keeps the entries in a vector and the choice as an index into it, which insertions and deletions
// must shift. Messages enter through on_message, and the drop list is a window of its own working
// on the same ComboState. A non-null `list` means it is open, which changes what the keys do.
// Choices made by key while it is closed go through choose, which tells the parent; those made by
// the program go through set_cursel, which does not.
constexpr int k_field_margin = 14; // added to the font height: the field's height

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

int count(const ComboState& s) { return static_cast<int>(s.items.size()); }
// The index is unsigned, so a caller's -1 becomes a huge number and one comparison refuses it too.
bool valid(const ComboState& s, WPARAM index) { return static_cast<size_t>(index) < s.items.size(); }

void redraw(const ComboState& s) { InvalidateRect(s.hwnd, nullptr, FALSE); }

// The field is as tall as its font needs; the rest of the template's height was the list's.
void fit_height(ComboState& s)
{
    // A memory DC serves only to measure the font; nothing is drawn in it.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, s.font ? s.font : default_font());
    TEXTMETRICW tm {};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    RECT r;
    GetClientRect(s.hwnd, &r);
    // Width and position stay as they are; a font 20 pixels high gives a field of 34.
    SetWindowPos(s.hwnd, nullptr, 0, 0, r.right, tm.tmHeight + k_field_margin,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT add_string(ComboState& s, const std::u16string& text)
{
    auto at = s.items.end();
    // upper_bound places a text after those equal to it, so equal entries keep their order of
    // adding: "b" put into "a", "B", "c" lands at 2.
    if (style_of(s.hwnd) & CBS_SORT)
        at = std::upper_bound(s.items.begin(), s.items.end(), text, [](const std::u16string& t, const ComboItem& item) {
            return compare_ignoring_case(t, item.text) < 0;
        });
    // Taken before the insertion, which invalidates `at`.
    int index = static_cast<int>(at - s.items.begin());
    s.items.insert(at, ComboItem { text, 0 });
    if (s.current >= index)
        ++s.current; // the chosen entry stays chosen
    redraw(s);
    return index;
}

// Places the entry where asked even with CBS_SORT. An index of -1 or the present count appends;
// anything further out is refused.
LRESULT insert_string(ComboState& s, WPARAM where, const std::u16string& text)
{
    int index = static_cast<int>(where);
    if (index == -1)
        index = count(s);
    if (index < 0 || index > count(s))
        return CB_ERR;
    s.items.insert(s.items.begin() + index, ComboItem { text, 0 });
    // With entry 2 chosen, an insertion at 1 makes it 3. No choice, -1, is below every index and
    // stays.
    if (s.current >= index)
        ++s.current;
    redraw(s);
    return index;
}

LRESULT delete_string(ComboState& s, WPARAM index)
{
    if (!valid(s, index))
        return CB_ERR;
    int i = static_cast<int>(index);
    s.items.erase(s.items.begin() + i);
    // Deleting the chosen entry leaves none chosen; deleting one before it moves the index down,
    // so the same entry stays chosen.
    if (s.current == i)
        s.current = -1;
    else if (s.current > i)
        --s.current;
    // An open list is closed without a choice, since its marked entry and scroll position were set
    // for the entries before the deletion.
    if (s.list)
        close_drop_list(s, -1);
    redraw(s);
    return count(s);
}

void reset(ComboState& s)
{
    if (s.list)
        close_drop_list(s, -1);
    s.items.clear();
    s.current = -1;
    redraw(s);
}

LRESULT set_cursel(ComboState& s, WPARAM index)
{
    // An index out of range, -1 included, clears the choice, and the answer is then CB_ERR even
    // though clearing was what the caller wanted.
    s.current = valid(s, index) ? static_cast<int>(index) : -1;
    redraw(s);
    if (s.list)
        show_in_drop_list(s, s.current);
    return s.current >= 0 ? s.current : CB_ERR;
}

// The first entry after `start` (-1: from the top) that matches, going round once.
LRESULT find(const ComboState& s, WPARAM start, const std::u16string& text, bool exact)
{
    int n = count(s);
    // With 4 entries and a start of 2 the order is 3, 0, 1, 2, so the start entry itself is tried
    // last. With no entries the loop does not run and the remainder by `n` is never taken.
    int from = valid(s, start) ? static_cast<int>(start) + 1 : 0;
    for (int k = 0; k < n; ++k) {
        const std::u16string& item = s.items[(from + k) % n].text;
        if (exact ? compare_ignoring_case(item, text) == 0 : starts_with_ignoring_case(item, text))
            return (from + k) % n;
    }
    return CB_ERR;
}

LRESULT get_text(const ComboState& s, WPARAM index, LPARAM buffer)
{
    if (!valid(s, index) || !buffer)
        return CB_ERR;
    // The caller's buffer holds CB_GETLBTEXTLEN + 1 characters, as documented.
    const std::u16string& t = s.items[index].text;
    auto* out = reinterpret_cast<LPWSTR>(buffer);
    std::copy(t.begin(), t.end(), out);
    out[t.size()] = 0;
    // The length returned leaves out the terminator.
    return static_cast<LRESULT>(t.size());
}

// A choice made by the user, by key or from the list.
void choose(ComboState& s, int index)
{
    // Refusing indexes out of range lets on_key step past either end without checks of its own,
    // and choosing the same entry again sends no notification.
    if (index < 0 || index >= count(s) || index == s.current)
        return;
    // Set before the notification, so the parent's handler reads the new choice.
    s.current = index;
    redraw(s);
    notify_parent(s.hwnd, CBN_SELCHANGE);
}

void on_key(ComboState& s, WPARAM vk)
{
    // While the list is open the arrows move only its mark. Return or Space takes the marked
    // entry, Escape closes without a choice, and other keys are dropped.
    if (s.list) {
        switch (vk) {
        case VK_UP:
        case VK_LEFT:
            show_in_drop_list(s, std::max(0, s.hot - 1));
            return;
        case VK_DOWN:
        case VK_RIGHT:
            // With no entries this gives -1, no mark; from no mark in a filled list it gives the
            // first entry.
            show_in_drop_list(s, std::min(count(s) - 1, s.hot + 1));
            return;
        case VK_RETURN:
        case VK_SPACE:
            close_drop_list(s, s.hot);
            return;
        case VK_ESCAPE:
            close_drop_list(s, -1);
            return;
        }
        return;
    }
    switch (vk) {
    case VK_LEFT:
        // With nothing chosen, Left goes to the first entry, as Right does by -1 + 1. From entry 0
        // it asks for -1, which choose refuses.
        choose(s, s.current < 0 ? 0 : s.current - 1);
        return;
    case VK_RIGHT:
        choose(s, s.current + 1);
        return;
    case VK_SPACE:
        open_drop_list(s);
        return;
    }
}

void paint(const ComboState& s)
{
    OffscreenPaint p(s.hwnd);
    HDC dc = p.dc();
    const RECT& c = p.client();
    bool enabled = IsWindowEnabled(s.hwnd);
    // The field keeps its pressed look for as long as the list is open.
    fill(dc, c, s.pressed || s.list ? k_pressed : k_field);
    frame(dc, c, s.focused ? k_accent : k_border, s.focused ? 2 : 1);
    // The 40 pixels at the right are left for the arrow, so a long text ends in an ellipsis before
    // it.
    RECT words { c.left + 10, c.top, c.right - 40, c.bottom };
    if (s.current >= 0)
        text(dc, s.font, words, s.items[s.current].text, enabled ? k_text : k_text_dim,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    chevron(dc, RECT { c.right - 40, c.top, c.right - 4, c.bottom }, enabled ? k_accent : k_text_dim);
}

void on_button(ComboState& s, UINT msg, LPARAM lParam)
{
    if (msg == WM_LBUTTONDOWN) {
        SetFocus(s.hwnd);
        SetCapture(s.hwnd);
        s.pressed = true;
        redraw(s);
        return;
    }
    // A release without the capture belongs to no press on this field and must not open the list.
    if (GetCapture() != s.hwnd)
        return;
    ReleaseCapture();
    s.pressed = false;
    redraw(s);
    RECT c;
    GetClientRect(s.hwnd, &c);
    // Sliding off the field before letting go cancels the tap.
    if (gdi::rect_contains(c, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
        open_drop_list(s);
}

void on_focus(ComboState& s, bool focused)
{
    s.focused = focused;
    // The list does not outlive the focus; it closes before the parent hears CBN_KILLFOCUS.
    if (!focused && s.list)
        close_drop_list(s, -1);
    redraw(s);
    notify_parent(s.hwnd, focused ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

LRESULT on_message(ComboState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        paint(s);
        return 0;
    case WM_CREATE:
    case WM_SETFONT:
        // A new font changes the height the field needs, so it is fitted again as at creation.
        fit_height(s);
        return 0;
    case WM_DESTROY:
        if (s.list)
            DestroyWindow(s.list);
        return 0;
    case WM_GETTEXT:
        // The window text of a combo box is its chosen entry, or empty when there is none.
        return reply_text(s.current >= 0 ? s.items[s.current].text : std::u16string(), reinterpret_cast<LPWSTR>(lParam),
                          static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return s.current >= 0 ? static_cast<LRESULT>(s.items[s.current].text.size()) : 0;
    case WM_GETDLGCODE:
        // An open list asks for all keys, so that Return and Escape act on it and not on the
        // dialog's buttons. Closed, it takes only the arrows and leaves those two to the dialog.
        return s.list ? DLGC_WANTALLKEYS : DLGC_WANTARROWS;
    case WM_SETFOCUS:
        on_focus(s, true);
        return 0;
    case WM_KILLFOCUS:
        on_focus(s, false);
        return 0;
    case WM_KEYDOWN:
        on_key(s, wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        on_button(s, msg, lParam);
        return 0;
    case CB_ADDSTRING:
        return add_string(s, text_of(lParam));
    case CB_INSERTSTRING:
        return insert_string(s, wParam, text_of(lParam));
    case CB_DELETESTRING:
        return delete_string(s, wParam);
    case CB_RESETCONTENT:
        reset(s);
        return 0;
    case CB_GETCOUNT:
        return count(s);
    case CB_GETCURSEL:
        return s.current >= 0 ? s.current : CB_ERR;
    case CB_SETCURSEL:
        return set_cursel(s, wParam);
    case CB_GETLBTEXT:
        return get_text(s, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].text.size()) : CB_ERR;
    case CB_FINDSTRING:
        return find(s, wParam, text_of(lParam), false);
    case CB_FINDSTRINGEXACT:
        return find(s, wParam, text_of(lParam), true);
    case CB_SELECTSTRING: {
        LRESULT found = find(s, wParam, text_of(lParam), false);
        // Without a match the present choice stays; passing CB_ERR on to set_cursel would clear
        // it.
        return found == CB_ERR ? CB_ERR : set_cursel(s, static_cast<WPARAM>(found));
    }
    case CB_GETITEMDATA:
        return valid(s, wParam) ? s.items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
        if (!valid(s, wParam))
            return CB_ERR;
        s.items[wParam].data = lParam;
        return TRUE;
    case CB_SHOWDROPDOWN:
        // Acts only when the state asked for differs from the present one; closing this way
        // chooses nothing.
        if (wParam && !s.list)
            open_drop_list(s);
        else if (!wParam && s.list)
            close_drop_list(s, -1);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s.list ? TRUE : FALSE;
    }
    return DefWindowProcW(s.hwnd, msg, wParam, lParam);
}

} // namespace

LRESULT CALLBACK combo_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return control_proc<ComboState>(hwnd, msg, wParam, lParam, on_message);
}

} // namespace vq::controls
