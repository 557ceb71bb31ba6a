// freedesktop.org key files (desktop entries, mimeapps.list): [Group] lines and Key=Value lines,
// comments starting with #. Values keep their escapes; string_value undoes them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::process {

using KeyFileGroup = std::map<std::string, std::string>;
using KeyFile = std::map<std::string, KeyFileGroup>;

// Keys and groups keep their first occurrence; lines that are neither a group, a key nor a
// comment are skipped.
KeyFile parse_key_file(std::string_view text);
// Null when the file cannot be read or is larger than a key file ever is (1 MiB).
std::optional<KeyFile> read_key_file(const std::string& path);

// A value of type string with \s \n \t \r \\ undone.
std::string string_value(const std::string& raw);
// A list value: items separated by ';' (\; is a ';' inside an item), empty items dropped.
std::vector<std::string> list_value(const std::string& raw);

} // namespace vq::process
