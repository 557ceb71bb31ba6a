// Memory streams inside the platform: one made over bytes it takes without copying them, and the
// bytes such a stream holds, for a reader that wants them whole without copying them out.
#pragma once

#include <platform/imaging.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vq::gdi {

// Null when memory for the stream cannot be had.
IStream* make_mem_stream(std::vector<std::uint8_t> bytes);
// For a stream made here: the bytes from its position on, which moves to the end as reading them
// would; nullopt for any other stream. They live as long as the stream.
std::optional<std::span<const std::uint8_t>> take_mem_stream_rest(IStream* stream);

} // namespace vq::gdi
