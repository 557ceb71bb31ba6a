// Strict UTF-16 <-> UTF-8 for host names and store text (what has no other form is refused,
// not replaced), and the case folding names compare with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vq::text {

// nullopt: the text holds an unpaired surrogate, which has no UTF-8 form.
std::optional<std::string> to_utf8(std::u16string_view text);
// nullopt: the bytes are not UTF-8.
std::optional<std::u16string> to_utf16(std::string_view utf8);
// A null pointer is an empty text.
std::u16string_view view(const char16_t* text);
// Simple case folding, code point by code point (the length never changes).
std::u16string fold(std::u16string_view text);
// The start of `text` that fits in `room` units: all of it, or its first `room` units less a high
// surrogate whose partner does not fit. Every cut of the platform's texts is this one.
std::u16string_view cut(std::u16string_view text, std::size_t room);
// Copies `text` into `out` of `size` units with a terminator, cut to fit; false when it was cut
// (or `size` is 0).
bool copy_cut(std::u16string_view text, char16_t* out, std::size_t size);

} // namespace vq::text
