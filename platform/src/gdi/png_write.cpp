// Writes a surface as an 8-bit RGB PNG through a temporary file, so a failed write leaves no
// half-written picture behind.
#include "gdi/window_dc.h"

#include "base/host_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace vq::gdi {
namespace {

// Encodes a surface row by row through libpng into a stdio stream. write_png checks the surface,
// lets base::write_replacing supply the descriptor, and wraps a duplicate of it in the stream that
// write_rows fills. A libpng error jumps back into write_rows and becomes a false result, which
// the callback passes on to write_replacing.
bool write_rows(const Surface& surface, std::FILE* file)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // One row buffer serves the whole picture. It is built before setjmp, so a jump back does not
    // skip its destructor.
    std::vector<png_byte> row(static_cast<std::size_t>(surface.width) * 3);
    bool ok = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, surface.width, surface.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < surface.height; ++y) {
            const std::uint32_t* src = surface.row(y);
            for (int x = 0; x < surface.width; ++x) {
                // The cast keeps the low 8 bits, so pixel 0x00123456 is written as the bytes 12 34
                // 56 and the top byte is dropped.
                row[3 * x] = static_cast<png_byte>(src[x] >> 16);
                row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
                row[3 * x + 2] = static_cast<png_byte>(src[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

} // namespace

bool write_png(const Surface& surface, const char* path, std::string* error)
{
    std::string why;
    bool ok = path && surface.pixels && surface.width > 0 && surface.height > 0;
    if (!ok)
        why = "nothing to write";
    else
        ok = base::write_replacing(
            path,
            [&](int fd) {
                // The stream gets a descriptor of its own: closing it leaves `fd` to its owner.
                int own = dup(fd);
                std::FILE* file = own >= 0 ? fdopen(own, "wb") : nullptr;
                if (!file) {
                    // When fdopen fails no stream owns the duplicate, so it is closed here; after
                    // a success fclose closes it.
                    if (own >= 0)
                        close(own);
                    return false;
                }
                bool written = write_rows(surface, file);
                // fclose stands first so that the stream is closed even when the rows failed. Its
                // result counts because buffered bytes may reach the file only now, and a full
                // disk shows up here.
                return (std::fclose(file) == 0) && written;
            },
            why);
    if (!ok && error)
        *error = why;
    return ok;
}

} // namespace vq::gdi
