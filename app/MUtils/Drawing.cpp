// Drawing operations over the platform's GDI.
#include "MUtils/Drawing.h"

namespace {

// A memory DC with the bitmap selected, released when it goes out of scope.
class SelectedBitmap {
public:
    // When no DC can be made, both members stay null and the destructor has nothing to undo. m_dc
    // must stay declared before m_old, whose initializer uses it.
    SelectedBitmap(HDC compatible, HBITMAP bitmap)
        : m_dc(CreateCompatibleDC(compatible))
        , m_old(m_dc ? SelectObject(m_dc, bitmap) : nullptr)
    {
    }
    ~SelectedBitmap()
    {
        // The old bitmap goes back first, so that the caller's bitmap is free to be deleted or
        // selected elsewhere once this object is gone.
        if (m_dc) {
            SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

} // namespace

bool GetBitmapSize(HBITMAP bitmap, int* width, int* height, int* bitsPerPixel)
{
    BITMAP info {};
    // GetObjectW returns the number of bytes it filled in, so a handle to another kind of object,
    // such as a brush, is refused by its size.
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != sizeof info)
        return false;
    if (width)
        *width = info.bmWidth;
    if (height)
        *height = info.bmHeight;
    if (bitsPerPixel)
        *bitsPerPixel = info.bmBitsPixel;
    return true;
}

void DrawBitmap(HDC target, int x, int y, int width, int height, HBITMAP bitmap, DWORD rop)
{
    if (!bitmap)
        return;
    SelectedBitmap source(target, bitmap);
    BitBlt(target, x, y, width, height, source.dc(), 0, 0, rop);
}

void DrawBitmapStretched(HDC target, const RECT& rect, HBITMAP bitmap, DWORD rop)
{
    int w = 0, h = 0;
    if (!GetBitmapSize(bitmap, &w, &h, nullptr))
        return;
    SelectedBitmap source(target, bitmap);
    StretchBlt(target, rect.left, rect.top, width_of(rect), height_of(rect), source.dc(), 0, 0, w, h, rop);
}

void DrawBitmapMasked(HDC target, const RECT& rect, HBITMAP image, HBITMAP mask)
{
    // Both are checked before anything is drawn: the mask alone would leave a black shape on the
    // target.
    if (!image || !mask)
        return;
    // The mask must come first. Where it is black, target AND 0 gives 0, and OR with the image
    // gives the image; where it is white, the target survives the AND, and OR with the image's
    // black leaves it unchanged.
    DrawBitmapStretched(target, rect, mask, SRCAND);
    DrawBitmapStretched(target, rect, image, SRCPAINT);
}

void DrawBitmapCentered(HDC target, const RECT& rect, HBITMAP bitmap, DWORD rop)
{
    int w = 0, h = 0;
    if (!GetBitmapSize(bitmap, &w, &h, nullptr))
        return;
    // A 101-pixel bitmap in a 240-pixel rectangle starts 69 pixels in. One wider than the
    // rectangle gets a negative offset and spills over both sides: 15 in 10 starts at -2.
    int x = rect.left + (width_of(rect) - w) / 2;
    int y = rect.top + (height_of(rect) - h) / 2;
    DrawBitmap(target, x, y, w, h, bitmap, rop);
}

void DrawBitmapCenteredMasked(HDC target, const RECT& rect, HBITMAP image, HBITMAP mask)
{
    if (!image || !mask)
        return;
    DrawBitmapCentered(target, rect, mask, SRCAND);
    DrawBitmapCentered(target, rect, image, SRCPAINT);
}

void FillPattern(HDC target, const RECT& rect, HBITMAP bitmap, DWORD rop)
{
    int w = width_of(rect), h = height_of(rect);
    if (!bitmap || w <= 0 || h <= 0)
        return;
    // Filling a temporary bitmap of the rectangle's size puts the pattern's origin at the
    // rectangle's corner wherever the rectangle lies.
    HBITMAP temporary = CreateCompatibleBitmap(target, w, h);
    HBRUSH brush = CreatePatternBrush(bitmap);
    {
        // The inner scope ends the selection before the temporary bitmap is deleted below.
        SelectedBitmap tile(target, temporary);
        HGDIOBJ old = SelectObject(tile.dc(), brush);
        // The raster operation combines the pattern with the temporary bitmap, not with the
        // target, whose pixels the SRCCOPY below replaces.
        PatBlt(tile.dc(), 0, 0, w, h, rop);
        SelectObject(tile.dc(), old);
        BitBlt(target, rect.left, rect.top, w, h, tile.dc(), 0, 0, SRCCOPY);
    }
    DeleteObject(brush);
    DeleteObject(temporary);
}

void FillSolidRect(HDC target, const RECT& rect, COLORREF colour)
{
    COLORREF old = SetBkColor(target, colour);
    // With ETO_OPAQUE and no characters, the call just paints the rectangle in the background
    // colour, so no brush has to be made and deleted.
    ExtTextOutW(target, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(target, old);
}

void FillGradientRect(HDC target, const RECT& rect, COLORREF first, COLORREF second, int direction)
{
    auto channel = [](BYTE value) { return static_cast<COLOR16>(value << 8); };
    TRIVERTEX vertices[2] = {
        { rect.left, rect.top, channel(GetRValue(first)), channel(GetGValue(first)), channel(GetBValue(first)), 0 },
        { rect.right, rect.bottom, channel(GetRValue(second)), channel(GetGValue(second)), channel(GetBValue(second)),
          0 },
    };
    GRADIENT_RECT mesh { 0, 1 };
    GradientFill(target, vertices, 2, &mesh, 1, direction == 0 ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

void AlphaBlendDC(HDC target, int x, int y, int width, int height, HDC source, BYTE alpha)
{
    // The last 0 means that the source has no alpha channel of its own; `alpha` applies to every
    // pixel alike.
    BLENDFUNCTION blend { AC_SRC_OVER, 0, alpha, 0 };
    AlphaBlend(target, x, y, width, height, source, 0, 0, width, height, blend);
}

void DarkenRect(HDC target, const RECT& rect, BYTE alpha)
{
    const int w = width_of(rect), h = height_of(rect);
    HBITMAP black = CreateCompatibleBitmap(target, w, h);
    if (!black)
        return;
    {
        SelectedBitmap layer(target, black);
        FillSolidRect(layer.dc(), RECT { 0, 0, w, h }, RGB(0, 0, 0));
        AlphaBlendDC(target, rect.left, rect.top, w, h, layer.dc(), alpha);
    }
    DeleteObject(black);
}

void CaptureDimmedSnapshot(HWND window, HBITMAP* slot, const RECT& rect, BYTE alpha)
{
    // Emptied before anything can fail, so the slot holds null, not a deleted handle, when there
    // is no DC.
    DeleteGdiObject(slot);
    HDC screen = GetDC(window);
    if (!screen)
        return;
    int w = width_of(rect), h = height_of(rect);
    HBITMAP snapshot = CreateCompatibleBitmap(screen, w, h);
    {
        SelectedBitmap dimmed(screen, snapshot);
        RECT all { 0, 0, w, h };
        // The black underneath does the dimming: at alpha 102 a channel of 200 becomes about 200 ×
        // 102 / 255 = 80.
        FillSolidRect(dimmed.dc(), all, RGB(0, 0, 0));
        AlphaBlendDC(dimmed.dc(), 0, 0, w, h, screen, alpha);
    }
    ReleaseDC(window, screen);
    *slot = snapshot;
}
