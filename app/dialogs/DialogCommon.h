// What the program's modal dialogs share: language texts, the soft-key bar and full-screen set-up.
#pragma once

#include "config/LanguageStrings.h"

#include <platform/win.h>

// The text of `key` in the loaded language, or its English default before a language is loaded.
LPCWSTR DialogText(LangKey key);

// Full screen with a scroll bar when needed and a close button, then the soft-key menu bar
// (layout resource 300) with OK on the left and Cancel on the right. Returns the menu bar, null
// when it could not be made.
HWND InitSoftKeyDialog(HWND dialog);

// Sets each control's text to the language text of its key.
struct DialogLabel {
    WORD id;
    LangKey key;
};
void SetDialogLabels(HWND dialog, const DialogLabel* labels, int count);

// A row of a dialog template: a label and the controls beside it (or, `stacked`, below it).
struct LabelRow {
    WORD label;
    WORD controls[2]; // 0: none
    bool stacked;
};
// The template's columns hold the English texts; a language's may be longer. When any label or
// check box of `rows` (top to bottom) is too narrow for its text, every row goes into one column:
// each label above its controls, all as wide as the dialog's widest control reaches. The texts
// are then shown whole, and the dialog scrolls what no longer fits.
void StackRowsWhenCut(HWND dialog, const LabelRow* rows, int count);
