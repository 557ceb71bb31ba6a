// Note files.
#include "notes.h"

#include "fs/device.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace vqdevice {

std::optional<std::u16string> write_note(const std::string& stem, const std::string& text)
{
    std::u16string folder = u"\\My Documents\\Notes";
    // The stem is widened byte by byte, not decoded, so it has to be ASCII.
    std::u16string path = folder + u"\\" + std::u16string(stem.begin(), stem.end()) + u".txt";
    vq::fs::HostPath host_folder = vq::fs::to_host(folder), host = vq::fs::to_host(path);
    if (!host_folder.ok() || !host.ok())
        return std::nullopt;
    // The error can be dropped because a missing folder makes the write below fail, and that is
    // checked.
    std::error_code ignored;
    std::filesystem::create_directories(host_folder.path, ignored);
    if (std::filesystem::exists(host.path))
        return std::nullopt;
    std::ofstream out(host.path, std::ios::binary);
    out << text;
    // Closing flushes the buffer, so a full disk shows in the stream's state before the test.
    out.close();
    if (!out) {
        std::remove(host.path.c_str());
        return std::nullopt;
    }
    return path;
}

// Does nothing when the path has no host counterpart.
void remove_note(const std::u16string& device_path)
{
    vq::fs::HostPath host = vq::fs::to_host(device_path);
    if (host.ok())
        std::remove(host.path.c_str());
}

} // namespace vqdevice
