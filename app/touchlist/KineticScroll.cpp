// The touch state machine and the fling physics of the lists.
#include "touchlist/KineticScroll.h"

#include "common/Messages.h"

#include <cmath>
#include <cstdlib>

using vq::touchlist::repaint;

bool KineticScroll::Press(HWND hwnd, TouchList& list, POINT at)
{
    SetCapture(hwnd);
    m_pressPoint = m_lastPoint = at;
    m_pressTick = GetTickCount();
    m_pressed = true;
    list.SelectAt(at.x, at.y);
    if (m_flinging) {
        KillTimer(hwnd, IDT_FLING);
        // Kept before the reset, since the old speed decides: 0.5 px/ms only stops the fling,
        // while 0.05 goes on as an ordinary press.
        double was = m_velocity;
        m_velocity = 0;
        if (was < -kStopOnPress || was > kStopOnPress)
            return false; // m_flinging stays set, so the release is swallowed
        m_flinging = false;
    }
    repaint(hwnd);
    return true;
}

void KineticScroll::Move(HWND hwnd, TouchList& list, POINT at)
{
    // Content that fits the view never starts a drag.
    if (list.GetContentHeight() > list.GetViewHeight()) {
        DWORD now = GetTickCount();
        // The threshold counts only until the drag starts: 12 pixels do nothing, 13 start it, and
        // afterwards the finger may return close to the press point.
        if (m_dragging || std::abs(at.y - m_pressPoint.y) >= kDragStart) {
            m_dragging = true;
            m_flinging = false;
            // Scrolls by the distance since the last handled point. The first step therefore
            // includes the pixels spent reaching the threshold.
            list.Scroll(m_lastPoint.y - at.y, false);
            m_lastPoint = at;
            // A move within the millisecond of the press counts as one millisecond: the tick
            // only says that less than one has passed, and the speed must stay finite.
            DWORD elapsed = now - m_pressTick;
            // The average speed since the press, not that of the last move: 60 pixels down in 200
            // ms give 0.3.
            m_velocity = static_cast<double>(at.y - m_pressPoint.y) / static_cast<double>(elapsed ? elapsed : 1);
            // The first fling step measures its elapsed time from here.
            m_lastTick = now;
            repaint(hwnd);
        }
    }
    ReleaseCapture();
}

bool KineticScroll::SwallowRelease(HWND hwnd)
{
    if (!m_flinging)
        return false;
    m_flinging = false;
    repaint(hwnd);
    ReleaseCapture();
    return true;
}

bool KineticScroll::IsTap(POINT at) const
{
    return std::abs(at.x - m_pressPoint.x) < kTapTolerance && std::abs(at.y - m_pressPoint.y) < kTapTolerance;
}

void KineticScroll::EndPress(HWND hwnd, bool fling)
{
    if (m_pressed) {
        m_pressed = false;
        if (m_dragging && fling) {
            SetTimer(hwnd, IDT_FLING, FLING_PERIOD_MS, nullptr);
            m_flinging = true;
        }
        m_dragging = false;
    }
    ReleaseCapture();
}

void KineticScroll::Step(HWND hwnd, TouchList& list)
{
    DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps around.
    double dt = static_cast<double>(static_cast<DWORD>(now - m_lastTick));
    double loss = m_velocity * kFriction * dt;
    // At 0.5 px/ms and 20 ms the loss is 0.01, leaving 0.49 and a step of 9 pixels. A step longer
    // than 1000 ms would reverse the direction, so the speed becomes 0 instead.
    m_velocity = std::fabs(loss) > std::fabs(m_velocity) ? 0 : m_velocity - loss;
    int d = static_cast<int>(m_velocity * dt); // toward zero
    list.Scroll(-d, false);
    int end = list.GetContentHeight() - list.GetViewHeight();
    // A step shorter than one pixel ends the fling.
    if (d == 0) {
        Stop(hwnd);
    } else if (list.GetScrollOffset() <= 0) {
        list.Scroll(0, true);
        Stop(hwnd);
    } else if (list.GetScrollOffset() >= end) {
        list.Scroll(end, true);
        Stop(hwnd);
    }
    m_lastTick = now;
    repaint(hwnd);
}

// m_pressed stays set, so a finger still down ends its press in EndPress, which starts no fling
// because m_dragging is cleared.
void KineticScroll::Stop(HWND hwnd)
{
    KillTimer(hwnd, IDT_FLING);
    m_flinging = false;
    m_dragging = false;
    m_velocity = 0;
}
