// The real-window display: an SDL2 window showing the screen surface at a whole zoom on desktops
// (sharp: each device pixel a square of screen pixels), fitted into whatever size the desktop or
// a phone shell gives the window, with mouse, touch and keyboard turned into the device's input.
// Ctrl + and Ctrl - change the zoom, Ctrl 0 goes back to the desktop's; the zoom is kept for the
// next start.
#include "display/display.h"
#include "display/sdl_input.h"
#include "display/window_zoom.h"
#include "display/x11_resources.h"
#include "display/zoom.h"

#include "base/utf.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace vq::display {

namespace {

// Larger windows than this are a mistyped setting, not a screen.
constexpr int max_window_side = 16384;

// The name of the program's desktop file: docks and phone shells match the window to it.
constexpr char k_app_id[] = "com.quenfold.Velquin";

// SDL's video drivers that open no window anyone can see.
bool is_windowless(const char* driver)
{
    for (const char* name : { "offscreen", "dummy", "evdev" })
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
    void set_title(const std::u16string& title) override;
    void set_icon(const IconImage& icon) override;

private:
    // Handles what an SDL event means to the display itself and queues its input events.
    void take(const SDL_Event& event);
    // The zoom of a start without VELQUIN_ZOOM: the one the user left, else the desktop's scale.
    int starting_zoom() const;
    int desktop_zoom() const;
    // The largest zoom whose window fits the desktop's usable area.
    int largest_fitting_zoom() const;
    // Ctrl + / - / 0: true when the key was one of them (it then means nothing to the device).
    bool zoom_key(const SDL_KeyboardEvent& key);
    void set_zoom(int zoom);
    // The user resized the window: the whole zoom that fits it is the one to keep.
    void window_resized();
    PointerGeometry geometry() const;

    // With a graphics card the renderer uploads each frame and scales it there; without one the
    // frame is zoomed straight into the window's own surface, one pass instead of SDL's three
    // (upload, clear, scaled copy).
    bool open_renderer(int w, int h, std::string& error);
    // The window's size in output pixels, what the frame is fitted into.
    void output_size(int& width, int& height) const;
    void present_to_window_surface(const View& view);

    bool m_video = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    SDL_Surface* m_frame = nullptr; // the screen pixels as an SDL surface, for SDL's own scaled copies
    SDL_Cursor* m_arrow = nullptr;
    SDL_Cursor* m_busy = nullptr;
    Uint32 m_wake_type = 0;
    std::atomic<bool> m_wake_pending = false;

    int m_zoom = 1;
    bool m_zoom_changed = false; // by the user: saved when the display closes
    bool m_scaled_down = false;  // the texture is drawn smoothed, not nearest
    bool m_zoom_text_pending = false;

    std::vector<std::uint32_t> m_pixels;
    gdi::Surface m_surface;
    SdlInputTranslator m_translator;
    std::deque<InputEvent> m_input;
    std::chrono::steady_clock::time_point m_opened = std::chrono::steady_clock::now();
};

SdlDisplay::~SdlDisplay()
{
    if (m_zoom_changed)
        save_zoom(window_settings_path(), m_zoom);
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
    const int w = options.width, h = options.height, given = options.zoom.value_or(1);
    if (w <= 0 || h <= 0 || given <= 0 || w > max_window_side / given || h > max_window_side / given) {
        error = "the screen " + std::to_string(w) + "x" + std::to_string(h) + " at zoom " + std::to_string(given) +
                " does not fit a desktop window";
        return false;
    }
    m_surface = gdi::Surface { nullptr, w, h, w };

    // One window is the whole device: closing it is a close request to the program, not a quit
    // of SDL's own, and the desktop compositor should stay on.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The window's class (X11) and application id (Wayland), unless the user names another.
    setenv("SDL_VIDEO_X11_WMCLASS", k_app_id, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", k_app_id, 0);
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

    m_zoom = options.zoom ? *options.zoom : starting_zoom();
    // High-DPI: where the desktop scales windows itself (Wayland), SDL draws at the output's own
    // pixels, so the whole zoom stays sharp there too.
    m_window = SDL_CreateWindow("Velquin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * m_zoom, h * m_zoom,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        error = std::string("cannot create the SDL window: ") + SDL_GetError();
        return false;
    }

    m_pixels.assign(static_cast<std::size_t>(w) * h, 0);
    m_surface = gdi::Surface { m_pixels.data(), w, h, w };
    if (!open_renderer(w, h, error))
        return false;
    // Half the device screen each way is still usable (a phone's narrow screen, a tiled desktop).
    // Set once the renderer is made: making it may recreate the window, which forgets the limit.
    SDL_SetWindowMinimumSize(m_window, std::max(1, w / 2), std::max(1, h / 2));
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

int SdlDisplay::desktop_zoom() const
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "wayland") == 0)
        return 1; // the compositor applies its scale, and SDL draws at the output's pixels
    bool x11 = driver && std::strcmp(driver, "x11") == 0;
    return zoom_for_desktop(std::getenv("GDK_SCALE"), x11 ? x_resources() : std::string());
}

