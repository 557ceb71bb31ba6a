// Framing of endpoint requests: the byte layout, what parses, and every way a frame is refused.
#include "frames.h"

#include <gtest/gtest.h>

using namespace vq::wm::remote;

using vq::test::Bytes;
using vq::test::copy_request;
using vq::test::find_request;
using vq::test::handle_request;
using vq::test::message_request;

// Checks the encoder and the parser each against the same hand-written bytes, so a layout mistake
// made alike in both would still show, which a round trip could not reveal.
TEST(EndpointProtocol, SendRequestHasTheFixedLittleEndianLayout)
{
    // The length counts only what follows the 12-byte header: hwnd 8 + msg 4 + wParam 8 + lParam 8
    // = 28, or 0x1C.
    Bytes expected = {
        0x56, 0x51, 0x45, 0x50,                         // magic "VQEP"
        0x01, 0x00,                                     // version
        0x02, 0x00,                                     // send
        0x1C, 0x00, 0x00, 0x00,                         // payload length 28
        0x00, 0x10, 0,    0,    0,    0,    0,    0,    // hwnd 0x1000
        0x01, 0x04, 0x00, 0x00,                         // msg 1025
        0x07, 0,    0,    0,    0,    0,    0,    0,    // wParam 7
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
    // The cases sit on the edges of what is accepted: an absent name as well as an empty one,
    // names of exactly k_max_text units, messages WM_USER and 0xBFFF, and copied data of zero and
    // of VQ_COPYDATA_MAX bytes. The name made of lone high surrogates shows that text need not be
    // well-formed UTF-16 to get through.
    const Request cases[] = {
        find_request(u"MainForm", u"Velquin"),
        find_request(std::nullopt, u"Velquin"),
        find_request(u"MainForm", std::nullopt),
        find_request(u"", u""),
        find_request(std::u16string(k_max_text, u'x'), std::u16string(k_max_text, u'\xD83D')),
        message_request(Op::send, 0x1000, WM_USER, 0, 0),
        message_request(Op::post, 0x1004, 0xBFFF, ~0ull, INT64_MIN),
        message_request(Op::send, 0x1000, WM_APP, 1, 2),
        handle_request(Op::foreground, 0x1000, 1),
        handle_request(Op::foreground, 0x1001, 0),
        handle_request(Op::alive, 0x1000),
        copy_request(0x1000, 0x56514346, { 'a', 0, 'b', 0, 0, 0 }),
        copy_request(0x1000, ~0ull, {}),
        copy_request(0x1004, 0, Bytes(VQ_COPYDATA_MAX, 0xAB)),
    };
    // Every case goes through the whole field list, so fields its operation does not use must come
    // back as they were in the request too.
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
        EXPECT_EQ(out.data_tag, in.data_tag);
        EXPECT_EQ(out.data, in.data);
    }
}

TEST(EndpointProtocol, CopyDataRequestHasItsBytesAfterTheLength)
{
    // Here the payload is hwnd 8 + tag 8 + data length 4 + the 3 bytes themselves = 23, or 0x17.
    Bytes expected = {
        0x56, 0x51, 0x45, 0x50,             // magic
        0x01, 0x00,                         // version
        0x06, 0x00,                         // copy_data
        0x17, 0x00, 0x00, 0x00,             // payload length 23
        0x00, 0x10, 0,    0,    0, 0, 0, 0, // hwnd 0x1000
        0x46, 0x43, 0x51, 0x56, 0, 0, 0, 0, // dwData
        0x03, 0x00, 0x00, 0x00,             // cbData 3
        'x',  'y',  'z',
    };
    EXPECT_EQ(encode_request(copy_request(0x1000, 0x56514346, { 'x', 'y', 'z' })), expected);
    EXPECT_LE(expected.size(), max_request_size());
    // The 20 is hwnd, tag and data length (8 + 8 + 4), so a copy with full data is as long as a
    // request can get.
    EXPECT_EQ(max_request_size(), k_header_size + 20 + VQ_COPYDATA_MAX);
}

// A cut-off frame must be told apart from a bad one: incomplete means that more bytes may still
// finish it. The loop stops one byte short of the whole frame, which would parse as complete.
TEST(EndpointProtocol, EveryPrefixOfARequestIsIncomplete)
{
    for (const Request& r : { find_request(u"MainForm", u"Velquin"), copy_request(0x1000, 1, { 1, 2, 3, 4 }) }) {
        Bytes frame = encode_request(r);
        for (std::size_t n = 0; n < frame.size(); ++n)
            EXPECT_EQ(parse_request(std::span(frame).first(n)).state, Parsed::incomplete) << int(r.op) << " " << n;
    }
}

TEST(EndpointProtocol, MalformedFramesAreInvalid)
{
    for (const auto& m : vq::test::malformed_frames())
        EXPECT_EQ(parse_request(m.bytes).state, Parsed::invalid) << m.what;
}

TEST(EndpointProtocol, PostRefusesTheSameMessagesAsSend)
{
    // One system message, then the nearest values outside the accepted range on either side. The
    // encoder still writes such requests out; it is the parser that refuses them.
    for (UINT msg : { UINT(WM_CLOSE), UINT(WM_USER - 1), UINT(0xC000) })
        EXPECT_EQ(parse_request(encode_request(message_request(Op::post, 0x1000, msg, 0, 0))).state, Parsed::invalid)
            << msg;
}

TEST(EndpointProtocol, ReplyMustMatchItsRequestAndSize)
{
    Bytes reply = encode_reply(Op::send, -5);
    EXPECT_EQ(parse_reply(reply, Op::send), std::optional<std::int64_t>(-5));
    EXPECT_EQ(parse_reply(reply, Op::post), std::nullopt);
    // Each broken reply starts from the good one and differs in one respect, so a refusal can have
    // only one cause.
    Bytes longer = reply;
    longer.push_back(0);
    EXPECT_EQ(parse_reply(longer, Op::send), std::nullopt);
    // Unlike a request, a reply that is cut short has no state of its own: it gives nullopt like
    // the others.
    EXPECT_EQ(parse_reply(std::span(reply).first(k_reply_size - 1), Op::send), std::nullopt);
    Bytes bad_magic = reply;
    bad_magic[0] ^= 1;
    EXPECT_EQ(parse_reply(bad_magic, Op::send), std::nullopt);
}
