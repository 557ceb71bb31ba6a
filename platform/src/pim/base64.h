// Base64 (RFC 4648, with padding) for pictures embedded in vCards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::pim {

std::string base64_encode(const std::vector<std::uint8_t>& bytes);
// Blanks inside are skipped; anything else outside the alphabet, or a bad length, fails.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

} // namespace vq::pim
