// The main form's test platform with the shipped default skin and English texts loaded, both
// popup classes registered, and an owner window. Only the messages that carry the popups' results
// are recorded: those the owner gets and the commands the popup window gets.
#pragma once

#include "app/shell/main_form_fixture.h"

#include "common/Messages.h"
#include "config/LanguageStrings.h"
#include "config/SkinResources.h"
#include "popups/MenuCtrl.h"
#include "popups/MsgBoxCtrl.h"
#include "support/bitmap_pixel.h"

#include <memory>

inline bool same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class PopupTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        settings(u"Default", u"English");
        config = std::make_unique<AppSettings>();
        skin = std::make_unique<SkinResources>();
        ASSERT_TRUE(skin->Load(*config));
        language = std::make_unique<LanguageStrings>();
        ASSERT_TRUE(language->Load(*config));
        RegisterMenuCtrl(skin.get(), config.get(), language.get());
        RegisterMsgBoxCtrl(skin.get(), config.get(), language.get());
        WNDCLASSW wc {};
        wc.lpfnWndProc = owner_proc;
        wc.lpszClassName = u"PopupOwner";
        RegisterClassW(&wc);
        owner = CreateWindowExW(0, u"PopupOwner", u"Owner", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        name(owner, "owner");
        pump();
    }
    void TearDown() override
    {
        for (HWND w : { popup, owner })
            if (w && IsWindow(w))
                DestroyWindow(w);
        pump();
        MainFormTest::TearDown();
    }

    // Watches a popup just opened: its commands are recorded under `label`.
    void watch(HWND window, const char* label)
    {
        popup = window;
        ASSERT_NE(popup, nullptr);
        name(popup, label);
        s_original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(popup, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(popup_spy)));
        pump();
        clear();
    }

    // Another application's window comes to the front (the caller destroys it).
    HWND bring_other_forward()
    {
        HWND other = CreateWindowExW(0, u"PopupOwner", u"Other", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(other);
        pump();
        return other;
    }

    // A point of the popup's client area on the screen, and pointer input there.
    POINT screen(int x, int y) { return vq::test::on_screen(popup, x, y); }
    void down(int x, int y) { press_in(popup, x, y); }
    void to(int x, int y) { move_in(popup, x, y); }
    void up(int x, int y) { release_in(popup, x, y); }
    RECT client()
    {
        RECT r {};
        GetClientRect(popup, &r);
        return r;
    }

    std::unique_ptr<AppSettings> config;
    std::unique_ptr<SkinResources> skin;
    std::unique_ptr<LanguageStrings> language;
    HWND owner = nullptr;
    HWND popup = nullptr;

private:
    static LRESULT CALLBACK owner_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
    {
        if (msg == MSG_MENU_RESULT || msg == MSG_MSGBOX_RESULT || msg == WM_COMMAND)
            current->record(hwnd, msg, w, l);
        return DefWindowProcW(hwnd, msg, w, l);
    }
    static LRESULT CALLBACK popup_spy(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
    {
        if (msg == WM_COMMAND)
            current->record(hwnd, msg, w, l);
        return CallWindowProcW(s_original, hwnd, msg, w, l);
    }
    static inline WNDPROC s_original = nullptr;
};
