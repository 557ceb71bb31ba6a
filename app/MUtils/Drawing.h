// Drawing operations through which every window draws skin bitmaps, fills and gradients into a
// DC the caller owns (usually its off-screen bitmap). None of them keeps anything between calls.
#pragma once

#include <platform/gdi.h>

// Width, height and bits per pixel of a bitmap; false for a null or invalid handle.
bool GetBitmapSize(HBITMAP bitmap, int* width, int* height, int* bitsPerPixel);

// The bitmap's top-left width × height pixels at (x, y), unscaled.
void DrawBitmap(HDC target, int x, int y, int width, int height, HBITMAP bitmap, DWORD rop);
// The whole bitmap scaled to the rectangle.
void DrawBitmapStretched(HDC target, const RECT& rect, HBITMAP bitmap, DWORD rop);
// Transparent drawing: the mask (black = opaque) with SRCAND, then the image (black where
// transparent) with SRCPAINT, both scaled to the rectangle.
void DrawBitmapMasked(HDC target, const RECT& rect, HBITMAP image, HBITMAP mask);
// The bitmap at its own size, centred in the rectangle (offsets truncate toward zero).
void DrawBitmapCentered(HDC target, const RECT& rect, HBITMAP bitmap, DWORD rop);
void DrawBitmapCenteredMasked(HDC target, const RECT& rect, HBITMAP image, HBITMAP mask);
// The bitmap tiled over the rectangle, the first tile at the rectangle's top-left corner.
void FillPattern(HDC target, const RECT& rect, HBITMAP bitmap, DWORD rop);
// A solid fill; the target's background colour is left as it was.
void FillSolidRect(HDC target, const RECT& rect, COLORREF colour);
// A two-colour linear gradient: direction 0 left to right, 1 top to bottom.
void FillGradientRect(HDC target, const RECT& rect, COLORREF first, COLORREF second, int direction);
// The source's top-left width × height pixels blended over the target at (x, y), constant alpha.
void AlphaBlendDC(HDC target, int x, int y, int width, int height, HDC source, BYTE alpha);
// Black over the rectangle at constant opacity `alpha`: the pixels there darken.
void DarkenRect(HDC target, const RECT& rect, BYTE alpha);
// The window's pixels over black at constant opacity `alpha`, as a new bitmap of the rectangle's
// size in *slot; the bitmap that was in the slot is deleted first. The caller owns the result.
void CaptureDimmedSnapshot(HWND window, HBITMAP* slot, const RECT& rect, BYTE alpha);
// Deletes the object in the slot, if any, and clears the slot.
template <typename Handle>
void DeleteGdiObject(Handle* slot)
{
    if (*slot)
        DeleteObject(*slot);
    *slot = nullptr;
}
