// SDL event translation: key table, pointer mapping to device pixels, UTF-8 text to UTF-16 units.
#include "display/sdl_input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vq::display {

namespace {

struct KeyMapping {
    SDL_Keycode sdl;
    UINT vk;
};

// Desktop keys that stand for the device's keys; F1 and F2 are the left and right soft keys,
// Esc is the back key.
constexpr KeyMapping key_table[] = {
    {SDLK_LEFT, VK_LEFT},       {SDLK_UP, VK_UP},         {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},       {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_F1, VK_F1},           {SDLK_F2, VK_F2},         {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_BACKSPACE, VK_BACK},  {SDLK_DELETE, VK_DELETE}, {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},         {SDLK_TAB, VK_TAB},       {SDLK_SPACE, VK_SPACE},
};

// A position along one axis, in `from` units, as a device pixel in [0, to).
int map_axis(int value, int from, int to)
{
    if (from <= 0 || to <= 0)
        return 0;
    long long scaled = static_cast<long long>(value) * to / from;
    return static_cast<int>(std::clamp<long long>(scaled, 0, to - 1));
}

// A normalised touch position (0..1) as a device pixel in [0, to).
int map_normalised(float value, int to)
{
    if (to <= 0 || !std::isfinite(value))
        return 0;
    return std::clamp(static_cast<int>(std::floor(value * static_cast<float>(to))), 0, to - 1);
}

InputEvent pointer_event(InputKind kind, int x, int y)
{
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

// Appends one Char event per UTF-16 unit; a malformed sequence becomes U+FFFD.
void append_text(const char* text, std::size_t n, std::deque<InputEvent>& out)
{
    auto emit = [&out](char16_t unit) {
        InputEvent e;
        e.kind = InputKind::Char;
        e.ch = unit;
        out.push_back(e);
    };
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < n) {
        unsigned char lead = s[i];
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool ok = length != 0 && i + length <= n;
        for (int k = 1; ok && k < length; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= smallest[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            emit(u'\uFFFD');
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            emit(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            emit(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            emit(static_cast<char16_t>(cp));
        }
        i += length;
    }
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
        int x = map_axis(wx, g.window_width, g.device_width);
        int y = map_axis(wy, g.window_height, g.device_height);
        m_last_mouse = POINT{x, y};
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
        int x = map_normalised(event.tfinger.x, g.device_width);
        int y = map_normalised(event.tfinger.y, g.device_height);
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
    case SDL_TEXTINPUT:
        // The text is meant to end in a zero, but never read past the event's buffer.
        append_text(event.text.text, strnlen(event.text.text, sizeof event.text.text), out);
        return;
    case SDL_QUIT:
        out.push_back(InputEvent{InputKind::Close});
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            out.push_back(InputEvent{InputKind::Close});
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
