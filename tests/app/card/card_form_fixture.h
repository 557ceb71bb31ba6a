// The card over a main form made as the program makes it (whose skin, settings and texts the card
// takes), with the card, its lists and the main form watched: the commands, private messages and
// store notifications they get are recorded, and so are the windows that come up over the card.
#pragma once

#include "card_fixture.h"
#include "support/soft_keys.h"

#include "card/ContactCardState.h"
#include "card/ListCCardCallsCtrl.h"
#include "card/ListCCardCardCtrl.h"
#include "common/Messages.h"
#include "support/bitmap_pixel.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

class CardFormTest : public CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        DestroyWindow(parent); // the card's parent is the main form
        parent = nullptr;
        s_originals.clear();
        s_covering.clear();
        s_counts.clear();
        before_main_form();
        open();
        ASSERT_NE(m_main, nullptr);
        s_main = m_main;
        spy(m_main, "main");
    }
    void TearDown() override
    {
        if (HWND card = contact_card().window)
            DestroyWindow(card);
        CardTest::TearDown();
    }
    // Settings the main form reads when it is made.
    virtual void before_main_form() {}

    // Opens the card of `id` as the main form does, and watches it.
    HWND open_card(long id, LPCWSTR page = u"-card")
    {
        HWND card = OpenContactCard(m_main, page, SW_SHOW, id);
        pump();
        if (card) {
            spy(card, "card");
            spy(contact_card().detailsList, "details");
            spy(contact_card().callsList, "calls");
        }
        clear();
        s_covering.clear();
        s_counts.clear();
        return card;
    }

    const ContactCardLayout& layout() const { return contact_card().layout; }
    // The screen pixel at a point of the card's client area, as 0xRRGGBB.
    std::uint32_t card_pixel(int x, int y)
    {
        POINT p = vq::test::on_screen(contact_card().window, x, y);
        return pixel(p.x, p.y);
    }
    // Whether the rectangle of the card shows the bitmap, pixel for pixel, at the bitmap's own size.
    bool shows(const RECT& r, SkinBitmap which)
    {
        HBITMAP b = skin->Bitmap(which);
        for (int y = r.top; y < r.bottom; y += 7)
            for (int x = r.left; x < r.right; x += 7)
                if (card_pixel(x, y) != vq::test::bitmap_pixel(b, x - r.left, y - r.top))
                    return false;
        return true;
    }
    // Pointer input at a point of the card's client area.
    void down(int x, int y) { press_in(contact_card().window, x, y); }
    void to(int x, int y) { move_in(contact_card().window, x, y); }
    void up(int x, int y) { release_in(contact_card().window, x, y); }

    std::u16string soft_key(int index) { return vq::test::soft_key_caption(contact_card().menuBar, index); }
    bool visible(HWND w) { return w && IsWindowVisible(w); }
    int shown_page()
    {
        const ContactCardState& c = contact_card();
        if (visible(c.detailsList) == visible(c.callsList))
            return -1;
        return visible(c.callsList) ? CARD_TAB_CALLS : CARD_TAB_DETAILS;
    }
    // Runs the queue with real time passing until `done` holds: the store's and the registry's
    // notifications come from their watchers. False after 5 s.
    bool wait_until(const std::function<bool()>& done)
    {
        for (int i = 0; i < 500; ++i) {
            pump();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    // How often the watched windows have got `msg` since the card opened.
    static int received(UINT msg) { return s_counts[msg]; }
    // The titles of the windows that took the foreground from the card (or a popup of it watched
    // too), oldest first.
    static std::vector<std::u16string>& covering() { return s_covering; }

    // Records what `window` gets under `label`, then lets it handle the message.
    void spy(HWND window, const char* label)
    {
        ASSERT_NE(window, nullptr);
        name(window, label);
        s_originals[window] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(spy_proc)));
    }

private:
    // Of the main form only what the card sends it.
    static bool watched(HWND hwnd, UINT msg)
    {
        if (hwnd == s_main)
            return msg == MSG_RELOAD_CONTACTS;
        return msg == WM_COMMAND || (msg >= MSG_SELECT_TAB && msg <= MSG_MSGBOX_RESULT) ||
               (msg >= PIM_ITEM_CREATED_LOCAL && msg <= PIM_ITEM_CHANGED_REMOTE);
    }
    static LRESULT CALLBACK spy_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l)
    {
        if (watched(hwnd, msg)) {
            current->record(hwnd, msg, w, l);
            ++s_counts[msg];
        }
        if (msg == WM_ACTIVATE && LOWORD(w) == WA_INACTIVE && l && hwnd != s_main) {
            WCHAR title[64] = {};
            GetWindowTextW(reinterpret_cast<HWND>(l), title, 64);
            s_covering.push_back(title);
        }
        return CallWindowProcW(s_originals[hwnd], hwnd, msg, w, l);
    }
    static inline std::map<HWND, WNDPROC> s_originals;
    static inline std::vector<std::u16string> s_covering;
    static inline std::map<UINT, int> s_counts;
    static inline HWND s_main = nullptr;
};
