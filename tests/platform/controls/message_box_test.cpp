// The platform's message box: modal over its owner, opened even while the owner is being
// created, answered by taps and keys, with its icon drawn.
#include "fixture.h"

#include <functional>
#include <string>

namespace vq::test {
namespace {

class MessageBox : public Controls {
protected:
    void TearDown() override
    {
        s_action = nullptr;
        Controls::TearDown();
    }

    // Runs `action` on the open box from inside its modal loop (a timer that falls due when the
    // script moves the clock), so it can look at the screen and answer.
    void when_open(std::function<void(HWND box)> action)
    {
        s_action = std::move(action);
        SetTimer(parent, 77, 10, on_timer);
        script("wait 20\n");
    }
    // A scripted tap on one of the box's buttons.
    void tap_button(HWND box, int id)
    {
        RECT r;
        GetWindowRect(GetDlgItem(box, id), &r);
        script(("tap " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) + "\n")
                   .c_str());
    }

private:
    static inline std::function<void(HWND)> s_action;
    static void CALLBACK on_timer(HWND hwnd, UINT, UINT_PTR id, DWORD)
    {
        KillTimer(hwnd, id);
        if (s_action)
            s_action(local_window(u"#32770"));
    }
};

// A window that shows a start-up error from its WM_CREATE, as the program's main window does.
LRESULT CALLBACK starting_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Platform::current->record(hwnd, msg, wParam, lParam);
    if (msg == WM_CREATE) {
        int answer = MessageBoxW(hwnd, u"Skin file ERROR!", u"Velquin", MB_ICONERROR);
        Platform::current->record(hwnd, WM_APP, static_cast<WPARAM>(answer), 0);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(MessageBox, OpenedWhileItsOwnerIsCreatedItBlocksOnlyUntilAnswered)
{
    WNDCLASSW wc {};
    wc.lpfnWndProc = starting_proc;
    wc.lpszClassName = u"Starting";
    ASSERT_NE(RegisterClassW(&wc), 0);
    std::u16string caption, shown_text;
    when_open([&](HWND box) {
        ASSERT_NE(box, nullptr);
        caption = text(box);
        EXPECT_FALSE(IsWindowEnabled(GetWindow(box, GW_OWNER))) << "the owner is disabled";
        RECT r;
        GetWindowRect(box, &r);
        EXPECT_EQ(r.left + r.right, 480) << "centred";
        tap_button(box, IDOK);
    });
    PostMessageW(parent, WM_USER, 0, 0); // posted before: handled inside the box's loop
    for (UINT activation : { WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_SHOWWINDOW })
        ignored.push_back(activation);
    name(nullptr, "main");
    HWND main = CreateWindowExW(0, u"Starting", u"Velquin", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    name(main, "main");
    EXPECT_EQ(caption, u"Velquin");
    EXPECT_TRUE(IsWindowEnabled(main));
    pump();
    OK_SEQUENCE((std::vector<Expected> {
                    { "main", WM_CREATE, k_sent },
                    { "parent", WM_USER, k_sent },               // dispatched by the box's loop, not the test's
                    { "main", WM_APP, k_sent | k_wparam, IDOK }, // MessageBoxW returned IDOK
                    { "main", WM_SIZE, k_sent },                 // and the creation went on
                    { "main", WM_MOVE, k_sent },
                }),
                "a message box inside WM_CREATE");
}

TEST_F(MessageBox, AnsweredByKeysAndTaps)
{
    struct Case {
        const char* name;
        UINT type;
        const char* keys; // script; null: tap the button `tap`
        int tap;
        int expected;
    };
    const Case cases[] = {
        { "OK, Enter", MB_OK, "key Enter\n", 0, IDOK },
        { "OK, Esc", MB_OK, "key Escape\n", 0, IDOK },
        { "OK / Cancel, Esc", MB_OKCANCEL, "key Escape\n", 0, IDCANCEL },
        { "OK / Cancel, Right, Enter", MB_OKCANCEL, "key Right\nkey Enter\n", 0, IDCANCEL },
        { "Yes / No, Enter", MB_YESNO, "key Enter\n", 0, IDYES },
        { "Yes / No, second default", MB_YESNO | MB_DEFBUTTON2, "key Enter\n", 0, IDNO },
        { "Yes / No, Esc does nothing", MB_YESNO, "key Escape\nkey Enter\n", 0, IDYES },
        { "Yes / No / Cancel, Left wraps", MB_YESNOCANCEL, "key Left\nkey Enter\n", 0, IDCANCEL },
        { "Yes / No, tap No", MB_YESNO | MB_ICONQUESTION, nullptr, IDNO, IDNO },
        { "OK / Cancel, tap OK", MB_OKCANCEL, nullptr, IDOK, IDOK },
    };
    for (const Case& c : cases) {
        if (c.keys)
            script(c.keys);
        else
            when_open([&](HWND box) { tap_button(box, c.tap); });
        EXPECT_EQ(MessageBoxW(parent, u"Delete the contact?", u"Velquin", c.type), c.expected) << c.name;
        EXPECT_EQ(local_window(u"#32770"), nullptr) << c.name;
        EXPECT_TRUE(IsWindowEnabled(parent)) << c.name;
        EXPECT_EQ(GetForegroundWindow(), parent) << c.name;
        pump();
    }
}

TEST_F(MessageBox, TheIconIsDrawn)
{
    struct Case {
        UINT icon;
        COLORREF near_top; // a point inside the icon near its top edge
    };
    const Case cases[] = {
        { MB_ICONERROR, RGB(208, 48, 48) },
        { MB_ICONWARNING, RGB(240, 176, 32) },
        { MB_ICONINFORMATION, RGB(0, 110, 220) },
        { MB_ICONQUESTION, RGB(0, 110, 220) },
    };
    for (const Case& c : cases) {
        COLORREF seen = CLR_INVALID;
        when_open([&](HWND box) {
            RECT r;
            GetWindowRect(box, &r);
            seen = pixel(r.left + 20 + 28, r.top + 20 + 10); // the icon: 56 pixels, 20 in from the corner
            script("key Enter\n");
        });
        EXPECT_EQ(MessageBoxW(parent, u"Language file ERROR!", u"Velquin", MB_OK | c.icon), IDOK);
        EXPECT_EQ(seen, c.near_top) << std::hex << c.icon;
    }
}

TEST_F(MessageBox, BadArgumentsFailAtOnce)
{
    EXPECT_EQ(MessageBoxW(parent, u"x", u"y", 2 /* abort, retry, ignore: not offered */), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    HWND gone = create("gone", 0, 0, 0, 10, 10);
    DestroyWindow(gone);
    EXPECT_EQ(MessageBoxW(gone, u"x", u"y", MB_OK), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    script("key Enter\n");
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDOK) << "no owner, no texts";
}

TEST_F(MessageBox, ATextTallerThanTheScreenIsCutAboveTheButtons)
{
    std::u16string huge;
    for (int i = 0; i < 1000; ++i)
        huge += u"long text ";
    RECT box {}, button {};
    COLORREF above_button = 0, margin = 1;
    when_open([&](HWND b) {
        GetWindowRect(b, &box);
        GetWindowRect(GetDlgItem(b, IDOK), &button);
        above_button = pixel(240, button.top - 4);
        margin = pixel(box.left + 8, button.top - 4);
        script("key Enter\n");
    });
    EXPECT_EQ(MessageBoxW(parent, huge.c_str(), u"Velquin", MB_OK), IDOK);
    EXPECT_GE(box.top, 52) << "below the status bar";
    EXPECT_LE(box.bottom, 640);
    EXPECT_GT(button.top, box.top);
    EXPECT_LE(button.bottom, box.bottom);
    EXPECT_EQ(above_button, margin) << "no text drawn just above the buttons";
}

} // namespace
} // namespace vq::test
