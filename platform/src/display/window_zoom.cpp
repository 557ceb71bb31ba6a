// The desktop window's zoom: fitting, the desktop's scale, and the user's window settings file.
#include "display/window_zoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vq::display {

namespace {

// from_chars skips no spaces and takes no plus sign, and the end check refuses trailing text, so
// "2x", "2.5", an empty text and a number too big for int all give nothing.
std::optional<int> whole_number(std::string_view text, int low, int high)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The '\r' goes too, so a line from a file with CRLF endings still parses.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

View fit_view(int out_w, int out_h, int dev_w, int dev_h)
{
    if (out_w <= 0 || out_h <= 0 || dev_w <= 0 || dev_h <= 0)
        return View {};
    View v;
    // Integer division drops the part multiple: a 240x320 screen in 1000x700 gives min(4, 2) = 2,
    // so 480x640 at (260, 30).
    int whole = std::min(out_w / dev_w, out_h / dev_h);
    if (whole >= 1) {
        v.width = dev_w * whole;
        v.height = dev_h * whole;
    } else {
        // Scaled down: the side that fits worst decides, the other keeps the screen's proportions.
        v.whole = false;
        // Compares out_w / dev_w with out_h / dev_h by cross-multiplying, in 64 bits against
        // overflow. For 240x320 in 200x300, 64000 <= 72000, so the width decides and the height is
        // 320 * 200 / 240 = 266.
        if (static_cast<long long>(out_w) * dev_h <= static_cast<long long>(out_h) * dev_w) {
            v.width = out_w;
            v.height = std::max(1, static_cast<int>(static_cast<long long>(dev_h) * out_w / dev_w));
        } else {
            v.height = out_h;
            v.width = std::max(1, static_cast<int>(static_cast<long long>(dev_w) * out_h / dev_h));
        }
    }
    v.x = (out_w - v.width) / 2;
    v.y = (out_h - v.height) / 2;
    return v;
}

double xft_dpi(std::string_view resources)
{
    constexpr std::string_view key = "Xft.dpi:";
    while (!resources.empty()) {
        std::size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        if (line.substr(0, key.size()) != key)
            continue;
        // strtod needs a terminating zero, which a view into the resources lacks, hence the copy.
        std::string value(trimmed(line.substr(key.size())));
        char* stop = nullptr;
        double dpi = std::strtod(value.c_str(), &stop);
        // The first Xft.dpi line decides, even when its value is unusable; NaN fails the
        // comparisons and gives 0 as well.
        return stop && *stop == '\0' && dpi > 0 && dpi < 10000 ? dpi : 0;
    }
    return 0;
}

int zoom_for_desktop(const char* gdk_scale, std::string_view x_resources)
{
    if (gdk_scale)
        if (auto scale = whole_number(gdk_scale, 1, k_max_zoom))
            return *scale;
    double dpi = xft_dpi(x_resources);
    // 144 dpi is 1.5 and rounds to 2, 120 dpi rounds to 1; below 48 dpi the result is 0, which the
    // clamp lifts to 1.
    int zoom = dpi > 0 ? static_cast<int>(std::lround(dpi / 96.0)) : 1;
    return std::clamp(zoom, 1, k_max_zoom);
}

std::string window_settings_path()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_CONFIG_HOME is passed over like an unset one.
    std::string folder = config && config[0] == '/' ? config : std::string(home ? home : "") + "/.config";
    return folder + "/velquin/window.conf";
}

std::optional<int> read_saved_zoom(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string line;
    std::optional<int> zoom;
    // A file of settings is small; a huge one is not ours.
    for (int n = 0; n < 64 && std::getline(file, line); ++n) {
        std::string_view l = trimmed(line);
        // The last zoom line wins, and an unusable one clears a value read before it.
        if (l.substr(0, 5) == "zoom=")
            zoom = whole_number(trimmed(l.substr(5)), 1, k_max_zoom);
    }
    return zoom;
}

bool save_zoom(const std::string& path, int zoom)
{
    if (zoom < 1 || zoom > k_max_zoom)
        return false;
    std::error_code error;
    // The error is not checked here: without the folder the temporary file fails to open, and the
    // flush below reports that.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::string temp = path + ".part";
    {
        // The inner block closes the file before it is renamed.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file << "# The desktop window of Velquin, as last left\nzoom=" << zoom << "\n";
        if (!file.flush()) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace vq::display
