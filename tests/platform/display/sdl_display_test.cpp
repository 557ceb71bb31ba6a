// The SDL display on SDL's window-less video driver: window size and zoom (chosen, remembered,
// changed by keys and by resizing), frames shown in the surface's pixel layout and fitted into
// any window, input kept across waits, waking from another thread, the clock.
#include "display/display.h"
#include "display/window_zoom.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <thread>

using namespace vq::display;

namespace {

class SdlDisplayTest : public testing::Test {
protected:
    // SDL reads the variable when its video part starts, so it must be set before a display is
    // opened. Setting it for each test also restores it after the test that removes it.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    // A failed opening is reported with its error text and gives null, so callers assert on the
    // result before using it. Zoom 1 is passed by default to keep a test independent of saved
    // settings; std::nullopt leaves the choice to the display.
    std::unique_ptr<Display> open(int width = 480, int height = 640, std::optional<int> zoom = 1)
    {
        Options options;
        options.kind = "sdl";
        options.width = width;
        options.height = height;
        options.zoom = zoom;
        std::string error;
        auto display = create_sdl(options, error);
        EXPECT_TRUE(display) << error;
        return display;
    }
};

// The display's own window: the only one open.
SDL_Window* only_window()
{
    // SDL numbers windows from 1. The scan avoids relying on a particular number, and gives null
    // when no window has an id below 256.
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            return w;
    return nullptr;
}

// What the window shows, as XRGB: read back from its renderer where it has one, else from the
// window's own surface (the software path).
bool read_window(Uint32* out, int width, int height)
{
    SDL_Window* window = only_window();
    // SDL does not allow a window's surface and a renderer to be used together, so the renderer is
    // tried first. The caller's buffer must hold width * height pixels, and rows are width * 4
    // bytes apart.
    if (SDL_Renderer* renderer = SDL_GetRenderer(window))
        return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, out, width * 4) == 0;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    // The conversion below reads width x height pixels from the surface, so another size must be
    // refused here or it would read past the end.
    if (!surface || surface->w != width || surface->h != height)
        return false;
    return SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                             SDL_PIXELFORMAT_RGB888, out, width * 4) == 0;
}

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

std::pair<int, int> window_size()
{
    int w = 0, h = 0;
    SDL_GetWindowSize(only_window(), &w, &h);
    return { w, h };
}

// Every input event the display makes of what is queued. SDL ends each round of polling at a
// mark it leaves in its queue, so events pushed after the mark wait for the next round.
std::vector<InputEvent> all_input(Display& display)
{
    std::vector<InputEvent> events;
    // One empty answer may only mean that the mark was reached. Two in a row mean the queue is
    // empty, and any event starts the count again.
    for (int empty_rounds = 0; empty_rounds < 2;) {
        InputEvent in;
        if (display.next_input(in)) {
            events.push_back(in);
            empty_rounds = 0;
        } else {
            ++empty_rounds;
        }
    }
    return events;
}

// The modifier travels in the event itself, so a test needs no separate press and release of Ctrl.
SDL_Event ctrl_key(SDL_Keycode key)
{
    SDL_Event e {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = KMOD_LCTRL;
    e.key.windowID = SDL_GetWindowID(only_window());
    return e;
}

int pending_user_events()
{
    // With a null array SDL only counts the matching events and leaves them queued. The range
    // takes in every user event type, so the display's wake type need not be known here.
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT);
}

TEST_F(SdlDisplayTest, RefusesScreensThatCannotBeAWindow)
{
    // The zoom counts too: 9000 rows are refused at zoom 2, where the window would be 18000 high.
    struct Case {
        int width, height, zoom;
    } cases[] = {
        { 0, 640, 1 }, { 480, -1, 1 }, { 480, 640, 0 }, { 480, 640, -2 }, { 20000, 640, 1 }, { 480, 9000, 2 }
    };
    for (const Case& c : cases) {
        Options options;
        options.width = c.width;
        options.height = c.height;
        options.zoom = c.zoom;
        std::string error;
        EXPECT_EQ(create_sdl(options, error), nullptr) << c.width << "x" << c.height << "@" << c.zoom;
        EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
    }
}

