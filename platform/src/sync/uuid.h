// Random identifiers for new cards and address books (UUID version 4 text).
#pragma once

#include <string>

namespace vq::sync {

std::string new_uuid();

} // namespace vq::sync
