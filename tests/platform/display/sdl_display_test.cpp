// The SDL display on SDL's window-less video driver: window size and zoom, frames shown in the
// surface's pixel layout, input kept across waits, waking from another thread, the clock.
#include "display/display.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <unistd.h>
#include <thread>

using namespace vq::display;

namespace {

class SdlDisplayTest : public testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    std::unique_ptr<Display> open(int width = 480, int height = 640, int zoom = 1)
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
    if (SDL_Renderer* renderer = SDL_GetRenderer(window))
        return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, out, width * 4) == 0;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || surface->w != width || surface->h != height)
        return false;
    return SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                             SDL_PIXELFORMAT_RGB888, out, width * 4) == 0;
}

void push(SDL_Event e)
{
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

int pending_user_events()
{
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT);
}

TEST_F(SdlDisplayTest, RefusesScreensThatCannotBeAWindow)
{
    struct Case {
        int width, height, zoom;
    } cases[] = {{0, 640, 1}, {480, -1, 1}, {480, 640, 0}, {480, 640, -2}, {20000, 640, 1}, {480, 9000, 2}};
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
    char runtime[] = "/tmp/vq_sdl_runtime_XXXXXX";
    ASSERT_TRUE(mkdtemp(runtime));
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    Options options;
    std::string error;
    auto display = create_sdl(options, error);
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
    s.row(0)[0] = 0x00FF0000;        // red
    s.row(1)[2] = 0x0000FF00;        // green
    s.row(2)[3] = 0x000000FF;        // blue
    display->present();

    Uint32 out[8 * 6] = {};
    ASSERT_TRUE(read_window(out, 8, 6));
    auto at = [&](int x, int y) { return out[y * 8 + x] & 0xFFFFFF; };
    struct Case {
        int x, y;
        Uint32 rgb;
    } cases[] = {{0, 0, 0xFF0000}, {1, 1, 0xFF0000}, {2, 0, 0}, {4, 2, 0x00FF00}, {5, 3, 0x00FF00},
                 {6, 4, 0x0000FF}, {7, 5, 0x0000FF}, {3, 5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(at(c.x, c.y), c.rgb) << c.x << "," << c.y;
}

TEST_F(SdlDisplayTest, PointerIsMappedThroughTheZoomedWindow)
{
    auto display = open(480, 640, 2);
    ASSERT_TRUE(display);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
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
    while (display->next_input(in)) { } // whatever the driver had queued at start
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "\xC3\xA9z", sizeof e.text.text);
    push(e);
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
    while (display->next_input(in)) { }
    std::uint32_t before = display->now_ms();
    std::thread helper([&] {
        SDL_Delay(30);
        display->wake();
    });
    display->wait(20000);
    helper.join();
    EXPECT_LT(display->now_ms() - before, 20000u) << "the wait ran to its timeout";
    EXPECT_FALSE(display->next_input(in));
}

TEST_F(SdlDisplayTest, WakesCoalesceUntilTheLoopSeesOne)
{
    auto display = open();
    ASSERT_TRUE(display);
    InputEvent in;
    while (display->next_input(in)) { }
    for (int i = 0; i < 100; ++i)
        display->wake();
    EXPECT_EQ(pending_user_events(), 1);
    display->wait(0);
    EXPECT_EQ(pending_user_events(), 0);
    // Once seen, the next wake must reach the queue again, or helper threads could never wake the loop.
    display->wake();
    EXPECT_EQ(pending_user_events(), 1);
    EXPECT_FALSE(display->next_input(in));
    display->wake();
    EXPECT_EQ(pending_user_events(), 1);
}

TEST_F(SdlDisplayTest, ClockCountsMillisecondsFromOpening)
{
    auto display = open();
    ASSERT_TRUE(display);
    std::uint32_t first = display->now_ms();
    EXPECT_LT(first, 10000u);
    SDL_Delay(25);
    EXPECT_GE(display->now_ms() - first, 24u);
}

TEST_F(SdlDisplayTest, DesktopKeyboardTypesWithTheInputPanelDown)
{
    auto display = open();
    ASSERT_TRUE(display);
    EXPECT_TRUE(SDL_IsTextInputActive());
    display->set_text_input(true);
    display->set_text_input(false);
    EXPECT_EQ(SDL_IsTextInputActive(), SDL_HasScreenKeyboardSupport() ? SDL_FALSE : SDL_TRUE);
}

TEST_F(SdlDisplayTest, CloseRequestOfTheWindowReachesTheProgram)
{
    auto display = open();
    ASSERT_TRUE(display);
    InputEvent in;
    while (display->next_input(in)) { }
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(only_window());
    push(e);
    ASSERT_TRUE(display->next_input(in));
    EXPECT_EQ(in.kind, InputKind::Close);
    EXPECT_FALSE(display->next_input(in));
}

} // namespace
