// The largest block this process has asked of operator new since the watch began: what a decoder
// allocates, seen from outside it. The test executable's operator new and delete are ours for this.
#pragma once

#include <cstddef>

namespace vq::test {

void watch_allocations();
std::size_t largest_allocation();

} // namespace vq::test
