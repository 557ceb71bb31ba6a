// The program's application window as the desktop sees it: the desktop window (one for the whole
// device) carries the title and icon of the first top-level window whose class has an icon,
// which is how a program marks its main window.
#include "wm/internal.h"

namespace vq::wm {

namespace {

HWND g_app_window = nullptr;

} // namespace

void app_window_created(const Window& w)
{
    display::Display* display = current_display();
    if (g_app_window || !display || w.is_child() || w.owner || w.layer != Layer::Normal || !w.cls->icon)
        return;
    g_app_window = w.handle;
    display->set_title(w.title);
    if (auto icon = icon_image(w.cls->icon))
        display->set_icon(*icon);
}

void app_window_retitled(const Window& w)
{
    if (w.handle == g_app_window)
        if (display::Display* display = current_display())
            display->set_title(w.title);
}

void app_window_destroyed(HWND hwnd)
{
    if (hwnd == g_app_window)
        g_app_window = nullptr;
}

} // namespace vq::wm
