// The key=value text of language and skin files: read in one piece (at most 8192 bytes),
// converted from the ANSI code page, each key pointed at the first occurrence of "key=" anywhere
// in the text, then every CR, LF and "=" turned into a terminator so that each value ends there.
#pragma once

#include <platform/win.h>

namespace vq::config {

constexpr int KEY_VALUE_MAX_BYTES = 8192;

// Reads the file into `text` (KEY_VALUE_MAX_BYTES + 1 units) as converted, terminated UTF-16.
// False, with `text` empty, when the file cannot be opened without sharing, sought, sized, or
// read in full. With a `code_page_key`, a file that names its code page with it is converted
// from that one (see convert_text).
bool read_key_value_file(LPCWSTR path, WCHAR* text, const char* code_page_key = nullptr);

// Converts `count` bytes into `text` (KEY_VALUE_MAX_BYTES + 1 units), terminated; the conversion
// stops after the first zero byte. The bytes are in the device's ANSI code page unless
// `code_page_key` is given and the first "key=" among them is followed by the number of another
// code page the device can convert (1255, 65001 for UTF-8): the key is found among the bytes
// themselves, whose ASCII letters every such code page shares.
void convert_text(const char* bytes, int count, WCHAR* text, const char* code_page_key = nullptr);

// For each key (key_name(0) to key_name(count - 1)) in order, points values[i] just past the first "key=" in `text` (keys that do not
// occur keep the pointer they had); then terminates every value in place.
void locate_keys(WCHAR* text, const char* (*key_name)(int index), int count, LPCWSTR* values);

} // namespace vq::config
