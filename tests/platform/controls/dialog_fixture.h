// Dialog tests' fixture: a small template with a label, a sorted drop-down list, a check box, a
// name edit and a digits-only edit, and a dialog procedure that records what it gets, saves the
// values on IDOK and raises the input panel while an edit has the focus.
#pragma once

#include "fixture.h"

#include <functional>

namespace vq::test {

enum : int { k_label = 1011, k_skin = 1010, k_images = 1015, k_name = 1031, k_number = 1034 };

extern const VQ_DLGTEMPLATE k_test_template;

// What the dialog shows when confirmed.
struct Values {
    bool saved = false;
    UINT images = 0;
    std::u16string skin, name, number;
};

class Dialogs : public Controls {
protected:
    void SetUp() override;
    void TearDown() override;

    // DialogBoxIndirectParamW of the test template over `parent`, with `param`.
    INT_PTR run(LPARAM param = 0, const VQ_DLGTEMPLATE* t = &k_test_template);
    HWND modeless(const VQ_DLGTEMPLATE* t = &k_test_template);
    // The middle of a control of the dialog, on the screen.
    static POINT centre(HWND dialog, int id);
    // Script lines that tap the middle of a control.
    static std::string tap_line(HWND dialog, int id);

public:
    static Dialogs* fixture;
    static INT_PTR CALLBACK dialog_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

    Values values;
    LPARAM init_param = 0;
    BOOL init_result = TRUE;
    std::function<void(HWND)> on_init;            // runs at the end of WM_INITDIALOG
    std::function<bool(HWND, WPARAM)> on_command; // true: handled, skip the default handling
};

} // namespace vq::test
