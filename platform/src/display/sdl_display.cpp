// The real-window display: an SDL2 window showing the screen surface, zoomed for desktops, with
// mouse, touch and keyboard turned into the device's input.
#include "display/display.h"
#include "display/sdl_input.h"
#include "display/zoom.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <vector>

namespace vq::display {

namespace {

// Larger windows than this are a mistyped setting, not a screen.
constexpr int max_window_side = 16384;

// SDL's video drivers that open no window anyone can see.
bool is_windowless(const char* driver)
{
    for (const char* name : {"offscreen", "dummy", "evdev"})
        if (driver && std::strcmp(driver, name) == 0)
            return true;
    return false;
}

class SdlDisplay final : public Display {
public:
    ~SdlDisplay() override;

    bool open(const Options& options, std::string& error);

    gdi::Surface& screen() override { return m_surface; }
    void present() override;
    bool next_input(InputEvent& event) override;
    void wait(int timeout_ms) override;
    void wake() override;
    std::uint32_t now_ms() override;
    void set_cursor(CursorShape shape) override;
    void set_text_input(bool on) override;

private:
    // Handles what an SDL event means to the display itself and queues its input events.
    void take(const SDL_Event& event);

    // With a graphics card the renderer uploads each frame and scales it there; without one the
    // frame is zoomed straight into the window's own surface, one pass instead of SDL's three
    // (upload, clear, scaled copy).
    bool open_renderer(int w, int h, std::string& error);
    void present_to_window_surface();

    bool m_video = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    SDL_Surface* m_frame = nullptr; // the screen pixels as an SDL surface, for SDL's own scaled copy
    int m_zoom = 1;
    SDL_Cursor* m_arrow = nullptr;
    SDL_Cursor* m_busy = nullptr;
    Uint32 m_wake_type = 0;
    std::atomic<bool> m_wake_pending = false;

    std::vector<std::uint32_t> m_pixels;
    gdi::Surface m_surface;
    SdlInputTranslator m_translator;
    std::deque<InputEvent> m_input;
    std::chrono::steady_clock::time_point m_opened = std::chrono::steady_clock::now();
};

SdlDisplay::~SdlDisplay()
{
    if (m_frame)
        SDL_FreeSurface(m_frame);
    if (m_busy)
        SDL_FreeCursor(m_busy);
    if (m_arrow)
        SDL_FreeCursor(m_arrow);
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_video)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user of SDL also ends what SDL keeps for the whole process (its desktop-bus link).
    if (m_video && SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

bool SdlDisplay::open(const Options& options, std::string& error)
{
    const int w = options.width, h = options.height, zoom = options.zoom;
    if (w <= 0 || h <= 0 || zoom <= 0 || w > max_window_side / zoom || h > max_window_side / zoom) {
        error = "the screen " + std::to_string(w) + "x" + std::to_string(h) + " at zoom " +
                std::to_string(zoom) + " does not fit a desktop window";
        return false;
    }

    // One window is the whole device: closing it is a close request to the program, not a quit
    // of SDL's own, and the desktop compositor should stay on.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open the SDL display: ") + SDL_GetError();
        return false;
    }
    m_video = true;
    // Without a desktop SDL falls back to drivers that show nothing; a program running there
    // unseen would look like a success. They are for whoever asks for them by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (is_windowless(driver) && !(asked && *asked)) {
        error = std::string("no desktop window system answered (SDL found only its \"") + driver +
                "\" driver); check DISPLAY or WAYLAND_DISPLAY, or run with VELQUIN_DISPLAY=headless";
        return false;
    }

