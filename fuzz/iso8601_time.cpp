// Fuzz target: the times of the desktop phone program's call history, ISO 8601 texts read as
// file times.
#include "phone/phone_history.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    auto t = vq::phone::filetime_from_iso8601(text);
    if (!t || text.size() < 19)
        return 0;
    // The same date and time with Z instead of a zone or a fraction: no later than a day off.
    auto whole = vq::phone::filetime_from_iso8601(text.substr(0, 19) + "Z");
    constexpr std::uint64_t k_day = 864'000'000'000ull;
    if (!whole || (*t > *whole ? *t - *whole : *whole - *t) > k_day + 10'000'000ull)
        std::abort();
    return 0;
}