TEST_F(SdlDisplayTest, WithoutAWindowSystemItRefusesRatherThanShowNothing)
{
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char runtime[] = "/tmp/vq_sdl_runtime_XXXXXX";
    ASSERT_TRUE(mkdtemp(runtime));
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Without WAYLAND_DISPLAY the Wayland library still tries its default socket in the runtime
    // directory. An empty directory makes sure there is none.
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    Options options;
    std::string error;
    auto display = create_sdl(options, error);
    // The driver's name is copied while the display is open, because it belongs to SDL's running
    // video part. A name here means that SDL found a driver needing neither variable, and the
    // refusal cannot be tested on such a machine.
    std::string driver = display ? SDL_GetCurrentVideoDriver() : "";
    display.reset();
    rmdir(runtime);
    if (!driver.empty())
        GTEST_SKIP() << "this machine has a window system without DISPLAY: " << driver;
    EXPECT_NE(error.find("no desktop window system"), std::string::npos) << error;
}

TEST_F(SdlDisplayTest, WindowIsTheScreenTimesZoomAndTheSurfaceTheScreen)
{
    auto display = open(320, 200, 3);
    ASSERT_TRUE(display);
    EXPECT_EQ(display->screen().width, 320);
    EXPECT_EQ(display->screen().height, 200);
    // Stride is counted in pixels and may exceed the width, which is why the tests reach pixels
    // through row() and not by y * width.
    EXPECT_GE(display->screen().stride, 320);
    int w = 0, h = 0;
    SDL_GetWindowSize(only_window(), &w, &h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 600);
}

TEST_F(SdlDisplayTest, PresentShowsSurfacePixelsZoomed)
{
    auto display = open(4, 3, 2);
    ASSERT_TRUE(display);
    vq::gdi::Surface& s = display->screen();
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            s.row(y)[x] = 0x000000;
    s.row(0)[0] = 0x00FF0000; // red
    s.row(1)[2] = 0x0000FF00; // green
    s.row(2)[3] = 0x000000FF; // blue
    display->present();

    Uint32 out[8 * 6] = {};
    ASSERT_TRUE(read_window(out, 8, 6));
    // The top byte of this format carries no colour and may hold anything, so it is masked off
    // before comparing.
    auto at = [&](int x, int y) { return out[y * 8 + x] & 0xFFFFFF; };
    // At zoom 2 the screen pixel (2, 1) fills columns 4 and 5 of window rows 2 and 3, and both of
    // its corners are checked. The points (2, 0) and (3, 5) fall on untouched screen pixels and
    // must be black.
    struct Case {
        int x, y;
        Uint32 rgb;
    } cases[] = { { 0, 0, 0xFF0000 }, { 1, 1, 0xFF0000 }, { 2, 0, 0 },        { 4, 2, 0x00FF00 },
                  { 5, 3, 0x00FF00 }, { 6, 4, 0x0000FF }, { 7, 5, 0x0000FF }, { 3, 5, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.x, c.y), c.rgb) << c.x << "," << c.y;
}

