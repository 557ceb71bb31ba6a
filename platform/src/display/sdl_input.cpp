// SDL event translation: key table, pointer mapping to device pixels, text as UTF-16 units.
#include "display/sdl_input.h"

#include "base/utf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace vq::display {

namespace {

struct KeyMapping {
    SDL_Keycode sdl;
    UINT vk;
};

// Desktop keys that stand for the device's keys; F1 and F2 are the left and right soft keys,
// Esc is the back key.
// clang-format off
constexpr KeyMapping key_table[] = {
    {SDLK_LEFT, VK_LEFT},       {SDLK_UP, VK_UP},         {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},       {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_F1, VK_F1},           {SDLK_F2, VK_F2},         {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_BACKSPACE, VK_BACK},  {SDLK_DELETE, VK_DELETE}, {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},         {SDLK_TAB, VK_TAB},       {SDLK_SPACE, VK_SPACE},
};
// clang-format on

// One axis of the view: where the device screen lies in the window, and its size in pixels.
struct Axis {
    int origin;
    int size; // window units
    int device;
};

Axis x_axis(const PointerGeometry& g)
{
    return g.view_width > 0 ? Axis { g.view_x, g.view_width, g.device_width }
                            : Axis { 0, g.window_width, g.device_width };
}

Axis y_axis(const PointerGeometry& g)
{
    return g.view_height > 0 ? Axis { g.view_y, g.view_height, g.device_height }
                             : Axis { 0, g.window_height, g.device_height };
}

// A window position along one axis as a device pixel in [0, device).
int map_axis(int value, const Axis& a)
{
    if (a.size <= 0 || a.device <= 0)
        return 0;
    long long scaled = static_cast<long long>(value - a.origin) * a.device / a.size;
    return static_cast<int>(std::clamp<long long>(scaled, 0, a.device - 1));
}

// A normalised touch position (0..1 of a window `window` units long) as a device pixel.
int map_normalised(float value, int window, const Axis& a)
{
    if (a.size <= 0 || a.device <= 0 || !(value > 0.0f)) // NaN too
        return 0;
    // Clamped before the conversion: a float beyond int's range has no int value.
    float in_window = std::min(value, 1.0f) * static_cast<float>(window);
    float scaled = std::floor((in_window - static_cast<float>(a.origin)) * static_cast<float>(a.device) /
                              static_cast<float>(a.size));
    return static_cast<int>(std::clamp(scaled, 0.0f, static_cast<float>(a.device - 1)));
}

InputEvent pointer_event(InputKind kind, int x, int y)
{
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

} // namespace

UINT virtual_key_from_sdl(SDL_Keycode key)
{
    for (const KeyMapping& m : key_table)
        if (m.sdl == key)
            return m.vk;
    return 0;
}

void SdlInputTranslator::translate(const SDL_Event& event, const PointerGeometry& g, std::deque<InputEvent>& out)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
        // SDL also reports a finger as a mouse; the finger events carry it already.
        Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
        if (which == SDL_TOUCH_MOUSEID)
            return;
        if (event.type != SDL_MOUSEMOTION && event.button.button != SDL_BUTTON_LEFT)
            return;
        int wx = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
        int wy = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
        int x = map_axis(wx, x_axis(g));
        int y = map_axis(wy, y_axis(g));
        m_last_mouse = POINT { x, y };
        if (event.type == SDL_MOUSEBUTTONDOWN && m_owner == Owner::None) {
            m_owner = Owner::Mouse;
            out.push_back(pointer_event(InputKind::PointerDown, x, y));
        } else if (event.type == SDL_MOUSEMOTION && m_owner == Owner::Mouse) {
            out.push_back(pointer_event(InputKind::PointerMove, x, y));
        } else if (event.type == SDL_MOUSEBUTTONUP && m_owner == Owner::Mouse) {
            m_owner = Owner::None;
            out.push_back(pointer_event(InputKind::PointerUp, x, y));
        }
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int x = map_normalised(event.tfinger.x, g.window_width, x_axis(g));
        int y = map_normalised(event.tfinger.y, g.window_height, y_axis(g));
        bool mine = m_owner == Owner::Finger && event.tfinger.fingerId == m_finger;
        if (event.type == SDL_FINGERDOWN && m_owner == Owner::None) {
            m_owner = Owner::Finger;
            m_finger = event.tfinger.fingerId;
            out.push_back(pointer_event(InputKind::PointerDown, x, y));
        } else if (event.type == SDL_FINGERMOTION && mine) {
            out.push_back(pointer_event(InputKind::PointerMove, x, y));
        } else if (event.type == SDL_FINGERUP && mine) {
            m_owner = Owner::None;
            out.push_back(pointer_event(InputKind::PointerUp, x, y));
        }
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key repeats as further key-downs, as the device's keys do.
        UINT vk = virtual_key_from_sdl(event.key.keysym.sym);
        if (vk == 0)
            return;
        InputEvent e;
        e.kind = event.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
        e.vk = vk;
        out.push_back(e);
        return;
    }
    case SDL_TEXTINPUT: {
        // The text is meant to end in a zero, but never read past the event's buffer.
        std::string_view text(event.text.text, strnlen(event.text.text, sizeof event.text.text));
        for (char16_t unit : base::utf8_to_utf16(text)) {
            InputEvent e;
            e.kind = InputKind::Char;
            e.ch = unit;
            out.push_back(e);
        }
        return;
    }
    case SDL_QUIT:
        out.push_back(InputEvent { InputKind::Close });
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            out.push_back(InputEvent { InputKind::Close });
        // The desktop took the window away mid-press (a window switch): the button's release
        // goes elsewhere, so end the press here rather than leave the device's finger down.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_owner == Owner::Mouse) {
            m_owner = Owner::None;
            out.push_back(pointer_event(InputKind::PointerUp, m_last_mouse.x, m_last_mouse.y));
        }
        return;
    default:
        return;
    }
}

} // namespace vq::display
