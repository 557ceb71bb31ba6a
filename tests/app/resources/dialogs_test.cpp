// Dialog templates 101 and 102 run through the platform's dialog manager: every control is
// there with its class, text and behaviour-bearing style.
#include "support/harness.h"

#include "resources/Resources.h"
#include "shell/Messages.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct Control {
    int id;
    const char16_t* className;
    const char16_t* text; // null: not compared
};

// DialogBoxParamW takes a plain function pointer, which cannot carry captures, so the checks reach
// inspect_proc through this global. It must be set before the dialog runs. The function that
// check() stores refers to that call's locals and may be called only while check() is running.
std::function<void(HWND)> g_inspect;

INT_PTR CALLBACK inspect_proc(HWND dialog, UINT msg, WPARAM, LPARAM)
{
    // By WM_INITDIALOG the dialog manager has created the controls, so they can be inspected.
    // Ending the dialog here lets the modal call return without any input.
    if (msg != WM_INITDIALOG)
        return FALSE;
    g_inspect(dialog);
    EndDialog(dialog, IDOK);
    return TRUE;
}

class DialogTemplates : public vq::test::Platform {
protected:
    void SetUp() override
    {
        // The templates are looked up in the module's resource table, so it has to be registered
        // before a dialog is opened.
        RegisterAppResources();
        Platform::SetUp();
    }
    void check(WORD id, const std::vector<Control>& controls)
    {
        // ASSERT_NE leaves only the lambda, not check(), and the dialog still ends normally. The
        // count then falls short of the list, as it also does if the inspection never ran.
        int seen = 0;
        g_inspect = [&](HWND dialog) {
            WCHAR title[32] = {};
            GetWindowTextW(dialog, title, 32);
            EXPECT_EQ(std::u16string(title), u"Velquin");
            for (const Control& c : controls) {
                HWND item = GetDlgItem(dialog, c.id);
                ASSERT_NE(item, nullptr) << c.id;
                WCHAR name[32] = {};
                GetClassNameW(item, name, 32);
                EXPECT_EQ(std::u16string(name), c.className) << c.id;
                // Null skips the comparison, whereas an empty string demands an empty control. The
                // edit fields below are checked that way, while the combo boxes pass null.
                if (c.text) {
                    WCHAR text[64] = {};
                    GetWindowTextW(item, text, 64);
                    EXPECT_EQ(std::u16string(text), c.text) << c.id;
                }
                ++seen;
            }
        };
        HWND owner = create("owner", WS_VISIBLE, 0, 52, 480, 536);
        // The call is modal and returns the value given to EndDialog, so IDOK shows that
        // inspect_proc got through the inspection.
        EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), owner, inspect_proc, 0), IDOK);
        EXPECT_EQ(seen, int(controls.size()));
        DestroyWindow(owner);
    }
};

TEST_F(DialogTemplates, OptionsDialogHoldsItsSixteenControls)
{
    // The list covers the ids 1010 to 1025 without a gap. Each control is found by its id, so the
    // order of the lines does not matter.
    check(IDD_OPTIONS, {
        { 1011, u"STATIC", u"Skin:" },           { 1010, u"COMBOBOX", nullptr },
        { 1012, u"STATIC", u"Language:" },       { 1013, u"COMBOBOX", nullptr },
        { 1014, u"STATIC", u"Contacts:" },       { 1015, u"BUTTON", u"Show images." },
        { 1016, u"BUTTON", u"Show in single line." }, { 1017, u"STATIC", u"Favorites:" },
        { 1018, u"BUTTON", u"Show images." },    { 1019, u"BUTTON", u"Show in single line." },
        { 1020, u"STATIC", u"Email account:" },  { 1021, u"COMBOBOX", nullptr },
        { 1022, u"STATIC", u"Browser path:" },   { 1023, u"EDIT", u"" },
        { 1024, u"STATIC", u"Name Format:" },    { 1025, u"COMBOBOX", nullptr },
    });
}

TEST_F(DialogTemplates, SimEntryDialogHoldsNameAndNumber)
{
    check(IDD_SIM_ENTRY, {
        { 1030, u"STATIC", u"Name:" }, { 1031, u"EDIT", u"" },
        { 1033, u"STATIC", u"Phone Number:" }, { 1034, u"EDIT", u"" },
    });
}

TEST_F(DialogTemplates, ListsSortWhereTheTemplateSaysSo)
{
    g_inspect = [](HWND dialog) {
        // "Zeta" is added first, so entry 0 tells the two styles apart: a sorted box moves "Alpha"
        // ahead of it, an unsorted one leaves "Zeta" in front.
        for (int id : { 1010, 1025 })
            for (const char16_t* entry : { u"Zeta", u"Alpha" })
                SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        WCHAR first[16] = {};
        SendDlgItemMessageW(dialog, 1010, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
        EXPECT_EQ(std::u16string(first), u"Alpha"); // sorted skins
        SendDlgItemMessageW(dialog, 1025, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
        EXPECT_EQ(std::u16string(first), u"Zeta"); // name formats keep the order of adding
    };
    HWND owner = create("owner", WS_VISIBLE, 0, 52, 480, 536);
    EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_OPTIONS), owner, inspect_proc, 0), IDOK);
}

} // namespace
