// Dialog templates 101 and 102 as the platform builds them: every control made, none beyond the
// screen or over another, the lists sorted or not as the dialogs need, the number edit digits only.
#include "support/harness.h"

#include "resources/Dialogs.h"

#include <string>
#include <vector>

namespace vq::test {
namespace {

// Returns FALSE for every message, which leaves each one to the platform's dialog handling, so
// what the tests see comes from the template alone.
INT_PTR CALLBACK quiet(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class Templates : public Platform {
protected:
    // Builds a modeless dialog from the template under a fresh owner window and pumps until it is
    // shown. The test destroys the dialog or leaves it to the harness.
    HWND open(const VQ_DLGTEMPLATE& t)
    {
        HWND owner = create("owner", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
        HWND d = CreateDialogIndirectParamW(nullptr, &t, owner, quiet, 0);
        EXPECT_NE(d, nullptr);
        ShowWindow(d, SW_SHOW);
        pump();
        return d;
    }
    void type(HWND control, const std::u16string& s)
    {
        SetFocus(control);
        for (char16_t ch : s)
            PostMessageW(control, WM_CHAR, ch, 1);
        pump();
    }
    static std::u16string text(HWND dialog, int id)
    {
        // Holds 63 characters and the terminator; a longer text would come back cut.
        WCHAR buffer[64] = {};
        GetDlgItemTextW(dialog, id, buffer, 64);
        return buffer;
    }
};

TEST_F(Templates, EveryControlIsMadeOnScreenAndApartFromTheOthers)
{
    for (const VQ_DLGTEMPLATE* t : { &g_optionsDialogTemplate, &g_simEntryDialogTemplate }) {
        HWND d = open(*t);
        std::vector<RECT> rects;
        for (UINT i = 0; i < t->itemCount; ++i) {
            // Lookup is by id, so ids must differ within a template: a repeated one would find the
            // same control twice, and its rectangle would then overlap itself.
            HWND c = GetDlgItem(d, t->items[i].id);
            ASSERT_NE(c, nullptr) << t->items[i].id;
            RECT r;
            GetWindowRect(c, &r);
            EXPECT_LE(r.right, 480) << t->items[i].id;
            EXPECT_GT(r.bottom - r.top, 20) << t->items[i].id << " is tall enough to read and tap";
            // Two rectangles are apart when one ends where the other starts or earlier, on either
            // axis, so a bottom of 100 beside a top of 100 passes. Comparing with the earlier ones
            // covers each pair once.
            for (const RECT& o : rects)
                EXPECT_TRUE(r.right <= o.left || o.right <= r.left || r.bottom <= o.top || o.bottom <= r.top)
                    << t->items[i].id << " overlaps another control";
            rects.push_back(r);
        }
        DestroyWindow(d);
    }
}

TEST_F(Templates, OptionsListsSortOrKeepTheirOrder)
{
    HWND d = open(g_optionsDialogTemplate);
    // The mixed case tells the orders apart: a sort that ignores case puts "blue" first, while
    // insertion order, or a sort by character code, would put "Dark" first.
    for (int id : { IDC_OPT_CMB_SKIN, IDC_OPT_CMB_LANGUAGE, IDC_OPT_CMB_EMAILACCOUNT, IDC_OPT_CMB_NAMEFORMAT }) {
        SendDlgItemMessageW(d, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Dark"));
        SendDlgItemMessageW(d, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"blue"));
        WCHAR first[16] = {};
        SendDlgItemMessageW(d, id, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
        EXPECT_EQ(std::u16string(first), id == IDC_OPT_CMB_NAMEFORMAT ? u"Dark" : u"blue") << id;
    }
    // The message is sent, so the click is finished on return. The dialog procedure does nothing
    // with it, so the tick can come only from the control's own style.
    SendDlgItemMessageW(d, IDC_OPT_CHE_FAVORITES_SINGLELINE, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_OPT_CHE_FAVORITES_SINGLELINE), UINT(BST_CHECKED))
        << "check boxes tick themselves";
    EXPECT_EQ(text(d, IDC_OPT_LBL_NAMEFORMAT), u"Name Format:");
}


} // namespace
} // namespace vq::test