    m_window = SDL_CreateWindow("Velquin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * zoom, h * zoom, 0);
    if (!m_window) {
        error = std::string("cannot create the SDL window: ") + SDL_GetError();
        return false;
    }
    m_zoom = zoom;
    m_pixels.assign(static_cast<std::size_t>(w) * h, 0);
    m_surface = gdi::Surface{m_pixels.data(), w, h, w};
    if (!open_renderer(w, h, error))
        return false;
    m_wake_type = SDL_RegisterEvents(1);
    if (m_wake_type == static_cast<Uint32>(-1)) {
        error = "SDL has no user event left for waking the loop";
        return false;
    }

    // The system may have no cursors (a window-less video driver): then the shape never changes.
    m_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    m_busy = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    // The desktop keyboard is the device's hardware keyboard: it types whether or not the input
    // panel is up, so text input stays on.
    SDL_StartTextInput();
    present();
    return true;
}

bool SdlDisplay::open_renderer(int w, int h, std::string& error)
{
    // The accelerated renderer may be missing (no GL under a virtual X server): then SDL's
    // software renderer would only draw into the window surface, which the frame reaches directly.
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    SDL_RendererInfo info{};
    if (m_renderer && SDL_GetRendererInfo(m_renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE)) {
        // SDL's RGB888 is 32-bit XRGB, the surface's own layout, so frames upload without conversion.
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!m_texture) {
            error = std::string("cannot create the SDL screen texture: ") + SDL_GetError();
            return false;
        }
        return true;
    }
    if (m_renderer) {
        SDL_DestroyRenderer(m_renderer);
        m_renderer = nullptr;
    }
    m_frame = SDL_CreateRGBSurfaceWithFormatFrom(m_pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
    if (!m_frame || !SDL_GetWindowSurface(m_window)) {
        error = std::string("cannot draw into the SDL window: ") + SDL_GetError();
        return false;
    }
    return true;
}

void SdlDisplay::present()
{
    if (!m_renderer) {
        present_to_window_surface();
        return;
    }
    SDL_UpdateTexture(m_texture, nullptr, m_pixels.data(), m_surface.stride * static_cast<int>(sizeof(std::uint32_t)));
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
}

void SdlDisplay::present_to_window_surface()
{
    // Asked for each frame: the window system may have replaced it since (a resize).
    SDL_Surface* window = SDL_GetWindowSurface(m_window);
    if (!window)
        return;
    const bool exact = window->format->format == SDL_PIXELFORMAT_RGB888 && window->w == m_surface.width * m_zoom &&
                       window->h == m_surface.height * m_zoom;
    if (exact && SDL_LockSurface(window) == 0) {
        zoom_pixels(m_surface, static_cast<std::uint32_t*>(window->pixels), window->pitch / 4, m_zoom);
        SDL_UnlockSurface(window);
    } else {
        // Another layout or size: SDL converts and scales.
        SDL_BlitScaled(m_frame, nullptr, window, nullptr);
    }
    SDL_UpdateWindowSurface(m_window);
}

void SdlDisplay::take(const SDL_Event& event)
{
    if (event.type == m_wake_type) {
        m_wake_pending = false;
        return;
    }
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        present();
        return;
    }
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
        present();
        return;
    }
    PointerGeometry geometry{m_surface.width, m_surface.height, 0, 0};
    SDL_GetWindowSize(m_window, &geometry.window_width, &geometry.window_height);
    m_translator.translate(event, geometry, m_input);
}

bool SdlDisplay::next_input(InputEvent& event)
{
    SDL_Event sdl;
    while (m_input.empty() && SDL_PollEvent(&sdl))
        take(sdl);
    if (m_input.empty())
        return false;
    event = m_input.front();
    m_input.pop_front();
    return true;
}

void SdlDisplay::wait(int timeout_ms)
{
    if (!m_input.empty())
        return;
    SDL_Event sdl;
    int got = timeout_ms < 0 ? SDL_WaitEvent(&sdl) : SDL_WaitEventTimeout(&sdl, timeout_ms);
    // The event that ended the wait is kept: its input comes out of the next next_input.
    if (got)
        take(sdl);
}

void SdlDisplay::wake()
{
    // One pending wake event is enough to end a wait; more would only fill SDL's queue.
    if (m_wake_pending.exchange(true))
        return;
    SDL_Event sdl{};
    sdl.type = m_wake_type;
    if (SDL_PushEvent(&sdl) != 1)
        m_wake_pending = false;
}

std::uint32_t SdlDisplay::now_ms()
{
    auto elapsed = std::chrono::steady_clock::now() - m_opened;
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SdlDisplay::set_cursor(CursorShape shape)
{
    SDL_Cursor* cursor = shape == CursorShape::Busy ? m_busy : m_arrow;
    if (cursor)
        SDL_SetCursor(cursor);
}

void SdlDisplay::set_text_input(bool on)
{
    // Where the desktop has an on-screen keyboard it follows the input panel; elsewhere the
    // physical keyboard keeps typing with the panel down.
    if (on)
        SDL_StartTextInput();
    else if (SDL_HasScreenKeyboardSupport())
        SDL_StopTextInput();
}

} // namespace

std::unique_ptr<Display> create_sdl(const Options& options, std::string& error)
{
    auto display = std::make_unique<SdlDisplay>();
    if (!display->open(options, error))
        return nullptr;
    return display;
}

} // namespace vq::display
