// Note files attached to calls, in the device's \My Documents\Notes folder.
#pragma once

#include <optional>
#include <string>

namespace vqdevice {

// Writes `text` (UTF-8) to a new note file named after `stem`; its device path, or nullopt.
std::optional<std::u16string> write_note(const std::string& stem, const std::string& text);
void remove_note(const std::u16string& device_path);

} // namespace vqdevice
