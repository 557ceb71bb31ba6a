// Activation: WM_ACTIVATE when the foreground window changes, by showing, clicking, hiding and
// SetForegroundWindow with and without its owned windows.
#include "support/harness.h"

namespace vq::test {
namespace {

// Brings windows to the foreground or takes them away, then compares the recorded messages with an
// expected list, in order. full() uses the default placement, where a later window covers an
// earlier one. Creating a window already produces messages, so a test calls clear() just before
// the step it checks, often after pump() has drained what was still queued. GetForegroundWindow()
// then confirms that the resulting state agrees with the messages.
class Activation : public Platform {
protected:
    HWND full(const char* n, HWND owner = nullptr)
    {
        return create(n, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner);
    }
};

// For entries that check the wParam, which in WM_ACTIVATE is the WA_ code. The lParam counts only
// where kLParam is added, so the 0 written in its place elsewhere is filler.
constexpr unsigned kState = kSent | kWParam;

TEST_F(Activation, ShowingANewWindowDeactivatesTheOld)
{
    HWND a = full("a");
    clear();
    HWND b = full("b");
    // The old window is deactivated before the new one is activated, and focus moves after both.
    // Each WM_ACTIVATE names the other window in its lParam.
    OK_SEQUENCE((std::vector<Expected> {
                    { "b", WM_CREATE, kSent },
                    { "b", WM_SIZE, kSent },
                    { "b", WM_MOVE, kSent },
                    { "b", WM_SHOWWINDOW, kSent },
                    { "a", WM_ACTIVATE, kState | kLParam, WA_INACTIVE, reinterpret_cast<LPARAM>(b) },
                    { "b", WM_ACTIVATE, kState | kLParam, WA_ACTIVE, reinterpret_cast<LPARAM>(a) },
                    { "a", WM_KILLFOCUS, kSent },
                    { "b", WM_SETFOCUS, kSent },
                }),
                "a second full-screen window");
    EXPECT_EQ(GetForegroundWindow(), b);
}

TEST_F(Activation, ClickingAWindowBehindActivatesItByClick)
{
    HWND a = create("a", WS_VISIBLE, 0, 52, 480, 300);
    HWND b = create("b", WS_VISIBLE, 0, 352, 480, 288);
    pump();
    clear();
    // a covers y 52 to 352 and b starts at 352, so y = 100 can only hit a. The activation messages
    // must all come before the button message that caused them.
    press(10, 100); // on a
    OK_SEQUENCE((std::vector<Expected> {
                    { "b", WM_ACTIVATE, kState, WA_INACTIVE, 0 },
                    { "a", WM_ACTIVATE, kState | kLParam, WA_CLICKACTIVE, reinterpret_cast<LPARAM>(b) },
                    { "b", WM_KILLFOCUS, kSent },
                    { "a", WM_SETFOCUS, kSent },
                    { "a", WM_PAINT, kPosted | kOptional },
                    { "a", WM_LBUTTONDOWN, kPosted },
                }),
                "press on the window behind");
    EXPECT_EQ(GetForegroundWindow(), a);
}

TEST_F(Activation, HidingTheForegroundWindowActivatesTheNext)
{
    HWND a = full("a");
    HWND b = full("b");
    pump();
    clear();
    ShowWindow(b, SW_HIDE);
    OK_SEQUENCE((std::vector<Expected> {
                    { "b", WM_SHOWWINDOW, kState, FALSE, 0 },
                    { "b", WM_ACTIVATE, kState, WA_INACTIVE, 0 },
                    { "a", WM_ACTIVATE, kState, WA_ACTIVE, 0 },
                    { "b", WM_KILLFOCUS, kSent },
                    { "a", WM_SETFOCUS, kSent },
                }),
                "ShowWindow(b, SW_HIDE)");
    EXPECT_EQ(GetForegroundWindow(), a);
}

TEST_F(Activation, ForegroundWithLowBitBringsOwnedWindowsAlong)
{
    HWND main = full("main");
    HWND card = full("card", main);
    HWND other = full("other");
    pump();
    clear();
    // Bit 0 of the handle serves as a flag here. GW_HWNDNEXT steps downwards, so the checks below
    // read the stack as card, main, other.
    SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(main) | 1));
    // The owned card comes forward above its owner and is the one activated.
    EXPECT_EQ(GetForegroundWindow(), card);
    EXPECT_EQ(GetWindow(card, GW_HWNDNEXT), main);
    EXPECT_EQ(GetWindow(main, GW_HWNDNEXT), other);
    // Puts other in front again; otherwise the plain call would start with the card in the
    // foreground.
    SetForegroundWindow(other);
    clear();
    SetForegroundWindow(main);
    EXPECT_EQ(GetForegroundWindow(), main) << "without the low bit only the window itself comes forward";
    OK_SEQUENCE((std::vector<Expected> {
                    { "other", WM_ACTIVATE, kState, WA_INACTIVE, 0 },
                    { "main", WM_ACTIVATE, kState, WA_ACTIVE, 0 },
                    { "other", WM_KILLFOCUS, kSent },
                    { "main", WM_SETFOCUS, kSent },
                }),
                "SetForegroundWindow(main)");
}

TEST_F(Activation, DestroyingTheForegroundWindowActivatesTheNext)
{
    HWND a = full("a");
    HWND b = full("b");
    pump();
    clear();
    DestroyWindow(b);
    EXPECT_EQ(GetForegroundWindow(), a);
    // Unlike the hide case, the window going away is sent neither WM_ACTIVATE nor WM_KILLFOCUS.
    OK_SEQUENCE((std::vector<Expected> {
                    { "b", WM_DESTROY, kSent },
                    { "a", WM_ACTIVATE, kState, WA_ACTIVE, 0 },
                    { "a", WM_SETFOCUS, kSent },
                }),
                "DestroyWindow(b)");
}

} // namespace
} // namespace vq::test
