// xwd_pixel FILE X Y [X Y ...]: prints each pixel of an X window dump as RRGGBB, one a line.
#include "xwd.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Looks up the requested points in one dump and prints their colours in order. The arguments are
// turned into points before the file is opened, then the file is read whole and parsed once.
// parse_int accepts a number only if it uses up the whole text, so "12a" and an empty argument
// fail. Errors end the program with status 2, after any pixels already printed.
bool parse_int(const char* text, int& value)
{
    const char* end = text + std::char_traits<char>::length(text);
    auto [p, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && p == end;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<int, int>> points;
    for (int i = 2; i + 1 < argc; i += 2) {
        int x = 0, y = 0;
        if (!parse_int(argv[i], x) || !parse_int(argv[i + 1], y))
            break;
        points.emplace_back(x, y);
    }
    // A coordinate that fails to parse ends the loop early, so it shows up here as too few points.
    if (argc < 4 || argc % 2 != 0 || points.size() != static_cast<std::size_t>(argc - 2) / 2) {
        std::fprintf(stderr, "usage: xwd_pixel FILE X Y [X Y ...]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "xwd_pixel: cannot open %s\n", argv[1]);
        return 2;
    }
    std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vq::xwd::Image image;
    std::string error;
    if (!vq::xwd::parse(file, image, error)) {
        std::fprintf(stderr, "xwd_pixel: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    for (auto [x, y] : points) {
        std::uint32_t rgb = 0;
        if (!vq::xwd::pixel(image, x, y, rgb, error)) {
            std::fprintf(stderr, "xwd_pixel: %s: %s\n", argv[1], error.c_str());
            return 2;
        }
        std::printf("%06x\n", rgb);
    }
    return 0;
}