TEST_F(SdlDisplayTest, PointerIsMappedThroughTheZoomedWindow)
{
    auto display = open(480, 640, 2);
    ASSERT_TRUE(display);
    SDL_Event e {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // Odd positions show the rounding: 101 / 2 gives 50 and 51 / 2 gives 25, so both window pixels
    // of a zoomed pixel map to the same place.
    e.button.x = 101;
    e.button.y = 51;
    push(e);
    InputEvent in;
    ASSERT_TRUE(display->next_input(in));
    EXPECT_EQ(in.kind, InputKind::PointerDown);
    EXPECT_EQ(in.x, 50);
    EXPECT_EQ(in.y, 25);
}

TEST_F(SdlDisplayTest, InputThatEndsAWaitIsKeptForNextInput)
{
    auto display = open();
    ASSERT_TRUE(display);
    InputEvent in;
    while (display->next_input(in)) {} // whatever the driver had queued at start
    SDL_Event e {};
    e.type = SDL_TEXTINPUT;
    // One SDL text event holds two characters in three UTF-8 bytes. The display must turn it into
    // two Char events and keep the second until it is asked for.
    SDL_strlcpy(e.text.text, "\xC3\xA9z", sizeof e.text.text);
    push(e);
    // The event is queued already, so the wait ends at once. It may look at the event but must not
    // lose it.
    display->wait(5000);
    ASSERT_TRUE(display->next_input(in));
    EXPECT_EQ(in.kind, InputKind::Char);
    EXPECT_EQ(in.ch, u'\u00E9');
    // The second unit of the same event is still queued: a wait must not block on it.
    display->wait(-1);
    ASSERT_TRUE(display->next_input(in));
    EXPECT_EQ(in.ch, u'z');
    EXPECT_FALSE(display->next_input(in));
}

TEST_F(SdlDisplayTest, WakeFromAnotherThreadEndsAWaitAndIsNoInput)
{
    auto display = open();
    ASSERT_TRUE(display);
    InputEvent in;
    while (display->next_input(in)) {}
    // The difference of two unsigned readings stays right even if the counter wraps between them.
    std::uint32_t before = display->now_ms();
    std::thread helper([&] {
        SDL_Delay(30);
        display->wake();
    });
    // The long timeout is there only to end a failing test; the wake is due after about 30 ms.
    // Should the helper run first, its wake is already queued and ends the wait just the same.
    display->wait(20000);
    // The helper uses the display by reference, so it must be finished before the display goes
    // away.
    helper.join();
    EXPECT_LT(display->now_ms() - before, 20000u) << "the wait ran to its timeout";
    EXPECT_FALSE(display->next_input(in));
}

TEST_F(SdlDisplayTest, WakesCoalesceUntilTheLoopSeesOne)
{
    auto display = open();
    ASSERT_TRUE(display);
    InputEvent in;
    while (display->next_input(in)) {}
    for (int i = 0; i < 100; ++i)
        display->wake();
    // A hundred wakes leave one event in the queue, so a busy helper thread cannot fill it.
    EXPECT_EQ(pending_user_events(), 1);
    display->wait(0);
    EXPECT_EQ(pending_user_events(), 0);
    // Once seen, the next wake must reach the queue again, or helper threads could never wake the loop.
    display->wake();
    EXPECT_EQ(pending_user_events(), 1);
    // next_input also takes the wake off the queue. It reports no input for it, yet it must allow
    // the next wake just as wait does.
    EXPECT_FALSE(display->next_input(in));
    display->wake();
    EXPECT_EQ(pending_user_events(), 1);
}

TEST_F(SdlDisplayTest, ClockCountsMillisecondsFromOpening)
{
    auto display = open();
    ASSERT_TRUE(display);
    std::uint32_t first = display->now_ms();
    // A small first value shows that the count starts at the opening and not when the machine was
    // started.
    EXPECT_LT(first, 10000u);
    SDL_Delay(25);
    // One millisecond less than the delay is accepted, because both readings are whole
    // milliseconds and may round differently.
    EXPECT_GE(display->now_ms() - first, 24u);
}

TEST_F(SdlDisplayTest, DesktopKeyboardTypesWithTheInputPanelDown)
{
    auto display = open();
    ASSERT_TRUE(display);
    EXPECT_TRUE(SDL_IsTextInputActive());
    // Going on and off again leaves typing on where there is a real keyboard. Where SDL has a
    // screen keyboard, off must really switch it off, or that keyboard would stay up.
    display->set_text_input(true);
    display->set_text_input(false);
    EXPECT_EQ(SDL_IsTextInputActive(), SDL_HasScreenKeyboardSupport() ? SDL_FALSE : SDL_TRUE);
}

TEST_F(SdlDisplayTest, CloseRequestOfTheWindowReachesTheProgram)
{
    auto display = open();
    ASSERT_TRUE(display);
    InputEvent in;
    while (display->next_input(in)) {}
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    // The event names the display's own window, as a real close request would.
    e.window.windowID = SDL_GetWindowID(only_window());
    push(e);
    ASSERT_TRUE(display->next_input(in));
    EXPECT_EQ(in.kind, InputKind::Close);
    EXPECT_FALSE(display->next_input(in));
}

} // namespace

TEST_F(SdlDisplayTest, WindowResizesDownToHalfTheScreen)
{
    auto display = open(320, 200, 3);
    ASSERT_TRUE(display);
    EXPECT_TRUE(SDL_GetWindowFlags(only_window()) & SDL_WINDOW_RESIZABLE);
    int w = 0, h = 0;
    SDL_GetWindowMinimumSize(only_window(), &w, &h);
    // The minimum is half the 320 x 200 screen and does not depend on the zoom: 160 x 100,
    // although the window opened at 960 x 600.
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 100);
}

