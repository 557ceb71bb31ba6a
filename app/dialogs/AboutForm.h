// The about window: logo, product name and version, banner and the maker's contact lines, drawn
// the same under every skin and language.
#pragma once

#include <platform/win.h>

constexpr WCHAR ABOUT_FORM_CLASS[] = u"AboutForm";

// Registers the class if needed and opens a new about window (full screen, OK in the title bar,
// which hides it); null when the window cannot be made. The caller keeps the window.
HWND ShowAboutWindow(HWND owner, int showCommand);

namespace vq::dialogs {

// The about window's rectangles in client pixels.
struct AboutLayout {
    RECT logo, banner;
    RECT row[6]; // name, platform, version, web address, e-mail address, rights notice
};
AboutLayout about_layout(const RECT& client);

} // namespace vq::dialogs
