// Fuzz target: any UTF-16 text (a contact's name, from any card) laid out and drawn in the skin's
// font by DrawTextW and ExtTextOutW: bidirectional controls, marks, emoji sequences, lone
// surrogates and scripts mixed at random. The ink must stay inside the rectangle it is drawn in.
#include <platform/gdi.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int k_width = 160, k_height = 48;
constexpr COLORREF k_paper = RGB(255, 255, 255);

struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, k_width, k_height);
    HFONT font;
    Canvas()
    {
        SelectObject(dc, bitmap);
        LOGFONTW lf {};
        lf.lfHeight = 22;
        lf.lfWeight = FW_BOLD;
        std::memcpy(lf.lfFaceName, u"DejaVu Sans", sizeof u"DejaVu Sans");
        font = CreateFontIndirectW(&lf);
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
    }
    void clear()
    {
        RECT all { 0, 0, k_width, k_height };
        HBRUSH brush = CreateSolidBrush(k_paper);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Canvas canvas;
    if (size < 1)
        return 0;
    const UINT formats[] = { DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, DT_WORDBREAK | DT_END_ELLIPSIS,
                             DT_SINGLELINE | DT_RIGHT | DT_VQ_FIXEDSIDE, DT_WORDBREAK | DT_CENTER };
    const UINT format = formats[data[0] % 4];
    std::vector<WCHAR> text((size - 1) / 2 + 1, 0); // terminated, whatever the count says
    std::memcpy(text.data(), data + 1, (text.size() - 1) * 2);
    text.pop_back();
    canvas.clear();
    RECT r { 20, 8, 140, 40 };
    DrawTextW(canvas.dc, text.data(), static_cast<int>(text.size()), &r, format);
    // Whatever is drawn stays inside the rectangle, which clips it.
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x)
            if ((x < r.left || x >= r.right || y < r.top || y >= r.bottom) && GetPixel(canvas.dc, x, y) != k_paper)
                __builtin_trap();
    ExtTextOutW(canvas.dc, 4, 4, ETO_CLIPPED, &r, text.data(), static_cast<UINT>(text.size()), nullptr);
    SIZE extent {};
    GetTextExtentPoint32W(canvas.dc, text.data(), static_cast<int>(text.size()), &extent);
    if (extent.cx < 0)
        __builtin_trap();
    return 0;
}
