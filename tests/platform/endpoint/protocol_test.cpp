// Framing of endpoint requests: the byte layout, what parses, and every way a frame is refused.
#include "wm/remote/protocol.h"

#include <gtest/gtest.h>

using namespace vq::wm::remote;

namespace {

using Bytes = std::vector<std::uint8_t>;

Request find_request(std::optional<std::u16string> cls, std::optional<std::u16string> title)
{
    Request r;
    r.op = Op::find;
    r.class_name = std::move(cls);
    r.window_name = std::move(title);
    return r;
}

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

Request handle_request(Op op, std::uint64_t hwnd, std::uint32_t flags = 0)
{
    Request r;
    r.op = op;
    r.hwnd = hwnd;
    r.flags = flags;
    return r;
}

void put(Bytes& b, std::size_t at, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

} // namespace

TEST(EndpointProtocol, SendRequestHasTheFixedLittleEndianLayout)
{
    Bytes expected = {
        0x56, 0x51, 0x45, 0x50, // magic "VQEP"
        0x01, 0x00, // version
        0x02, 0x00, // send
        0x1C, 0x00, 0x00, 0x00, // payload length 28
        0x00, 0x10, 0, 0, 0, 0, 0, 0, // hwnd 0x1000
        0x01, 0x04, 0x00, 0x00, // msg 1025
        0x07, 0, 0, 0, 0, 0, 0, 0, // wParam 7
        0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // lParam -2
    };
    EXPECT_EQ(encode_request(message_request(Op::send, 0x1000, 1025, 7, -2)), expected);
    Parsed p = parse_request(expected);
    ASSERT_EQ(p.state, Parsed::complete);
    EXPECT_EQ(p.request.hwnd, 0x1000u);
    EXPECT_EQ(p.request.msg, 1025u);
    EXPECT_EQ(p.request.wparam, 7u);
    EXPECT_EQ(p.request.lparam, -2);
}

TEST(EndpointProtocol, ValidRequestsParseBackToTheirFields)
{
    const Request cases[] = {
        find_request(u"MainForm", u"Velquin"),
        find_request(std::nullopt, u"Velquin"),
        find_request(u"MainForm", std::nullopt),
        find_request(u"", u""),
        find_request(std::u16string(kMaxText, u'x'), std::u16string(kMaxText, u'\xD83D')),
        message_request(Op::send, 0x1000, WM_USER, 0, 0),
        message_request(Op::post, 0x1004, 0xBFFF, ~0ull, INT64_MIN),
        message_request(Op::send, 0x1000, WM_APP, 1, 2),
        handle_request(Op::foreground, 0x1000, 1),
        handle_request(Op::foreground, 0x1001, 0),
        handle_request(Op::alive, 0x1000),
    };
    for (const Request& in : cases) {
        Parsed p = parse_request(encode_request(in));
        ASSERT_EQ(p.state, Parsed::complete) << int(in.op);
        const Request& out = p.request;
        EXPECT_EQ(out.op, in.op);
        EXPECT_EQ(out.class_name, in.class_name);
        EXPECT_EQ(out.window_name, in.window_name);
        EXPECT_EQ(out.hwnd, in.hwnd);
        EXPECT_EQ(out.msg, in.msg);
        EXPECT_EQ(out.wparam, in.wparam);
        EXPECT_EQ(out.lparam, in.lparam);
        EXPECT_EQ(out.flags, in.flags);
    }
}

TEST(EndpointProtocol, EveryPrefixOfARequestIsIncomplete)
{
    Bytes frame = encode_request(find_request(u"MainForm", u"Velquin"));
    for (std::size_t n = 0; n < frame.size(); ++n)
        EXPECT_EQ(parse_request(std::span(frame).first(n)).state, Parsed::incomplete) << n;
}

// A bad frame, built by changing one thing in a good one.
struct Malformed {
    const char* what;
    Bytes bytes;
};

std::vector<Malformed> malformed_frames()
{
    Bytes send = encode_request(message_request(Op::send, 0x1000, 1025, 0, 0));
    Bytes find = encode_request(find_request(u"MainForm", u"Velquin"));
    auto with = [](Bytes b, std::size_t at, std::uint64_t v, int n) {
        put(b, at, v, n);
        return b;
    };
    auto message = [](UINT msg) { return encode_request(message_request(Op::send, 0x1000, msg, 0, 0)); };
    Bytes trailing = send;
    trailing.push_back(0);
    Bytes long_text = encode_request(find_request(std::u16string(kMaxText + 1, u'x'), u"Velquin"));
    Bytes nul_text = encode_request(find_request(std::u16string(u"Main\0Form", 9), u"Velquin"));
    Bytes lengths_disagree = with(find, 12, 9, 2); // class says 9 units, payload holds 8
    Bytes huge = with(find, 8, 0x7FFFFFFF, 4);
    huge.resize(kHeaderSize);
    return {
        { "wrong magic", with(send, 0, 0x50455157, 4) },
        { "wrong version", with(send, 4, 2, 2) },
        { "version zero", with(send, 4, 0, 2) },
        { "unknown op 0", with(send, 6, 0, 2) },
        { "unknown op 6", with(send, 6, 6, 2) },
        { "send length too short", with(send, 8, 27, 4) },
        { "send length too long", with(send, 8, 29, 4) },
        { "trailing byte", trailing },
        { "find text over the limit", long_text },
        { "find text with NUL", nul_text },
        { "find lengths disagree with payload", lengths_disagree },
        { "find payload declared huge", huge },
        { "handle of a proxy", encode_request(handle_request(Op::alive, 0x1002)) },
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

TEST(EndpointProtocol, MalformedFramesAreInvalid)
{
    for (const auto& m : malformed_frames())
        EXPECT_EQ(parse_request(m.bytes).state, Parsed::invalid) << m.what;
}

TEST(EndpointProtocol, PostRefusesTheSameMessagesAsSend)
{
    for (UINT msg : { UINT(WM_CLOSE), UINT(WM_USER - 1), UINT(0xC000) })
        EXPECT_EQ(parse_request(encode_request(message_request(Op::post, 0x1000, msg, 0, 0))).state, Parsed::invalid) << msg;
}

TEST(EndpointProtocol, ReplyMustMatchItsRequestAndSize)
{
    Bytes reply = encode_reply(Op::send, -5);
    EXPECT_EQ(parse_reply(reply, Op::send), std::optional<std::int64_t>(-5));
    EXPECT_EQ(parse_reply(reply, Op::post), std::nullopt);
    Bytes longer = reply;
    longer.push_back(0);
    EXPECT_EQ(parse_reply(longer, Op::send), std::nullopt);
    EXPECT_EQ(parse_reply(std::span(reply).first(kReplySize - 1), Op::send), std::nullopt);
    Bytes bad_magic = reply;
    bad_magic[0] ^= 1;
    EXPECT_EQ(parse_reply(bad_magic, Op::send), std::nullopt);
}
