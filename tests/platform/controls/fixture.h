// The controls' test fixture: a visible parent window that records the notifications its
// controls send, and small readers of control text and screen pixels.
#pragma once

#include "support/harness.h"

#include <platform/gdi.h>

#include <string>

namespace vq::test {

class Controls : public Platform {
protected:
    void SetUp() override;

    // A child control of `parent` named `n`, at (x, y) in the parent's client area.
    HWND child(const char* n, LPCWSTR cls, DWORD style, int x, int y, int w, int h, int id, LPCWSTR text = u"");
    // A tap at the middle of a window.
    void tap_on(HWND hwnd);
    // Typed text, one WM_CHAR per UTF-16 unit, as the display's text input gives it.
    void type(const std::u16string& s);
    COLORREF pixel(int x, int y) const;

    HWND parent = nullptr;
};

// A top-level window of this process with the class (FindWindowW would also ask other
// processes, such as other tests running at the same time).
HWND local_window(LPCWSTR cls);
// The whole text of a window.
std::u16string text(HWND hwnd);
// A WM_COMMAND notification expected from control `id` with `code`, sent to the parent.
Expected notification(const char* window, int id, WORD code);

} // namespace vq::test
