// The double-buffered paint every window of the program uses.
#include "MUtils/BufferedPaint.h"

#include "MUtils/Drawing.h"

// Ties one paint to the object's lifetime: both public constructors hand the private one a null or
// the caller's slot, it chooses the bitmap and selects it into a memory DC, and the destructor
// copies the picture out before it releases anything.
BufferedPaint::BufferedPaint(HWND window)
    : BufferedPaint(window, nullptr)
{
}

BufferedPaint::BufferedPaint(HWND window, HBITMAP& kept)
    : BufferedPaint(window, &kept)
{
}

BufferedPaint::BufferedPaint(HWND window, HBITMAP* kept)
    : m_hwnd(window)
    , m_ownsBitmap(kept == nullptr)
{
    HDC screen = BeginPaint(m_hwnd, &m_ps);
    GetClientRect(m_hwnd, &m_client);
    const int width = m_client.right - m_client.left, height = m_client.bottom - m_client.top;
    int keptWidth = 0, keptHeight = 0, bits = 0;
    const bool keptFits = kept && *kept && GetBitmapSize(*kept, &keptWidth, &keptHeight, &bits) && keptWidth == width &&
                          keptHeight == height;
    // A kept bitmap of another size, say 240×268 when the client is now 268×240, is deleted and
    // its slot nulled, so the next line makes a new one.
    if (kept && !keptFits)
        DeleteGdiObject(kept);
    m_bitmap = kept && *kept ? *kept : CreateCompatibleBitmap(screen, width, height);
    if (kept)
        *kept = m_bitmap;
    m_memory = CreateCompatibleDC(screen);
    m_oldBitmap = SelectObject(m_memory, m_bitmap);
}

BufferedPaint::~BufferedPaint()
{
    BitBlt(m_ps.hdc, 0, 0, m_client.right - m_client.left, m_client.bottom - m_client.top, m_memory, 0, 0, SRCCOPY);
    // A bitmap still selected into a DC can neither be deleted nor be selected into the next
    // paint's DC.
    SelectObject(m_memory, m_oldBitmap);
    DeleteDC(m_memory);
    if (m_ownsBitmap)
        DeleteObject(m_bitmap);
    EndPaint(m_hwnd, &m_ps);
}
