// Finger scrolling of a TouchList with momentum: press, drag, release and the fling that follows,
// shared by every list control and the popup menu. Points are in list coordinates.
#pragma once

#include "touchlist/TouchList.h"

class KineticScroll {
public:
    static constexpr int kDragStart = 13;       // vertical pixels from the press before a drag
    static constexpr int kTapTolerance = 15;    // a tap moves less than this on each axis
    static constexpr double kFriction = 0.001;  // velocity lost per elapsed millisecond
    static constexpr double kStopOnPress = 0.1; // px/ms: a press during a faster fling only stops it

    // Captures the pointer and selects the row under it. False when the press stopped a fast
    // fling: the caller does nothing more, and the release that follows is swallowed.
    bool Press(HWND hwnd, TouchList& list, POINT at);
    // Drags the content once the finger has moved far enough; always releases the capture.
    void Move(HWND hwnd, TouchList& list, POINT at);
    // True, with the release handled, when this press stopped a fast fling.
    bool SwallowRelease(HWND hwnd);
    bool IsTap(POINT at) const;
    // The end of a release that was no tap: a drag goes on as a fling when `fling` is set.
    void EndPress(HWND hwnd, bool fling);
    // One step of the fling timer.
    void Step(HWND hwnd, TouchList& list);
    // Ends any drag or fling at once.
    void Stop(HWND hwnd);

    POINT PressPoint() const { return m_pressPoint; }
    double Velocity() const { return m_velocity; }
    bool IsPressed() const { return m_pressed; }
    bool IsFlinging() const { return m_flinging; }

private:
    POINT m_pressPoint {};
    POINT m_lastPoint {};
    DWORD m_pressTick = 0;
    DWORD m_lastTick = 0;
    double m_velocity = 0; // px/ms, positive while the finger moves down the screen
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_flinging = false;
};

namespace vq::touchlist {

// Asks for a paint of the whole window, without erasing.
inline void repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

} // namespace vq::touchlist
