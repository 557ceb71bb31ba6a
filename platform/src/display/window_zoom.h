// How big the desktop window shows the device: the zoom the user last chose (kept in their
// window settings file), else the desktop's own scale; and where the picture goes in a window of
// any size, sharp at whole multiples.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vq::display {

constexpr int k_max_zoom = 8;

// Where the device screen (dev_w x dev_h) is drawn in an output of out_w x out_h pixels: the
// largest whole multiple that fits, centred; an output smaller than the screen gets it scaled
// down to fit. `whole` tells which, so the picture is drawn nearest (sharp) or smoothed.
struct View {
    int x = 0, y = 0, width = 0, height = 0;
    bool whole = true;
};
View fit_view(int out_w, int out_h, int dev_w, int dev_h);

// The desktop's scale as a zoom from 1 to k_max_zoom: GDK_SCALE when it is a whole number in
// range (what a high-DPI X11 session sets), else the X resources' Xft.dpi over 96, rounded.
int zoom_for_desktop(const char* gdk_scale, std::string_view x_resources);
// The Xft.dpi value of an X resource database ("Xft.dpi:\t192\n..."); 0 when it has none.
double xft_dpi(std::string_view x_resources);

// $XDG_CONFIG_HOME/velquin/window.conf, else ~/.config/velquin/window.conf.
std::string window_settings_path();
// The "zoom=N" line of the settings file (N from 1 to k_max_zoom); nothing when the file, the
// line or a usable value is missing.
std::optional<int> read_saved_zoom(const std::string& path);
// Writes the settings file through a temporary file renamed over it (its folder is made when
// missing); false when it cannot be written, the old file then untouched.
bool save_zoom(const std::string& path, int zoom);

} // namespace vq::display
