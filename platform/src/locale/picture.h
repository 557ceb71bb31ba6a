// Time and date pictures ("dd-MM-yy", "hh:mm tt"): fields are runs of one letter, text between
// single quotes is copied, '' is a quote.
#pragma once

#include <platform/locale.h>

#include <string>
#include <vector>

namespace vq::locale {

struct PictureSegment {
    char16_t letter;     // 0 for literal text
    int count;           // run length of the letter
    std::u16string text; // the literal text
};

std::vector<PictureSegment> parse_picture(const std::u16string& picture, const std::u16string& letters);

// Drops every field of `letter` and the literal text just before it (so "hh:mm:ss" without
// seconds is "hh:mm").
void drop_fields(std::vector<PictureSegment>& segments, char16_t letter);

// Writes the fields of a time (h H m s t) or date (d M y g) picture for `st` in `locale`.
std::u16string render_picture(const std::vector<PictureSegment>& segments, const SYSTEMTIME& st,
                              const std::string& locale);

} // namespace vq::locale
