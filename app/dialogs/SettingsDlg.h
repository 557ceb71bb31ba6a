// The options dialog (template 101): skin, language, list looks, e-mail account, browser and name
// format, read from and written back to the registry.
#pragma once

#include <platform/win.h>

// Runs the dialog modally over `owner`: IDOK when the user confirmed (the values are then saved),
// 0 when cancelled or when `owner` is null. *changed, when given, says whether a confirmed dialog
// holds anything other than what it showed when it opened.
INT_PTR ShowOptionsDialog(HWND owner, bool* changed = nullptr);

namespace vq::dialogs {

constexpr int kOptionListTextMax = 99; // characters kept of a list entry's text

} // namespace vq::dialogs
