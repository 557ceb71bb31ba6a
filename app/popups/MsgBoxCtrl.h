// The program's skinned message box: a full-screen window over a dimmed picture of the screen with
// a box of caption, icon, word-wrapped text and one or two buttons; the answer is posted to the owner.
#pragma once

#include <platform/win.h>

class AppSettings;
class LanguageStrings;
class SkinResources;

constexpr WCHAR MSGBOX_CTRL_CLASS[] = u"MsgBoxCtrl";
constexpr int MSGBOX_CAPTION_SIZE = 64; // characters including the terminator
constexpr int MSGBOX_TEXT_SIZE = 260;

struct MsgBoxParams {
    int boxId;   // the question (low word of the answer); 0 for a plain notice
    int buttons; // 0 "Ok", 1 "Ok" and "Cancel", 2 "Yes" and "No"
    int icon;    // 0 none, 1 error, 2 question, 3 warning, 4 information
    WCHAR caption[MSGBOX_CAPTION_SIZE];
    WCHAR text[MSGBOX_TEXT_SIZE];
};

// A zeroed record with these fields set, both texts cut to fit.
MsgBoxParams MakeMsgBoxParams(int boxId, int buttons, int icon, LPCWSTR caption, LPCWSTR text);
// Registers class MsgBoxCtrl once, keeping the configuration objects for its windows.
ATOM RegisterMsgBoxCtrl(SkinResources* skin, AppSettings* settings, LanguageStrings* language);
// Opens the box over `background` (borrowed); the answer arrives at `owner` as MSG_MSGBOX_RESULT.
// Null when the window cannot be made.
HWND ShowMsgBox(HWND owner, const MsgBoxParams& params, HBITMAP background);
// The record of the box on the screen; false while none is shown.
bool GetShownMsgBox(MsgBoxParams* params);

namespace vq::popups {

struct MsgBoxLayout {
    RECT box, caption, text, icon, buttonBand;
    RECT button[2]; // the first button is the only one of a one-button box
};
MsgBoxLayout msgbox_layout(const RECT& client, int buttons, int icon);

} // namespace vq::popups