TEST_F(SdlDisplayTest, WithoutAZoomSettingTheSavedZoomElseTheDesktopsScale)
{
    std::string saved = window_settings_path();
    unsetenv("GDK_SCALE");
    // The file is written once, so the case that needs it must come first; the later cases remove
    // it. Zoom 3 differs from the desktop scale of 2, so the size tells which of them was used:
    // 300 x 240 or 200 x 160.
    ASSERT_TRUE(save_zoom(saved, 3));
    struct Case {
        const char* what;
        bool file;
        const char* gdk_scale;
        std::pair<int, int> size;
    } cases[] = {
        { "the saved zoom", true, "2", { 300, 240 } },
        { "the desktop's scale", false, "2", { 200, 160 } },
        { "no scale at all", false, nullptr, { 100, 80 } },
    };
    for (const Case& c : cases) {
        if (!c.file)
            std::filesystem::remove(saved);
        c.gdk_scale ? setenv("GDK_SCALE", c.gdk_scale, 1) : unsetenv("GDK_SCALE");
        auto display = open(100, 80, std::nullopt);
        ASSERT_TRUE(display) << c.what;
        EXPECT_EQ(window_size(), c.size) << c.what;
    }
    unsetenv("GDK_SCALE");
    // Each display was closed at the end of its pass, so this covers closing as well as opening.
    EXPECT_FALSE(std::filesystem::exists(saved)) << "opening alone saves nothing";
}

