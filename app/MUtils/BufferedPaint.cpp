// The double-buffered paint every window of the program uses.
#include "MUtils/BufferedPaint.h"

#include "MUtils/Drawing.h"

BufferedPaint::BufferedPaint(HWND window)
    : BufferedPaint(window, nullptr)
{
}

BufferedPaint::BufferedPaint(HWND window, HBITMAP& kept)
    : BufferedPaint(window, &kept)
{
}

BufferedPaint::BufferedPaint(HWND window, HBITMAP* kept)
    : hwnd(window)
    , ownsBitmap(kept == nullptr)
{
    HDC screen = BeginPaint(hwnd, &ps);
    GetClientRect(hwnd, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    int keptWidth = 0, keptHeight = 0, bits = 0;
    const bool keptFits = kept && *kept && GetBitmapSize(*kept, &keptWidth, &keptHeight, &bits) && keptWidth == width &&
                          keptHeight == height;
    if (kept && !keptFits)
        DeleteGdiObject(kept);
    bitmap = kept && *kept ? *kept : CreateCompatibleBitmap(screen, width, height);
    if (kept)
        *kept = bitmap;
    memory = CreateCompatibleDC(screen);
    oldBitmap = SelectObject(memory, bitmap);
}

BufferedPaint::~BufferedPaint()
{
    BitBlt(ps.hdc, 0, 0, client.right - client.left, client.bottom - client.top, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    if (ownsBitmap)
        DeleteObject(bitmap);
    EndPaint(hwnd, &ps);
}