int SdlDisplay::largest_fitting_zoom() const
{
    // The display the window is on; before the window exists, the first.
    int display = m_window ? std::max(0, SDL_GetWindowDisplayIndex(m_window)) : 0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return k_max_zoom;
    return std::clamp(std::min(usable.w / m_surface.width, usable.h / m_surface.height), 1, k_max_zoom);
}

int SdlDisplay::starting_zoom() const
{
    int zoom = read_saved_zoom(window_settings_path()).value_or(desktop_zoom());
    int largest = std::max(1, max_window_side / std::max(m_surface.width, m_surface.height));
    return std::min({ zoom, largest_fitting_zoom(), largest });
}

void SdlDisplay::set_zoom(int zoom)
{
    zoom = std::clamp(zoom, 1, std::min(k_max_zoom, largest_fitting_zoom()));
    m_zoom_changed = true;
    m_zoom = zoom;
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(m_window);
    SDL_SetWindowSize(m_window, m_surface.width * zoom, m_surface.height * zoom);
    present();
}

bool SdlDisplay::zoom_key(const SDL_KeyboardEvent& key)
{
    if (!(key.keysym.mod & KMOD_CTRL))
        return false;
    switch (key.keysym.sym) {
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        set_zoom(m_zoom + 1);
        return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        set_zoom(m_zoom - 1);
        return true;
    case SDLK_0:
    case SDLK_KP_0:
        set_zoom(desktop_zoom());
        return true;
    default:
        return false;
    }
}

