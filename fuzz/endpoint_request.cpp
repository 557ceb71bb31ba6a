// Fuzz target: endpoint request parsing. Any bytes must parse without fault, and a request that
// parses must encode back to exactly the same bytes (the format has one spelling per request).
#include "wm/remote/protocol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vq::wm::remote;
    std::span<const std::uint8_t> bytes(data, size);
    Parsed parsed = parse_request(bytes);
    if (parsed.state == Parsed::complete) {
        std::vector<std::uint8_t> again = encode_request(parsed.request);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data))
            std::abort();
    }
    return 0;
}
