// Call logs as phones keep them, for the benchmarks: calls of every kind, older as the index
// grows, most of them with a few hundred regular callers (named as the phone names a caller from
// the contact store), the rest with numbers nobody saved. The same index gives the same call.
#pragma once

#include "phone/call_log.h"

#include <cstddef>

namespace vq::bench {

// Call `index` of a log whose newest call starts at `now` (FILETIME ticks).
vq::phone::Call realistic_call(std::size_t index, std::uint64_t now);

// Fills the call log of the current device root (vq::fs::set_device_root), made when missing,
// with calls [0, count), a batch of calls per transaction. False when the log refuses.
bool fill_calls(std::size_t count);

} // namespace vq::bench
