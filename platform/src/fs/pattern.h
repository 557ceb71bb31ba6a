// File-name patterns of searches: `*` any run of characters, `?` one character, case ignored;
// `*.*` matches every name, as on the platform.
#pragma once

#include <string_view>

namespace vq::fs {

bool name_matches(std::u16string_view pattern, std::u16string_view name);

} // namespace vq::fs
