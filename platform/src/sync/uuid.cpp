// UUIDs from the system's random source.
#include "sync/uuid.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace vq::sync {

// Fills 16 bytes from std::random_device, sets the version and variant bits and prints them as
// lower-case hex in 8-4-4-4-12 groups.
std::string new_uuid()
{
    std::random_device source;
    std::uint8_t b[16];
    for (std::uint8_t& byte : b)
        byte = static_cast<std::uint8_t>(source());
    // Sets the version: 0xAB becomes 0x4B.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    // Sets the variant: 0xFF becomes 0xBF.
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

} // namespace vq::sync
