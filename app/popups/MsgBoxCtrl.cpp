// The message box window: layout, painting, the buttons under the stylus and the keys, the answer.
#include "popups/MsgBoxCtrl.h"

#include "MUtils/BufferedPaint.h"
#include "MUtils/ChildWindow.h"
#include "MUtils/Drawing.h"
#include "common/Messages.h"
#include "config/LanguageStrings.h"
#include "config/SkinResources.h"
#include "popups/PopupWindow.h"
#include "touchlist/TouchItem.h"

using namespace vq::popups;

namespace {

// Runs the one message box on a single shared state, g_box. ShowMsgBox stores the question there
// and creates the window, whose WM_CREATE computes the layout that painting and hit testing then
// share. A tapped button or the Return key ends in answer(), which posts the result to the owner
// and a close command to the box. Closing only hides the window; it is destroyed when the next box
// opens.
constexpr int kBoxWidth = 440;
constexpr int kBoxHeight = 276;
constexpr int kCaptionHeight = 60;
constexpr int kButtonBandHeight = 100;
constexpr int kTextMargin = 10;
constexpr int kIconSize = 64;
constexpr int kButtonWidth = 170;
constexpr int kButtonHeight = 70;

// The button captions per button set (index = `buttons`).
const LangKey kButtonTexts[3][2] = {
    { lng_generic_ok, lng_generic_ok },
    { lng_generic_ok, lng_generic_cancel },
    { lng_generic_yes, lng_generic_no },
};

// Indexed by icon - 1, because icon 0 means no picture: icon 3 takes entry 2, the warning.
const SkinBitmap kIcons[4] = { SkinBitmap::MsgBox_Icon_Error, SkinBitmap::MsgBox_Icon_Question,
                               SkinBitmap::MsgBox_Icon_Warning, SkinBitmap::MsgBox_Icon_Information };

// One box at a time: opening a box replaces the state of the one before.
struct MsgBoxState {
    SkinResources* skin = nullptr;
    AppSettings* settings = nullptr;
    LanguageStrings* language = nullptr;
    MsgBoxParams params {};
    HWND hwnd = nullptr;
    HWND owner = nullptr;
    HWND menuBar = nullptr;
    // Borrowed and drawn again at each paint, so the bitmap must live as long as the box can be
    // seen.
    HBITMAP background = nullptr;
    RECT client {};
    MsgBoxLayout layout {};
    // At most one is true; it marks the button the stylus went down on and has not left since.
    bool pressed[2] = {};
    // Which of two buttons has the focus: true for the first, false for the second, where each new
    // box starts.
    bool focusFirst = false;
    SHACTIVATEINFO activateInfo {};
};

MsgBoxState g_box;

// An unknown set gives 0, which keeps the loops over the buttons from indexing kButtonTexts out of
// range.
int button_count(int buttons) { return buttons == 0 ? 1 : buttons == 1 || buttons == 2 ? 2 : 0; }

RECT centred(const RECT& area, int width, int height)
{
    int x = area.left + (area.right - area.left - width) / 2, y = area.top + (area.bottom - area.top - height) / 2;
    return RECT { x, y, x + width, y + height };
}

void repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void answer(MsgBoxState& b, int value)
{
    b.pressed[0] = b.pressed[1] = false;
    repaint(b.hwnd);
    PostMessageW(b.owner, MSG_MSGBOX_RESULT,
                 static_cast<WPARAM>(b.params.boxId & 0xFFFF) | WPARAM(NC_MSGBOX_ANSWER) << 16, value);
    PostMessageW(b.hwnd, WM_COMMAND, IDOK, 0);
}

// Which bitmap button `i` shows: pressed, else the focused one is "selected".
SkinBitmap button_face(const MsgBoxState& b, int i)
{
    if (b.pressed[i])
        return SkinBitmap::MsgBox_Btn_Down;
    // Of two buttons exactly one matches: with focusFirst false, i = 0 compares false with true
    // and i = 1 compares false with false, so the second is focused. A lone button is focused
    // whatever the flag says.
    bool focused = button_count(b.params.buttons) == 1 || b.focusFirst == (i == 0);
    return focused ? SkinBitmap::MsgBox_Btn_Selected : SkinBitmap::MsgBox_Btn_Up;
}

void draw_line(HDC dc, LPCWSTR text, const RECT& rect)
{
    // DrawTextW takes a rectangle it may write to, so it gets a copy and the layout stays as
    // computed.
    RECT r = rect;
    DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
}

void paint_box(HDC dc)
{
    MsgBoxState& b = g_box;
    const SkinResources& skin = *b.skin;
    const MsgBoxLayout& l = b.layout;
    paint_popup_background(dc, b.client, b.background);
    DrawBitmapMasked(dc, l.box, skin.Bitmap(SkinBitmap::MsgBox_Background),
                     skin.Bitmap(SkinBitmap::MsgBox_Background_Mask));
    // Only this first selection is remembered; putting it back at the end frees all three skin
    // fonts from the device context.
    HGDIOBJ oldFont = SelectObject(dc, skin.skin_msgbox_caption_font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, skin.skin_msgbox_caption_font_color);
    draw_line(dc, b.params.caption, l.caption);
    // Guards the kIcons lookup as well as leaving out the picture for 0.
    if (b.params.icon >= 1 && b.params.icon <= 4)
        DrawBitmapStretched(dc, l.icon, skin.Bitmap(kIcons[b.params.icon - 1]), SRCCOPY);
    SelectObject(dc, skin.skin_msgbox_text_font);
    SetTextColor(dc, skin.skin_msgbox_text_font_color);
    RECT text = l.text;
    DrawTextW(dc, b.params.text, -1, &text, DT_WORDBREAK | DT_CENTER | DT_TOP);
    int count = button_count(b.params.buttons);
    SelectObject(dc, skin.skin_msgbox_btn_font);
    for (int i = 0; i < count; ++i) {
        DrawBitmapStretched(dc, l.button[i], skin.Bitmap(button_face(b, i)), SRCCOPY);
        SetTextColor(dc, b.pressed[i] ? skin.skin_msgbox_btn_selected_font_color : skin.skin_msgbox_btn_font_color);
        draw_line(dc, b.language->Get(kButtonTexts[b.params.buttons][i]), l.button[i]);
    }
    SelectObject(dc, oldFont);
}

// A press also moves the focus, so a later Return answers for the button last touched. The answer
// itself waits for the release.
void on_press(MsgBoxState& b, POINT at)
{
    int count = button_count(b.params.buttons);
    for (int i = 0; i < count; ++i) {
        if (contains(b.layout.button[i], at)) {
            b.focusFirst = i == 0;
            b.pressed[i] = true;
            b.pressed[1 - i] = false;
        }
    }
    repaint(b.hwnd);
    // With the capture held, moves and the release arrive here even when the stylus leaves the
    // window.
    SetCapture(b.hwnd);
}

// A button can only lose its pressed state here: sliding off cancels the press, and sliding back
// does not restore it.
void on_move(MsgBoxState& b, POINT at)
{
    for (int i = 0; i < 2; ++i)
        b.pressed[i] = b.pressed[i] && contains(b.layout.button[i], at);
    repaint(b.hwnd);
}

void on_release(MsgBoxState& b, POINT at)
{
    if (!contains(b.layout.box, at))
        return;
    int count = button_count(b.params.buttons);
    for (int i = 0; i < count; ++i) {
        if (b.pressed[i] && contains(b.layout.button[i], at)) {
            // The first button (Ok or Yes) answers 1, the second (Cancel or No) answers 0.
            answer(b, i == 0 ? 1 : 0);
            ReleaseCapture();
            return;
        }
    }
}

void on_key(MsgBoxState& b, WPARAM key)
{
    switch (key) {
    case VK_RETURN:
        answer(b, b.focusFirst ? 1 : 0);
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // With no more than two buttons, every arrow key means "the other one".
        b.focusFirst = !b.focusFirst;
        repaint(b.hwnd);
        break;
    }
}

LRESULT CALLBACK MsgBoxCtrlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MsgBoxState& b = g_box;
    if (msg == WM_CREATE) {
        b.hwnd = hwnd;
        b.activateInfo = SHACTIVATEINFO {};
        b.activateInfo.cbSize = SHACTIVATEINFO_PHONE_SIZE;
        b.menuBar = create_popup_menu_bar(hwnd, 0);
        GetClientRect(hwnd, &b.client);
        b.layout = msgbox_layout(b.client, b.params.buttons, b.params.icon);
        return 0;
    }
    if (hwnd != b.hwnd)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (msg) {
    case WM_DESTROY:
        if (b.menuBar)
            DestroyWindow(b.menuBar);
        b.menuBar = nullptr;
        b.hwnd = nullptr;
        return 0;
    case WM_SIZE:
        GetClientRect(hwnd, &b.client);
        b.layout = msgbox_layout(b.client, b.params.buttons, b.params.icon);
        return 0;
    case WM_PAINT: {
        BufferedPaint paint(hwnd);
        paint_box(paint.Dc());
        return 0;
    }
    case WM_ERASEBKGND:
        return 0;
    case WM_ACTIVATE:
        popup_activate(hwnd, wParam, lParam, b.activateInfo);
        return 0;
    case WM_LBUTTONDOWN:
        on_press(b, at);
        return 0;
    case WM_MOUSEMOVE:
        on_move(b, at);
        return 0;
    case WM_LBUTTONUP:
        on_release(b, at);
        return 0;
    case WM_KEYDOWN:
        on_key(b, wParam);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            ShowWindow(hwnd, SW_HIDE);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

namespace vq::popups {

MsgBoxLayout msgbox_layout(const RECT& client, int buttons, int icon)
{
    MsgBoxLayout l {};
    // A client area of 480 by 640 gives dx 20 and dy 182, so the box spans 20 to 460 and 182 to
    // 458. An odd remainder makes the box one pixel larger, as both edges are inset by the same
    // amount.
    int dx = (client.right - client.left - kBoxWidth) / 2, dy = (client.bottom - client.top - kBoxHeight) / 2;
    l.box = RECT { client.left + dx, client.top + dy, client.right - dx, client.bottom - dy };
    l.caption = RECT { l.box.left, l.box.top, l.box.right, l.box.top + kCaptionHeight };
    l.buttonBand = RECT { l.box.left, l.box.bottom - kButtonBandHeight, l.box.right, l.box.bottom };
    // Between caption and button band this leaves 276 - 60 - 100 - 20 = 96 pixels of height.
    l.text = RECT { l.box.left + kTextMargin, l.caption.bottom + kTextMargin, l.box.right - kTextMargin,
                    l.buttonBand.top - kTextMargin };
    // The icon takes the left 64 pixels of the text area, so the text rectangle must be set first
    // and is narrowed afterwards.
    if (icon != 0) {
        l.icon = RECT { l.text.left, l.text.top, l.text.left + kIconSize, l.text.top + kIconSize };
        l.text.left += kIconSize;
    }
    const RECT& band = l.buttonBand;
    if (buttons == 0) {
        l.button[0] = centred(band, kButtonWidth, kButtonHeight);
    } else {
        // Both halves centre their button with the margin of the right half, the narrower one.
        int half = (band.right - band.left) / 2;
        // A band of 440 by 100 gives halves of 220, a margin of 25 and a top offset of 15; the
        // buttons start 25 and 245 from its left edge.
        int margin = (half - kButtonWidth) / 2, top = band.top + (band.bottom - band.top - kButtonHeight) / 2;
        int left[2] = { band.left + margin, band.right - half + margin };
        for (int i = 0; i < 2; ++i)
            l.button[i] = RECT { left[i], top, left[i] + kButtonWidth, top + kButtonHeight };
    }
    return l;
}

} // namespace vq::popups

MsgBoxParams MakeMsgBoxParams(int boxId, int buttons, int icon, LPCWSTR caption, LPCWSTR text)
{
    MsgBoxParams p {};
    p.boxId = boxId;
    p.buttons = buttons;
    p.icon = icon;
    CopyText(p.caption, caption);
    CopyText(p.text, text);
    return p;
}

ATOM RegisterMsgBoxCtrl(SkinResources* skin, AppSettings* settings, LanguageStrings* language)
{
    // The pointers are stored on every call and stay the caller's, so they must outlive any box
    // that can still paint.
    g_box.skin = skin;
    g_box.settings = settings;
    g_box.language = language;
    return RegisterSimpleClass(MSGBOX_CTRL_CLASS, MsgBoxCtrlProc);
}

HWND ShowMsgBox(HWND owner, const MsgBoxParams& params, HBITMAP background)
{
    MsgBoxState& b = g_box;
    // This runs WM_DESTROY at once, clearing the old handle and menu bar before the new record
    // goes in.
    if (b.hwnd)
        DestroyWindow(b.hwnd); // the answered box before this one: only one box window exists
    // Must come before the window is created, because WM_CREATE reads the button set and the icon
    // for its layout.
    b.params = params;
    b.focusFirst = false;
    b.pressed[0] = b.pressed[1] = false;
    HWND hwnd = create_popup_window(MSGBOX_CTRL_CLASS);
    if (!hwnd)
        return nullptr;
    b.owner = owner;
    // The bar was made during WM_CREATE, so it is known only now.
    fit_above_menu_bar(hwnd, b.menuBar);
    b.background = background;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    return hwnd;
}

bool GetShownMsgBox(MsgBoxParams* params)
{
    // An answered box keeps its window, so visibility decides whether it still counts as shown.
    if (!g_box.hwnd || !IsWindow(g_box.hwnd) || !IsWindowVisible(g_box.hwnd))
        return false;
    if (params)
        *params = g_box.params;
    return true;
}
