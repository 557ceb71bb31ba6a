// Turns SDL events into the platform's input events: device keys, one pointer (mouse or finger),
// typed text as UTF-16 units, and the desktop's close request.
#pragma once

#include "display/display.h"

#include <SDL.h>

#include <deque>

namespace vq::display {

// The sizes a pointer position is mapped between: the desktop window (SDL window units) and the
// device screen (pixels), which the window shows in its view rectangle (window units; a view
// of width 0 is the whole window). Outside the view a position is held at its edge.
struct PointerGeometry {
    int device_width = 0;
    int device_height = 0;
    int window_width = 0;
    int window_height = 0;
    int view_x = 0;
    int view_y = 0;
    int view_width = 0;
    int view_height = 0;
};

// The virtual key of a desktop key that stands for a device key; 0 for any other key.
UINT virtual_key_from_sdl(SDL_Keycode key);

// The touch screen has one pointer and no hover: the first finger or the left mouse button owns
// it from press to release, and moves are reported only while it is pressed.
class SdlInputTranslator {
public:
    // Appends to `out` the input events that `event` means; most SDL events mean none.
    void translate(const SDL_Event& event, const PointerGeometry& geometry, std::deque<InputEvent>& out);

private:
    enum class Owner { None, Mouse, Finger };
    Owner m_owner = Owner::None;
    SDL_FingerID m_finger = 0;
    POINT m_last_mouse = { 0, 0 }; // device pixels
};

} // namespace vq::display
