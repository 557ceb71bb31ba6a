// The endpoint's wire format: one request per connection (a fixed layout, or texts or bytes after
// their lengths), one reply, both little-endian. Parsing checks every length and value; anything
// else is refused.
#pragma once

#include <platform/win.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vq::wm::remote {

inline constexpr std::uint32_t k_magic = 0x50455156; // "VQEP"
inline constexpr std::uint16_t k_version = 1;
// Longest class name or window title a find carries, in UTF-16 units.
inline constexpr std::size_t k_max_text = 256;
inline constexpr std::size_t k_header_size = 12;
inline constexpr std::size_t k_reply_size = 16;

enum class Op : std::uint16_t { find = 1, send = 2, post = 3, foreground = 4, alive = 5, copy_data = 6 };

// Only the program's private messages cross between processes: their parameters are plain
// numbers. Every system message below WM_USER may carry a pointer (text, structures) that means
// nothing in another address space, and 0xC000 and above are per-process registered messages.
// WM_COPYDATA is the exception, as its own operation: its bytes travel with it.
inline bool message_crosses(UINT msg) { return msg >= WM_USER && msg <= 0xBFFF; }

struct Request {
    Op op = Op::alive;
    // find: either text may be absent (matches any).
    std::optional<std::u16string> class_name;
    std::optional<std::u16string> window_name;
    // The other operations: a window handle value of the receiving process.
    std::uint64_t hwnd = 0;
    std::uint32_t msg = 0;
    std::uint64_t wparam = 0;
    std::int64_t lparam = 0;
    std::uint32_t flags = 0; // foreground: 1 = bring the owned windows forward too
    // copy_data: the COPYDATASTRUCT's dwData and its bytes (at most VQ_COPYDATA_MAX).
    std::uint64_t data_tag = 0;
    std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> encode_request(const Request& request);

struct Parsed {
    enum State { incomplete, complete, invalid } state = incomplete;
    Request request;
};
// The longest request frame any operation has.
std::size_t max_request_size();

// `bytes` is everything read from the connection so far; a complete request must be all of it.
Parsed parse_request(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> encode_reply(Op op, std::int64_t value);
// The reply's value, when `bytes` is exactly a well-formed reply to `op`.
std::optional<std::int64_t> parse_reply(std::span<const std::uint8_t> bytes, Op op);

} // namespace vq::wm::remote
