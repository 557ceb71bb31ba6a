// Endpoint frames for tests: requests built field by field, and a table of malformed ones.
#pragma once

#include "wm/remote/protocol.h"

#include <vector>

namespace vq::test {

using Bytes = std::vector<std::uint8_t>;

wm::remote::Request find_request(std::optional<std::u16string> cls, std::optional<std::u16string> title);
wm::remote::Request message_request(wm::remote::Op op, std::uint64_t hwnd, UINT msg, std::uint64_t w, std::int64_t l);
wm::remote::Request handle_request(wm::remote::Op op, std::uint64_t hwnd, std::uint32_t flags = 0);
wm::remote::Request copy_request(std::uint64_t hwnd, std::uint64_t tag, Bytes data);

// A bad frame, built by changing one thing in a good one; each is complete but refused.
struct Malformed {
    const char* what;
    Bytes bytes;
};
std::vector<Malformed> malformed_frames();

} // namespace vq::test
