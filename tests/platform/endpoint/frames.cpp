// Endpoint frames for tests.
#include "frames.h"

namespace vq::test {

using namespace wm::remote;

// nullopt stands for a name that is not given, which differs from an empty one.
Request find_request(std::optional<std::u16string> cls, std::optional<std::u16string> title)
{
    Request r;
    r.op = Op::find;
    r.class_name = std::move(cls);
    r.window_name = std::move(title);
    return r;
}

// Nothing is checked here, so the same builder also serves for requests that must be refused, such
// as a disallowed message number.
Request message_request(Op op, std::uint64_t hwnd, UINT msg, std::uint64_t w, std::int64_t l)
{
    Request r;
    r.op = op;
    r.hwnd = hwnd;
    r.msg = msg;
    r.wparam = w;
    r.lparam = l;
    return r;
}

Request handle_request(Op op, std::uint64_t hwnd, std::uint32_t flags)
{
    Request r;
    r.op = op;
    r.hwnd = hwnd;
    r.flags = flags;
    return r;
}

// The data is taken by value and moved on, so a caller's temporary buffer is not copied again.
Request copy_request(std::uint64_t hwnd, std::uint64_t tag, Bytes data)
{
    Request r;
    r.op = Op::copy_data;
    r.hwnd = hwnd;
    r.data_tag = tag;
    r.data = std::move(data);
    return r;
}

// Most entries start from a frame that encodes well and change one thing, so a refusal can be
// traced to that thing. The offsets used are magic at 0, version at 4, op at 6, payload length at
// 8 and payload from 12; a change to the encoding must be followed here.
std::vector<Malformed> malformed_frames()
{
    Bytes send = encode_request(message_request(Op::send, 0x1000, 1025, 0, 0));
    Bytes find = encode_request(find_request(u"MainForm", u"Velquin"));
    // Overwrites n bytes at `at`, lowest byte first: 27 over 4 bytes becomes 1B 00 00 00. The
    // frame is a copy, so `send`, `find` and `copy` stay intact for other entries, and at() throws
    // if an offset lies outside the frame.
    auto with = [](Bytes b, std::size_t at, std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.at(at + i) = std::uint8_t(v >> (8 * i));
        return b;
    };
    auto message = [](UINT msg) { return encode_request(message_request(Op::send, 0x1000, msg, 0, 0)); };
    // The declared length is unchanged, so the added byte lies beyond it.
    Bytes trailing = send;
    trailing.push_back(0);
    Bytes long_text = encode_request(find_request(std::u16string(k_max_text + 1, u'x'), u"Velquin"));
    // The explicit length 9 is needed: built from the pointer alone, the string would stop after
    // "Main".
    Bytes nul_text = encode_request(find_request(std::u16string(u"Main\0Form", 9), u"Velquin"));
    Bytes lengths_disagree = with(find, 12, 9, 2); // class says 9 units, payload holds 8
    Bytes huge = with(find, 8, 0x7FFFFFFF, 4);
    // Only the header is left, so the refusal must come from the declared length, without waiting
    // for the payload.
    huge.resize(k_header_size);
    Bytes copy = encode_request(copy_request(0x1000, 7, { 1, 2, 3 }));
    // The fixed part is 8 + 8 + 4 = 20 bytes, so 19 is one short. The resize makes the frame as
    // long as it claims.
    Bytes short_copy = with(copy, 8, 19, 4); // too short for hwnd, tag and length
    short_copy.resize(k_header_size + 19);
    Bytes over_limit = encode_request(copy_request(0x1000, 7, Bytes(VQ_COPYDATA_MAX + 1, 0)));
    // A send payload is 8 + 4 + 8 + 8 = 28 bytes, hence 27 and 29. Message 0x10401 cut to 16 bits
    // would be 1025, the number the valid `send` frame uses, so the range check must see the full
    // value.
    return {
        { "wrong magic", with(send, 0, 0x50455157, 4) },
        { "wrong version", with(send, 4, 2, 2) },
        { "version zero", with(send, 4, 0, 2) },
        { "unknown op 0", with(send, 6, 0, 2) },
        { "unknown op 7", with(send, 6, 7, 2) },
        { "send length too short", with(send, 8, 27, 4) },
        { "send length too long", with(send, 8, 29, 4) },
        { "trailing byte", trailing },
        { "find text over the limit", long_text },
        { "find text with NUL", nul_text },
        { "find lengths disagree with payload", lengths_disagree },
        { "find payload declared huge", huge },
        { "handle of a proxy", encode_request(handle_request(Op::alive, 0x1002)) },
        { "copy to a proxy", encode_request(copy_request(0x1002, 7, { 1 })) },
        { "copy length says more than it holds", with(copy, 28, 4, 4) },
        { "copy length says less than it holds", with(copy, 28, 2, 4) },
        { "copy payload shorter than its fixed part", short_copy },
        { "copy over the limit", over_limit },
        { "foreground flags 2", encode_request(handle_request(Op::foreground, 0x1000, 2)) },
        { "WM_NULL", message(WM_NULL) },
        { "WM_SETTEXT carries a pointer", message(WM_SETTEXT) },
        { "WM_CLOSE", message(WM_CLOSE) },
        { "WM_COMMAND", message(WM_COMMAND) },
        { "just below WM_USER", message(WM_USER - 1) },
        { "registered message range", message(0xC000) },
        { "top of the range", message(0xFFFF) },
        { "beyond 16 bits", message(0x10401) },
    };
}

} // namespace vq::test
