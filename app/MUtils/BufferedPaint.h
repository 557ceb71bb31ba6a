// Painting a window through an off-screen bitmap, so that the screen gets the whole picture in
// one copy and never a half-drawn one. The object begins the paint; the window draws into Dc(),
// whose bitmap covers Client(); when the object goes, the bitmap is copied to the window, what was
// made for this paint is released and the paint ends.
#pragma once

#include <platform/gdi.h>

class BufferedPaint {
public:
    // A bitmap of the client's size, for this paint only.
    explicit BufferedPaint(HWND hwnd);
    // The bitmap in `kept`, which lives from paint to paint and is made again when the client's
    // size changes, for windows that repaint often; the window deletes it when it goes.
    BufferedPaint(HWND hwnd, HBITMAP& kept);
    ~BufferedPaint();
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;

    HDC Dc() const { return m_memory; }
    const RECT& Client() const { return m_client; }

private:
    BufferedPaint(HWND hwnd, HBITMAP* kept);

    HWND m_hwnd;
    PAINTSTRUCT m_ps {};
    RECT m_client {};
    HBITMAP m_bitmap = nullptr;
    bool m_ownsBitmap = true;
    HDC m_memory = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
};
