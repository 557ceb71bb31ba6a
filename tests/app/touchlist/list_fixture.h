// What the list tests share: a style of distinct colours, rows, and a memory canvas to paint on.
#pragma once

#include "support/canvas.h"
#include "touchlist/TouchList.h"

#include <gtest/gtest.h>

#include <string>

namespace vq::test {

constexpr COLORREF kTop = RGB(0, 0, 0);
constexpr COLORREF kBottom = RGB(0, 0, 0);
constexpr COLORREF kSelectionTop = RGB(0, 0, 40);
constexpr COLORREF kSelectionBottom = RGB(0, 0, 40);
constexpr COLORREF kSeparator = RGB(10, 200, 10);
constexpr COLORREF kImageBorder = RGB(200, 10, 200);
constexpr COLORREF kImageBack = RGB(60, 60, 60);
constexpr COLORREF kSelected = RGB(0, 0, 200);
constexpr COLORREF kChecked = RGB(250, 250, 0);
constexpr COLORREF kPrimary = RGB(255, 255, 255);
constexpr COLORREF kSecondary = RGB(250, 130, 0);
constexpr COLORREF kSelectedText = RGB(0, 255, 255);
constexpr COLORREF kDisabled = RGB(255, 0, 0);
constexpr COLORREF kThumb = RGB(128, 255, 128);

// The list controls' geometry with the colours above, the pens and DejaVu fonts made for it.
struct TestStyle {
    TestStyle();
    ~TestStyle();
    TouchListStyle style {};
};

TOUCH_ITEM make_row(const std::u16string& text, int layout = LAYOUT_SINGLE);

// A bitmap of one colour.
HBITMAP make_bitmap(int width, int height, COLORREF fill);

} // namespace vq::test
