// What a menu bar's soft keys show: the caption of one, "(hidden)" for a hidden key, "(no key)"
// when the bar has none at that place.
#pragma once

#include <platform/shell.h>

#include <string>

namespace vq::test {

inline std::u16string soft_key_caption(HWND bar, int index)
{
    WCHAR text[64] = {};
    TBBUTTONINFOW info {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT | TBIF_STATE;
    info.pszText = text;
    info.cchText = 64;
    if (SendMessageW(bar, TB_GETBUTTONINFO, index, reinterpret_cast<LPARAM>(&info)) < 0)
        return u"(no key)";
    return info.fsState & TBSTATE_HIDDEN ? u"(hidden)" : text;
}

} // namespace vq::test
