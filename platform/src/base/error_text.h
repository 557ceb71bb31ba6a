// Words for the platform's error codes, for messages people read: a Win32 error or an HRESULT.
#pragma once

#include <cstdint>
#include <string>

namespace vq::base {

// "the store file is damaged or newer than this program (error 1009)"; an HRESULT of a Win32
// error reads as that error; a code without words reads as its number.
std::string error_text(std::int64_t code);

} // namespace vq::base
