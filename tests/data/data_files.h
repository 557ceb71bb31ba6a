// Reading the shipped data files as the program reads them, for the skin and language tests.
#pragma once

#include "bmp.h"

#include <optional>
#include <string>
#include <vector>

namespace vq::datatest {

// The build's app folder (next to the executable): Skin/, Language/, resources/.
std::string app_path(const std::string& relative);
std::optional<std::string> read_text(const std::string& path);
std::optional<skinbmp::DecodedBmp> read_bmp(const std::string& path);

// The value of `key` as the program finds it: after the first "key=" anywhere in the text, up to
// the next CR, LF or "=". Empty optional when the key is absent.
std::optional<std::string> program_value(const std::string& text, const std::string& key);

// The file's lines, split at CR LF, CR or LF.
std::vector<std::string> lines_of(const std::string& text);

// Names of the subfolders of a folder, sorted.
std::vector<std::string> subfolders(const std::string& path);

} // namespace vq::datatest
