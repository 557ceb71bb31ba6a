// What a menu bar's soft keys show: a key's text and whether it is shown, or as one caption, with
// "(hidden)" for a hidden key and "(no key)" when the bar has none at that place.
#pragma once

#include <platform/shell.h>

#include <string>

namespace vq::test {

// One soft key as the bar holds it; `exists` is false when the bar has no key at that place.
struct SoftKey {
    std::u16string text;
    bool shown = false;
    bool exists = false;
};

inline SoftKey soft_key(HWND bar, int index)
{
    WCHAR text[64] = {};
    TBBUTTONINFOW info {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT | TBIF_STATE;
    info.pszText = text;
    info.cchText = 64;
    if (SendMessageW(bar, TB_GETBUTTONINFO, index, reinterpret_cast<LPARAM>(&info)) < 0)
        return {};
    return { text, (info.fsState & TBSTATE_HIDDEN) == 0, true };
}

inline std::u16string soft_key_caption(HWND bar, int index)
{
    const SoftKey key = soft_key(bar, index);
    if (!key.exists)
        return u"(no key)";
    return key.shown ? key.text : u"(hidden)";
}

} // namespace vq::test
