// vqskinbmp: command line of the art converter, run by the build for every skin and resource picture.
#include "bmp.h"
#include "ico.h"
#include "png_read.h"
#include "quantize.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace vq::skinbmp;

namespace {

constexpr const char* k_usage =
    "usage: vqskinbmp flat IN.png OUT.bmp [RRGGBB]     24-bit BMP over a background (default white)\n"
    "       vqskinbmp masked IN.png OUT.bmp MASK.bmp [RRGGBB]\n"
    "                                  image (black where transparent) and mask; edges over RRGGBB\n"
    "       vqskinbmp indexed IN.png OUT.bmp [RRGGBB]  8-bit palettised BMP over a background\n"
    "       vqskinbmp icon OUT.ico IN.png...           icon file of 32-bit images\n";

int fail(const std::string& why)
{
    std::fprintf(stderr, "vqskinbmp: %s\n", why.c_str());
    return 1;
}

int usage()
{
    std::fputs(k_usage, stderr);
    return 2;
}

// Takes the words after the program name and returns the exit status: 0 for success, 1 for a
// failed operation or a bad colour, 2 for a wrong command line.
int run(const std::vector<std::string>& args)
{
    // Every mode needs at least three words, so args[0] to args[2] can be read below without
    // another check.
    if (args.size() < 3)
        return usage();
    const std::string& mode = args[0];

    if (mode == "icon") {
        std::vector<RgbaImage> images;
        for (std::size_t i = 2; i < args.size(); ++i) {
            auto png = read_png(args[i]);
            if (!png)
                return fail(png.error);
            images.push_back(std::move(*png.value));
        }
        // All pictures are read and encoded before the output is touched, so one bad PNG leaves an
        // existing icon as it was.
        auto ico = encode_ico(images);
        if (!ico)
            return fail(ico.error);
        std::string err = write_file(args[1], *ico.value);
        return err.empty() ? 0 : fail(err);
    }

    // Index of the optional colour, which is also the number of required words. For masked that is
    // 4 (mode, input, two outputs), so 4 or 5 words are accepted; the other modes accept 3 or 4.
    std::size_t colour_arg = mode == "masked" ? 4 : 3;
    if ((mode != "flat" && mode != "indexed" && mode != "masked") || args.size() < colour_arg ||
        args.size() > colour_arg + 1)
        return usage();
    // In masked mode this is the edge colour handed to split_masked, not a background that fills
    // the picture.
    Rgb background { 255, 255, 255 };
    if (args.size() == colour_arg + 1) {
        auto parsed = parse_hex_colour(args[colour_arg]);
        if (!parsed)
            return fail("not a colour (RRGGBB): " + args[colour_arg]);
        background = *parsed;
    }

    auto png = read_png(args[1]);
    if (!png)
        return fail(png.error);
    const RgbaImage& art = *png.value;

    if (mode == "masked") {
        MaskedPair pair = split_masked(art, background);
        std::string err = write_file(args[2], encode_bmp24(pair.image));
        // The mask is written only after the image succeeded. If the mask then fails, the new
        // image stays on disk and the exit status is 1.
        if (err.empty())
            err = write_file(args[3], encode_bmp24(pair.mask));
        return err.empty() ? 0 : fail(err);
    }
    RgbImage flat = flatten(art, background);
    Bytes out = mode == "flat" ? encode_bmp24(flat) : encode_bmp8(quantize(flat));
    std::string err = write_file(args[2], out);
    return err.empty() ? 0 : fail(err);
}

} // namespace

int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
