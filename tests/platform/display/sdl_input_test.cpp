// SDL event translation: device keys, the one pointer in device pixels, text as UTF-16, close.
#include "display/sdl_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

using vq::display::InputEvent;
using vq::display::InputKind;
using vq::display::PointerGeometry;
using vq::display::SdlInputTranslator;

namespace {

// A 480x640 device shown at zoom 2.
constexpr PointerGeometry zoomed { 480, 640, 960, 1280 };

// Zeroing the event leaves the scancode and modifiers blank, so the keycode alone has to identify
// the key. SDL sets `repeat` to non-zero on the key downs it sends while a key is held.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0)
{
    SDL_Event e {};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// Positions are window pixels, before any zoom is taken out. `which` 0 stands for an ordinary
// mouse; SDL_TOUCH_MOUSEID there marks a mouse event SDL made from a touch.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event e {};
    e.type = type;
    // SDL_Event is a union, and motion and button events lay out their fields differently, so the
    // coordinates must be written through the member that matches `type`.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// Finger positions are fractions of the window, 0 to 1, not pixels. The id tells fingers apart, so
// tests with several fingers must pass different ones.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 1)
{
    SDL_Event e {};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
}

// "down 50 25", "move 1 2", "up 3 4", "keydown 37", "char 233", "close".
std::string describe(const InputEvent& e)
{
    switch (e.kind) {
    case InputKind::PointerDown:
        return "down " + std::to_string(e.x) + " " + std::to_string(e.y);
    case InputKind::PointerMove:
        return "move " + std::to_string(e.x) + " " + std::to_string(e.y);
    case InputKind::PointerUp:
        return "up " + std::to_string(e.x) + " " + std::to_string(e.y);
    case InputKind::KeyDown:
        return "keydown " + std::to_string(e.vk);
    case InputKind::KeyUp:
        return "keyup " + std::to_string(e.vk);
    case InputKind::Char:
        return "char " + std::to_string(static_cast<unsigned>(e.ch));
    case InputKind::Close:
        return "close";
    }
    // A kind outside the cases above ends here, and "?" matches no expected line, so the test
    // fails visibly.
    return "?";
}

// The translator comes in by reference, so a pointer still held after one call is still held in
// the next. An event that yields nothing adds no line: the result shows the order of the output,
// not which event caused it.
std::vector<std::string> run(SdlInputTranslator& t, const std::vector<SDL_Event>& events,
                             const PointerGeometry& g = zoomed)
{
    std::deque<InputEvent> out;
    for (const SDL_Event& e : events)
        t.translate(e, g, out);
    std::vector<std::string> lines;
    for (const InputEvent& e : out)
        lines.push_back(describe(e));
    return lines;
}

using Lines = std::vector<std::string>;

TEST(SdlInput, DeviceKeysHaveTheirVirtualKeysDownAndUp)
{
    struct Case {
        SDL_Keycode sym;
        UINT vk;
    } cases[] = {
        { SDLK_LEFT, 0x25 },   { SDLK_UP, 0x26 },        { SDLK_RIGHT, 0x27 },  { SDLK_DOWN, 0x28 },
        { SDLK_RETURN, 0x0D }, { SDLK_KP_ENTER, 0x0D },  { SDLK_F1, 0x70 },     { SDLK_F2, 0x71 },
        { SDLK_ESCAPE, 0x1B }, { SDLK_BACKSPACE, 0x08 }, { SDLK_DELETE, 0x2E }, { SDLK_HOME, 0x24 },
        { SDLK_END, 0x23 },    { SDLK_TAB, 0x09 },       { SDLK_SPACE, 0x20 },
    };
    for (const Case& c : cases) {
        // A fresh translator for each key keeps one case from affecting the next. Codes are
        // compared in decimal: SDLK_LEFT, 0x25, is expected as "keydown 37".
        SdlInputTranslator t;
        std::string vk = std::to_string(c.vk);
        EXPECT_EQ(run(t, { key(SDL_KEYDOWN, c.sym), key(SDL_KEYUP, c.sym) }),
                  (Lines { "keydown " + vk, "keyup " + vk }))
            << SDL_GetKeyName(c.sym);
    }
}

TEST(SdlInput, HeldKeyRepeatsAsKeyDowns)
{
    SdlInputTranslator t;
    // The two repeats look like the first press, and the single release ends them all. 0x28 is 40.
    EXPECT_EQ(run(t, { key(SDL_KEYDOWN, SDLK_DOWN), key(SDL_KEYDOWN, SDLK_DOWN, 1), key(SDL_KEYDOWN, SDLK_DOWN, 1),
                       key(SDL_KEYUP, SDLK_DOWN) }),
              (Lines { "keydown 40", "keydown 40", "keydown 40", "keyup 40" }));
}

TEST(SdlInput, OtherKeysMeanNothing)
{
    // Letters and digits arrive as text; the rest of the keyboard has no device key.
    SdlInputTranslator t;
    EXPECT_EQ(run(t, { key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYUP, SDLK_a), key(SDL_KEYDOWN, SDLK_F3),
                       key(SDL_KEYDOWN, SDLK_1), key(SDL_KEYDOWN, SDLK_LSHIFT), key(SDL_KEYDOWN, SDLK_PAGEDOWN) }),
              Lines {});
}

TEST(SdlInput, MouseMapsZoomedWindowToDevicePixels)
{
    // Halves round down: 101 * 480 / 960 is 50.5 and gives 50. Points outside the window are held
    // to the nearest edge pixel, so -7 gives 0, and 2000, which would be row 1000, gives 639.
    struct Case {
        int wx, wy;
        const char* expected;
    } cases[] = {
        { 0, 0, "down 0 0" },          { 1, 1, "down 0 0" },       { 101, 51, "down 50 25" },
        { 959, 1279, "down 479 639" }, { -7, 2000, "down 0 639" }, { 5000, -1, "down 479 0" },
    };
    for (const Case& c : cases) {
        SdlInputTranslator t;
        EXPECT_EQ(run(t, { mouse(SDL_MOUSEBUTTONDOWN, c.wx, c.wy) }), Lines { c.expected }) << c.wx << "," << c.wy;
    }
    // At zoom 1 a window pixel is a device pixel.
    SdlInputTranslator t;
    // The same window point as in the table gives 101 51 here, so the scale has to come from the
    // geometry passed with the event.
    EXPECT_EQ(run(t, { mouse(SDL_MOUSEBUTTONDOWN, 101, 51) }, PointerGeometry { 480, 640, 480, 640 }),
              Lines { "down 101 51" });
}

TEST(SdlInput, MouseMovesOnlyWhileTheLeftButtonIsDown)
{
    SdlInputTranslator t;
    // The right button's release in mid-drag must not end the press. After the left button's
    // release at 40,80 the pointer is up, so the last motion and the second release add nothing.
    EXPECT_EQ(run(t, { mouse(SDL_MOUSEMOTION, 10, 10),                       // hover: no touch
                       mouse(SDL_MOUSEBUTTONDOWN, 20, 20, SDL_BUTTON_RIGHT), // not the finger
                       mouse(SDL_MOUSEBUTTONDOWN, 20, 40), mouse(SDL_MOUSEMOTION, 30, 60),
                       mouse(SDL_MOUSEBUTTONUP, 20, 20, SDL_BUTTON_RIGHT), mouse(SDL_MOUSEBUTTONUP, 40, 80),
                       mouse(SDL_MOUSEMOTION, 50, 50), mouse(SDL_MOUSEBUTTONUP, 40, 80) }),
              (Lines { "down 10 20", "move 15 30", "up 20 40" }));
}

TEST(SdlInput, LosingTheWindowMidPressReleasesThePointer)
{
    SDL_Event lost {};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SdlInputTranslator t;
    // A focus event carries no position, so the release reuses the last one sent: 60,80 in the
    // window, 30 40 on the device. The real button release that follows, and the second loss, must
    // not produce another "up".
    EXPECT_EQ(run(t, { mouse(SDL_MOUSEBUTTONDOWN, 20, 40), mouse(SDL_MOUSEMOTION, 60, 80), lost,
                       mouse(SDL_MOUSEBUTTONUP, 100, 100), lost }),
              (Lines { "down 10 20", "move 30 40", "up 30 40" }));
    // Without a press, losing the window means nothing.
    EXPECT_EQ(run(t, { mouse(SDL_MOUSEMOTION, 60, 80), lost }), Lines {});
}

TEST(SdlInput, FingersMapNormalisedPositionsAndOnlyTheFirstCounts)
{
    SdlInputTranslator t;
    // Finger 7 holds the pointer until its own release, and everything from finger 8 is dropped.
    // 0.5 * 480 is 240 and 0.25 * 640 is 160; 1.0 would be column 480, one past the last, so it is
    // held to 479.
    EXPECT_EQ(run(t, { finger(SDL_FINGERDOWN, 0.5f, 0.25f, 7), finger(SDL_FINGERDOWN, 0.1f, 0.1f, 8),
                       finger(SDL_FINGERMOTION, 0.2f, 0.2f, 8), finger(SDL_FINGERMOTION, 1.0f, 1.0f, 7),
                       finger(SDL_FINGERUP, 0.1f, 0.1f, 8), finger(SDL_FINGERUP, -0.5f, 0.0f, 7),
                       finger(SDL_FINGERMOTION, 0.3f, 0.3f, 7) }),
              (Lines { "down 240 160", "move 479 639", "up 0 0" }));
}

TEST(SdlInput, FingerPositionsOffTheScreenStayOnIt)
{
    // 5e9 * 480 does not fit an int, and C++ leaves such a float conversion undefined, so the
    // limits must be applied before converting. NaN compares false with everything, so it needs
    // care of its own; it is expected to give 0.
    struct Case {
        float x, y;
        const char* expected;
    } cases[] = {
        { 0.0f, 0.0f, "down 0 0" },    { 0.999f, 0.999f, "down 479 639" }, { 1.5f, -0.25f, "down 479 0" },
        { 5e9f, -5e9f, "down 479 0" }, { NAN, INFINITY, "down 0 639" },    { -INFINITY, 0.5f, "down 0 320" },
    };
    for (const Case& c : cases) {
        SdlInputTranslator t;
        EXPECT_EQ(run(t, { finger(SDL_FINGERDOWN, c.x, c.y) }), Lines { c.expected }) << c.x << "," << c.y;
    }
}

TEST(SdlInput, MouseAndFingerDoNotInterleave)
{
    SdlInputTranslator t;
    // SDL's own mouse copy of a finger is dropped; the finger events stand for it.
    EXPECT_EQ(run(t, { finger(SDL_FINGERDOWN, 0.5f, 0.5f),
                       mouse(SDL_MOUSEBUTTONDOWN, 480, 640, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                       mouse(SDL_MOUSEBUTTONDOWN, 0, 0), mouse(SDL_MOUSEMOTION, 2, 2), mouse(SDL_MOUSEBUTTONUP, 2, 2),
                       finger(SDL_FINGERUP, 0.5f, 0.5f) }),
              (Lines { "down 240 320", "up 240 320" }));
    // Now the mouse comes first, so the whole finger press is dropped and the "up" is the mouse's,
    // 4,4 halved. The translator is the one used above, so this also relies on the finger's
    // release having freed the pointer.
    EXPECT_EQ(run(t, { mouse(SDL_MOUSEBUTTONDOWN, 0, 0), finger(SDL_FINGERDOWN, 0.5f, 0.5f),
                       finger(SDL_FINGERUP, 0.5f, 0.5f), mouse(SDL_MOUSEBUTTONUP, 4, 4) }),
              (Lines { "down 0 0", "up 2 2" }));
}

TEST(SdlInput, TextBecomesUtf16UnitsAndMalformedBytesAReplacement)
{
    // Each rejected byte gives one U+FFFD and decoding resumes at the very next byte, so the "a"
    // after a lone C3 survives. U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D, its
    // lower ten DE00. Literals such as "\xC3" "a" are split because a hex escape would otherwise
    // take the "a" as another digit.
    struct Case {
        const char* utf8;
        std::u16string units;
    } cases[] = {
        { "a", u"a" },
        { "Ab1", u"Ab1" },
        { "\xC3\xA9", u"\u00E9" },
        { "\xE2\x82\xAC", u"\u20AC" },
        { "\xF0\x9F\x98\x80", u"\xD83D\xDE00" },
        { "\xC3", u"\uFFFD" }, // cut short
        { "\x80"
          "a",
          u"\uFFFDa" },                                      // stray continuation byte
        { "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD" },           // overlong '/'
        { "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" },           // a surrogate
        { "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD" }, // past U+10FFFF
        { "\xC3"
          "a",
          u"\uFFFDa" },
    };
    for (const Case& c : cases) {
        SDL_Event e {};
        e.type = SDL_TEXTINPUT;
        // Copying one byte less than the array keeps the zeroed last byte as the terminator.
        std::strncpy(e.text.text, c.utf8, sizeof e.text.text - 1);
        SdlInputTranslator t;
        std::deque<InputEvent> out;
        t.translate(e, zoomed, out);
        std::u16string got;
        for (const InputEvent& ie : out) {
            // Every UTF-16 unit is an event of its own, so a character beyond U+FFFF arrives as
            // two Char events.
            EXPECT_EQ(ie.kind, InputKind::Char);
            got += ie.ch;
        }
        EXPECT_EQ(got, c.units) << c.utf8;
    }
}

TEST(SdlInput, TextWithoutEndingZeroStopsAtTheBuffer)
{
    SDL_Event e {};
    e.type = SDL_TEXTINPUT;
    // With no zero anywhere, only the array's size can end the reading. Each 'x' is one byte and
    // one unit, so the event count must equal that size.
    std::memset(e.text.text, 'x', sizeof e.text.text);
    SdlInputTranslator t;
    std::deque<InputEvent> out;
    t.translate(e, zoomed, out);
    EXPECT_EQ(out.size(), sizeof e.text.text);
}

TEST(SdlInput, QuitAndWindowCloseAreCloseRequests)
{
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    SDL_Event close {};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_Event moved {};
    moved.type = SDL_WINDOWEVENT;
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    SdlInputTranslator t;
    // The two requests are not merged, so a consumer must cope with more than one "close". The
    // move between them leaves no trace.
    EXPECT_EQ(run(t, { quit, moved, close }), (Lines { "close", "close" }));
}

} // namespace
