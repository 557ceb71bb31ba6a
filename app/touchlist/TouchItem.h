// One list row, copied whole into and out of a list. Texts are fixed, zero-terminated UTF-16
// arrays filled by a bounded copy that cuts; a row owns none of its bitmaps.
#pragma once

#include "MUtils/Text.h" // CopyText, which fills the text fields

#include <platform/win.h>

// Text layouts of a row.
constexpr int LAYOUT_SINGLE = 0;          // text over the whole row
constexpr int LAYOUT_TWO_LINES = 1;       // text above subText
constexpr int LAYOUT_TWO_LINES_RIGHT = 2; // text above subText and subRightText
constexpr int LAYOUT_FOUR_TEXTS = 3;      // text and rightText above subText and subRightText

struct TOUCH_ITEM {
    std::int32_t id;    // record identifier; -1 = no record
    std::int32_t auxId; // a second identifier (the calls list: the call-log record)
    HBITMAP image;
    HBITMAP imageMask;
    HBITMAP selectedImage; // used while selected (imageKind 2 and 4)
    HBITMAP selectedImageMask;
    WCHAR text[128];
    WCHAR subText[64];
    WCHAR rightText[32];
    WCHAR subRightText[32];
    WCHAR path[260];
    std::int32_t userFlag;
    std::int32_t layout;        // LAYOUT_*
    std::int32_t imagePosition; // 0 none, 1 square at the left, 2 square at the right
    std::int32_t imageKind;     // 1 stretched, 2 stretched (selected image when selected),
                                // 3 masked, 4 masked (selected pair when selected)
    std::int32_t tag;           // the owner's own integer
    std::int32_t imageFrame;    // 1 = the rounded frame behind the picture
    std::int32_t checked;
    std::int32_t enabled;
};