TEST_F(SdlDisplayTest, CtrlPlusAndMinusChangeTheZoomWhichIsKept)
{
    std::string saved = window_settings_path();
    std::filesystem::remove(saved);
    unsetenv("GDK_SCALE");
    {
        auto display = open(100, 80, 2);
        ASSERT_TRUE(display);
        // Events from the opening are taken out first, so that the empty results below speak only
        // of the keys pushed here.
        all_input(*display);
        SDL_Event typed {};
        typed.type = SDL_TEXTINPUT;
        SDL_strlcpy(typed.text.text, "-", sizeof typed.text.text);
        push(ctrl_key(SDLK_MINUS));
        push(typed); // the key's own text: not typed into the device
        EXPECT_TRUE(all_input(*display).empty());
        EXPECT_EQ(window_size(), (std::pair { 100, 80 }));
        // The zoom is 1 already and stays there, then the two plus keys take it to 2 and 3. That
        // makes the 300 x 240 checked below; had the minus gone to 0, the window would end up
        // smaller.
        push(ctrl_key(SDLK_MINUS)); // no smaller than 1
        push(ctrl_key(SDLK_EQUALS));
        push(ctrl_key(SDLK_KP_PLUS));
        SDL_Event x_key {};
        x_key.type = SDL_KEYDOWN;
        x_key.key.keysym.sym = SDLK_x;
        push(x_key); // another key comes before its text, which is typed as ever
        SDL_strlcpy(typed.text.text, "x", sizeof typed.text.text);
        push(typed);
        std::vector<InputEvent> in = all_input(*display);
        ASSERT_EQ(in.size(), 1u);
        EXPECT_EQ(in[0].kind, InputKind::Char);
        EXPECT_EQ(in[0].ch, u'x');
        EXPECT_EQ(window_size(), (std::pair { 300, 240 }));
        // GDK_SCALE is unset, so the desktop's zoom is 1. The plus after it makes 2, which is the
        // value that must be found in the file.
        push(ctrl_key(SDLK_0)); // the desktop's zoom
        EXPECT_TRUE(all_input(*display).empty());
        EXPECT_EQ(window_size(), (std::pair { 100, 80 }));
        push(ctrl_key(SDLK_PLUS));
        EXPECT_TRUE(all_input(*display).empty());
    }
    EXPECT_EQ(read_saved_zoom(saved), 2);
    // Opened without a zoom, the new display must take the saved 2, hence 200 x 160.
    auto again = open(100, 80, std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_EQ(window_size(), (std::pair { 200, 160 }));
    std::filesystem::remove(saved);
}

TEST_F(SdlDisplayTest, AResizedWindowShowsTheScreenWholeCentredAndMapsThePointerThere)
{
    std::string saved = window_settings_path();
    std::filesystem::remove(saved);
    {
        auto display = open(4, 3, 2);
        ASSERT_TRUE(display);
        vq::gdi::Surface& s = display->screen();
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                s.row(y)[x] = 0x00FFFFFF;
        s.row(0)[0] = 0x00FF0000;
        s.row(2)[3] = 0x000000FF;
        SDL_SetWindowSize(only_window(), 11, 8); // as a user's drag would
        // The display learns of the new size from the window events, so they must be handled
        // before it presents.
        all_input(*display);
        display->present();
        Uint32 out[11 * 8] = {};
        ASSERT_TRUE(read_window(out, 11, 8)) << SDL_GetError();
        auto at = [&](int x, int y) { return out[y * 11 + x] & 0xFFFFFF; };
        // Zoom 2 fits (8 x 6), one pixel in from the left and the top.
        struct Case {
            int x, y;
            Uint32 rgb;
        } cases[] = { { 0, 0, 0 },        { 1, 1, 0xFF0000 }, { 2, 2, 0xFF0000 },
                      { 3, 1, 0xFFFFFF }, { 7, 5, 0x0000FF }, { 8, 6, 0x0000FF },
                      { 9, 6, 0 },        { 8, 7, 0 },        { 10, 3, 0 } };
        for (const Case& c : cases)
            EXPECT_EQ(at(c.x, c.y), c.rgb) << c.x << "," << c.y;

        // The offset of 1 is taken off before dividing: (5, 4) gives (5 - 1) / 2 = 2 and (4 - 1) /
        // 2 = 1. Points on the border, such as (0, 0) and (10, 7), go to the nearest screen pixel,
        // so no position outside the 4 x 3 screen reaches the program.
        for (auto [wx, wy, dx, dy] : { std::array { 1, 1, 0, 0 }, std::array { 0, 0, 0, 0 }, std::array { 8, 6, 3, 2 },
                                       std::array { 10, 7, 3, 2 }, std::array { 5, 4, 2, 1 } }) {
            SDL_Event e {};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = wx;
            e.button.y = wy;
            push(e);
            // Pushing copies the event, so it can be changed and used again. The release keeps the
            // button from staying down into the next pass.
            e.type = SDL_MOUSEBUTTONUP;
            push(e);
            std::vector<InputEvent> in = all_input(*display);
            ASSERT_EQ(in.size(), 2u) << wx << "," << wy;
            EXPECT_EQ(in[0].x, dx) << wx << "," << wy;
            EXPECT_EQ(in[0].y, dy) << wx << "," << wy;
        }
        // The resize left the zoom at the 2 it was opened with, so there is nothing new to save.
        EXPECT_EQ(read_saved_zoom(saved), std::nullopt);
        // 13 / 4 and 10 / 3 both give 3, and the 12 x 9 picture fits. This time the zoom has
        // changed and must be in the file once the display is closed.
        SDL_SetWindowSize(only_window(), 13, 10); // now zoom 3 fits
        all_input(*display);
    }
    EXPECT_EQ(read_saved_zoom(saved), 3);
    std::filesystem::remove(saved);
}

TEST_F(SdlDisplayTest, AWindowSmallerThanTheScreenShowsAllOfItScaledDown)
{
    std::string saved = window_settings_path();
    std::filesystem::remove(saved);
    {
        auto display = open(8, 6, 1);
        ASSERT_TRUE(display);
        vq::gdi::Surface& s = display->screen();
        // The left half red, the right half blue: scaled to half, each half keeps its colour.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                s.row(y)[x] = x < 4 ? 0x00FF0000 : 0x000000FF;
        SDL_SetWindowSize(only_window(), 4, 3);
        all_input(*display);
        display->present();
        Uint32 out[4 * 3] = {};
        ASSERT_TRUE(read_window(out, 4, 3)) << SDL_GetError();
        // Only the outermost columns are compared. They lie away from the colour edge in the
        // middle, so the result does not depend on how the scaling blends neighbouring pixels.
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(out[y * 4] & 0xFFFFFF, 0xFF0000u) << y;
            EXPECT_EQ(out[y * 4 + 3] & 0xFFFFFF, 0x0000FFu) << y;
        }
    }
    std::filesystem::remove(saved);
}

TEST_F(SdlDisplayTest, TheApplicationWindowsTitleNamesTheWindow)
{
    auto display = open();
    ASSERT_TRUE(display);
    display->set_title(u"Velquin \u2013 Calls");
    // SDL takes titles in UTF-8, so the dash, one UTF-16 unit, must arrive as three bytes.
    EXPECT_STREQ(SDL_GetWindowTitle(only_window()), "Velquin \xE2\x80\x93 Calls");
    // A 2 x 2 icon needs four pixels and this one has three; using it would read past the end of
    // the data. The complete 1 x 1 icon after it takes the normal path.
    display->set_icon(IconImage { 2, 2, { 1, 2, 3 } }); // pixels missing: ignored
    display->set_icon(IconImage { 1, 1, { 0xFF0000FF } });
}