void SdlDisplay::window_resized()
{
    // A maximised or full-screen window is the desktop's size, not a zoom the user chose.
    if (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
        return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    int zoom = std::clamp(std::min(ww / m_surface.width, wh / m_surface.height), 1, k_max_zoom);
    if (zoom != m_zoom) {
        m_zoom = zoom;
        m_zoom_changed = true;
    }
}

bool SdlDisplay::open_renderer(int w, int h, std::string& error)
{
    // The accelerated renderer may be missing (no GL under a virtual X server): then SDL's
    // software renderer would only draw into the window surface, which the frame reaches directly.
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    SDL_RendererInfo info {};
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

void SdlDisplay::output_size(int& width, int& height) const
{
    width = height = 0;
    if (m_renderer) {
        SDL_GetRendererOutputSize(m_renderer, &width, &height);
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(m_window)) {
        width = surface->w;
        height = surface->h;
    }
}

void SdlDisplay::present_to_window_surface(const View& view)
{
    // Asked for each frame: the window system replaces it when the window changes size.
    SDL_Surface* window = SDL_GetWindowSurface(m_window);
    if (!window)
        return;
    const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
    const SDL_Rect target { view.x, view.y, view.width, view.height };
    // The borders around the picture, when the window is not a whole multiple of the screen.
    const SDL_Rect borders[] = { { 0, 0, window->w, view.y },
                                 { 0, view.y + view.height, window->w, window->h - view.y - view.height },
                                 { 0, view.y, view.x, view.height },
                                 { view.x + view.width, view.y, window->w - view.x - view.width, view.height } };
    for (const SDL_Rect& r : borders)
        if (r.w > 0 && r.h > 0)
            SDL_FillRect(window, &r, black);
    const int zoom = view.whole ? view.width / m_surface.width : 0;
    if (zoom > 0 && window->format->format == SDL_PIXELFORMAT_RGB888 && SDL_LockSurface(window) == 0) {
        auto* pixels = static_cast<std::uint32_t*>(window->pixels);
        const int stride = window->pitch / 4;
        zoom_pixels(m_surface, pixels + static_cast<std::ptrdiff_t>(view.y) * stride + view.x, stride, zoom);
        SDL_UnlockSurface(window);
    } else if (!view.whole && window->format->format == SDL_PIXELFORMAT_RGB888) {
        SDL_SoftStretchLinear(m_frame, nullptr, window, &target); // scaled down: smoothed
    } else {
        SDL_Rect to = target; // another layout: SDL converts and scales
        SDL_BlitScaled(m_frame, nullptr, window, &to);
    }
    SDL_UpdateWindowSurface(m_window);
}

void SdlDisplay::present()
{
    int ow = 0, oh = 0;
    output_size(ow, oh);
    View view = fit_view(ow, oh, m_surface.width, m_surface.height);
    if (!m_renderer) {
        present_to_window_surface(view);
        return;
    }
    if (view.whole == m_scaled_down) {
        m_scaled_down = !view.whole;
        SDL_SetTextureScaleMode(m_texture, view.whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(m_texture, nullptr, m_pixels.data(), m_surface.stride * static_cast<int>(sizeof(std::uint32_t)));
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_Rect target { view.x, view.y, view.width, view.height };
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    SDL_RenderPresent(m_renderer);
}

PointerGeometry SdlDisplay::geometry() const
{
    PointerGeometry g { m_surface.width, m_surface.height, 0, 0 };
    SDL_GetWindowSize(m_window, &g.window_width, &g.window_height);
    int ow = 0, oh = 0;
    output_size(ow, oh);
    if (ow <= 0 || oh <= 0)
        return g;
    // The view is in output pixels; pointer positions come in window units.
    View view = fit_view(ow, oh, m_surface.width, m_surface.height);
    g.view_x = static_cast<int>(static_cast<long long>(view.x) * g.window_width / ow);
    g.view_y = static_cast<int>(static_cast<long long>(view.y) * g.window_height / oh);
    g.view_width = std::max(1, static_cast<int>(static_cast<long long>(view.width) * g.window_width / ow));
    g.view_height = std::max(1, static_cast<int>(static_cast<long long>(view.height) * g.window_height / oh));
    return g;
}

void SdlDisplay::take(const SDL_Event& event)
{
    if (event.type == m_wake_type) {
        m_wake_pending = false;
        return;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_resized();
        present();
        return;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        present();
        return;
    }
    if (event.type == SDL_KEYDOWN && zoom_key(event.key)) {
        m_zoom_text_pending = true;
        return;
    }
    // The text of a zoom key ("+", "-", "0") is not typed into the device.
    if (event.type == SDL_TEXTINPUT && m_zoom_text_pending) {
        m_zoom_text_pending = false;
        return;
    }
    if (event.type == SDL_KEYDOWN || event.type == SDL_TEXTINPUT)
        m_zoom_text_pending = false;
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
        present();
        return;
    }
    m_translator.translate(event, geometry(), m_input);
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
    SDL_Event sdl {};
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

void SdlDisplay::set_title(const std::u16string& title)
{
    SDL_SetWindowTitle(m_window, base::utf16_to_utf8(title).c_str());
}

void SdlDisplay::set_icon(const IconImage& icon)
{
    if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() != std::size_t(icon.width) * std::size_t(icon.height))
        return;
    // SDL copies the pixels into the window's icon before it returns.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.pixels.data()),
                                                              icon.width, icon.height, 32, icon.width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    SDL_SetWindowIcon(m_window, surface);
    SDL_FreeSurface(surface);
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
