// The single-line edit: typed text and what ES_NUMBER refuses, the editing keys, the length
// limit, cutting reads, selection by drag, horizontal scrolling and the parent's notifications.
#include "fixture.h"

#include <array>
#include <vector>

namespace vq::test {
namespace {

// Types, presses keys and drags in a single-line edit, then checks its text, its selection and the
// notifications to the parent. Most tests start from edit(), which returns a focused control with
// an empty record, and read the caret back through selection(). Lengths and positions count UTF-16
// units, so a surrogate pair takes two places, yet it is typed, deleted and cut as one character.
constexpr int k_id = 1031;

class Edit : public Controls {
protected:
    HWND edit(DWORD style = 0, int width = 300)
    {
        HWND e = child("edit", u"EDIT", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | style, 10, 10, width, 44, k_id);
        // The focus change is recorded as well, so the queue is pumped and the record cleared
        // after it, in this order.
        SetFocus(e);
        pump();
        clear();
        return e;
    }
    // Start and end are equal when nothing is selected; both are then the caret position.
    static std::pair<DWORD, DWORD> selection(HWND e)
    {
        DWORD start = 0, end = 0;
        SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return { start, end };
    }
};

TEST_F(Edit, TypedTextKeepsWhatTheStyleAllows)
{
    struct Case {
        const char* name;
        DWORD style;
        std::u16string typed;
        std::u16string expected;
    };
    // Refused characters are dropped one by one and the rest is kept: "12ab+3 4" becomes "1234".
    // Tab, Enter and Esc arrive as characters too, but leave nothing in the text.
    const Case cases[] = {
        { "plain", 0, u"ab+1 2", u"ab+1 2" },
        { "digits only", ES_NUMBER, u"12ab+3 4", u"1234" },
        { "digits only, nothing fits", ES_NUMBER, u"abc+-", u"" },
        { "control characters are keys", 0, u"a\tb\r\x1b", u"ab" },
        { "surrogate pair", 0, u"x\U0001F600y", u"x\U0001F600y" },
    };
    for (const Case& c : cases) {
        HWND e = edit(c.style);
        type(c.typed);
        EXPECT_EQ(text(e), c.expected) << c.name;
        DestroyWindow(e);
    }
}

TEST_F(Edit, EditingKeysMoveTheCaretAndDelete)
{
    struct Case {
        const char* name;
        std::vector<UINT> keys; // after the keys, 'X' is typed when `then_type`
        bool then_type;
        std::u16string expected;
        DWORD caret;
    };
    // Each case starts with the caret at 5, after "hello". Left twice puts it at 3, so Backspace
    // removes the second "l" and leaves the caret at 2. At either end of the text, the key that
    // would go past it does nothing.
    const Case cases[] = {
        { "Home, Delete", { VK_HOME, VK_DELETE }, false, u"ello", 0 },
        { "End, Backspace", { VK_END, VK_BACK }, false, u"hell", 4 },
        { "Left twice, Backspace", { VK_LEFT, VK_LEFT, VK_BACK }, false, u"helo", 2 },
        { "Home, Right, type", { VK_HOME, VK_RIGHT }, true, u"hXello", 2 },
        { "Delete at the end", { VK_DELETE, VK_RIGHT }, false, u"hello", 5 },
        { "Backspace at the start", { VK_HOME, VK_LEFT, VK_BACK }, false, u"hello", 0 },
    };
    for (const Case& c : cases) {
        HWND e = edit();
        type(u"hello");
        for (UINT vk : c.keys)
            key(vk);
        if (c.then_type)
            type(u"X");
        EXPECT_EQ(text(e), c.expected) << c.name;
        EXPECT_EQ(selection(e), std::make_pair(c.caret, c.caret)) << c.name;
        DestroyWindow(e);
    }
}

TEST_F(Edit, BackspaceTakesASurrogatePairWhole)
{
    HWND e = edit();
    // Three units for two characters; removing a single unit would leave half a pair behind.
    type(u"a\U0001F600");
    key(VK_BACK);
    EXPECT_EQ(text(e), u"a");
}

TEST_F(Edit, TypingStopsAtTheLimit)
{
    HWND e = edit();
    SendMessageW(e, EM_LIMITTEXT, 5, 0);
    EXPECT_EQ(SendMessageW(e, EM_GETLIMITTEXT, 0, 0), 5);
    type(u"1234567");
    EXPECT_EQ(text(e), u"12345");
    // Five characters fit and each gives EN_CHANGE. The sixth and seventh change nothing and give
    // EN_MAXTEXT instead.
    OK_SEQUENCE(
        (std::vector<Expected> { notification("parent", k_id, EN_CHANGE), notification("parent", k_id, EN_CHANGE),
                                 notification("parent", k_id, EN_CHANGE), notification("parent", k_id, EN_CHANGE),
                                 notification("parent", k_id, EN_CHANGE), notification("parent", k_id, EN_MAXTEXT),
                                 notification("parent", k_id, EN_MAXTEXT) }),
        "typing past the limit");

    // A selection makes room: two characters replaced by one.
    SendMessageW(e, EM_SETSEL, 0, 2);
    // At the limit of 5, removing "12" before the length is checked leaves room: 5 - 2 + 1 = 4.
    type(u"9");
    EXPECT_EQ(text(e), u"9345");
    // A pasted text is cut to the room left.
    SendMessageW(e, EM_SETSEL, 4, 4);
    // Four of five places are taken, so just the "a" goes in.
    SendMessageW(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"abcdef"));
    EXPECT_EQ(text(e), u"9345a");
    // A pair that does not fit whole is refused whole.
    SendMessageW(e, EM_LIMITTEXT, 6, 0);
    // One place is free under the new limit of 6. The pair needs two and is refused, after which
    // "b" still fits.
    type(u"\U0001F600b");
    EXPECT_EQ(text(e), u"9345ab");
}

TEST_F(Edit, ReadsCutToTheBufferAndNeverWriteBeyondIt)
{
    HWND e = edit();
    SetWindowTextW(e, u"ab\U0001F600cdef");
    struct Case {
        int size;
        int copied;
        std::u16string expected;
    };
    // `size` includes the null and `copied` does not. A size of 4 has room for three units, but
    // the third is the first half of the pair, so two are copied; a size of 5 takes the pair
    // whole.
    const Case cases[] = {
        { 1, 0, u"" },
        { 3, 2, u"ab" },
        { 4, 2, u"ab" }, // the pair would be split: it stays out whole
        { 5, 4, u"ab\U0001F600" },
        { 20, 8, u"ab\U0001F600cdef" },
    };
    for (const Case& c : cases) {
        std::array<WCHAR, 24> buffer;
        // The filler shows which places were written; from index `size` on it has to be intact.
        buffer.fill(0xABCD);
        EXPECT_EQ(GetDlgItemTextW(parent, k_id, buffer.data(), c.size), static_cast<UINT>(c.copied)) << c.size;
        EXPECT_EQ(std::u16string(buffer.data()), c.expected) << c.size;
        for (size_t i = c.size; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xABCD) << "written past a buffer of " << c.size;
    }
    // With a size of 0 there is no room even for the null, so nothing at all may be written.
    std::array<WCHAR, 2> untouched { 0xABCD, 0xABCD };
    EXPECT_EQ(GetDlgItemTextW(parent, k_id, untouched.data(), 0), 0u);
    EXPECT_EQ(untouched[0], 0xABCD);
}

TEST_F(Edit, DragSelectsAndTypingReplacesTheSelection)
{
    HWND e = edit();
    SetWindowTextW(e, u"hello world");
    RECT r;
    GetWindowRect(e, &r);
    // The press lands before the first letter and the release beyond the last, so the drag covers
    // all 11 characters.
    press(r.left + 11, r.top + 20);
    move(r.left + 100, r.top + 20);
    move(r.right - 5, r.top + 20);
    release(r.right - 5, r.top + 20);
    EXPECT_EQ(selection(e), std::make_pair(DWORD(0), DWORD(11)));
    type(u"Z");
    EXPECT_EQ(text(e), u"Z");
}

TEST_F(Edit, ScrollsToKeepTheCaretInView)
{
    HWND e = edit(0, 200);
    // Forty letters are wider than the 200-pixel field, so typing has scrolled it to its end.
    type(std::u16string(40, u'w'));
    // With the end in view, a tap near the right edge lands near the end of the text.
    tap_in(e, 185, 20);
    EXPECT_GE(selection(e).first, 35u);
    // Home has to scroll back to the start. The next tap hits the same point, so the lower
    // position it gives comes from the scrolling alone.
    key(VK_HOME);
    tap_in(e, 185, 20);
    EXPECT_LE(selection(e).first, 15u);
}

TEST_F(Edit, FocusAndChangesAreToldToTheParent)
{
    // Made without edit(), which would clear the focus messages expected below.
    HWND e = child("edit", u"EDIT", WS_BORDER, 10, 10, 300, 44, k_id);
    SetFocus(e);
    type(u"a");
    // Unlike the list calls of a combo, setting the text from the program does send EN_CHANGE,
    // which accounts for the second one.
    SetWindowTextW(e, u"set");
    SetFocus(parent);
    OK_SEQUENCE((std::vector<Expected> {
                    { "parent", WM_KILLFOCUS, k_sent },
                    notification("parent", k_id, EN_SETFOCUS),
                    notification("parent", k_id, EN_CHANGE),
                    notification("parent", k_id, EN_CHANGE),
                    notification("parent", k_id, EN_KILLFOCUS),
                    { "parent", WM_SETFOCUS, k_sent },
                }),
                "focus in, type, set, focus out");
}

} // namespace
} // namespace vq::test
