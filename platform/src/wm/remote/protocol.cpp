// Encoding and strict parsing of endpoint requests and replies.
#include "wm/remote/protocol.h"

#include <algorithm>

namespace vq::wm::remote {

namespace {

constexpr std::uint16_t k_absent = 0xFFFF; // text length of a find with no class or no title
// Two length fields and two texts of 256 two-byte units: 4 + 1024 = 1028 bytes.
constexpr std::size_t k_max_find_payload = 4 + 4 * k_max_text;
constexpr std::size_t k_copy_data_fixed = 8 + 8 + 4; // hwnd, tag, length; then the bytes

// Payload size of each operation with a fixed layout: hwnd, then msg/wParam/lParam or flags.
std::optional<std::size_t> fixed_payload(Op op)
{
    switch (op) {
    case Op::send:
    case Op::post:
        return 8 + 4 + 8 + 8;
    case Op::foreground:
        return 8 + 4;
    case Op::alive:
        return 8;
    // These two carry their own lengths, so nullopt sends `parse_request` to the upper bound of
    // `max_payload` instead of an exact size.
    case Op::find:
    case Op::copy_data:
        break;
    }
    return std::nullopt;
}

// The most a payload of variable length may declare.
std::size_t max_payload(Op op) { return op == Op::find ? k_max_find_payload : k_copy_data_fixed + VQ_COPYDATA_MAX; }

// Relies on the values of Op running from find to copy_data without a gap; a new operation at
// either end must move the bound.
bool known_op(std::uint16_t op) { return op >= std::uint16_t(Op::find) && op <= std::uint16_t(Op::copy_data); }

class Writer {
public:
    void u8(std::uint8_t v) { put(v, 1); }
    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void u64(std::uint64_t v) { put(v, 8); }
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    void put(std::uint64_t v, int n)
    {
        // Lowest byte first, whatever the host's byte order: 0x0102 written as two bytes becomes
        // 02 01.
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(std::uint8_t(v >> (8 * i)));
    }
    std::vector<std::uint8_t> m_bytes;
};

// Reads from a span whose length the caller has already checked.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }
    std::uint16_t u16() { return std::uint16_t(get(2)); }
    std::uint32_t u32() { return std::uint32_t(get(4)); }
    std::uint64_t u64() { return get(8); }

private:
    // Has no bounds check of its own, so each parser must compare the payload size with its layout
    // before the first read.
    std::uint64_t get(int n)
    {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= std::uint64_t(m_bytes[m_at + i]) << (8 * i);
        m_at += n;
        return v;
    }
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// The marker keeps an absent text apart from a present but empty one, whose length is 0.
std::uint16_t text_length(const std::optional<std::u16string>& text)
{
    return text ? std::uint16_t(text->size()) : k_absent;
}

// A text of `length` units from `reader`; false when it holds a NUL, which would cut it short.
bool read_text(Reader& reader, std::uint16_t length, std::optional<std::u16string>& out)
{
    // `out` stays nullopt, which the server's find turns into a null pointer.
    if (length == k_absent)
        return true;
    std::u16string text(length, u'\0');
    for (auto& c : text) {
        c = char16_t(reader.u16());
        if (c == u'\0')
            return false;
    }
    out = std::move(text);
    return true;
}

bool parse_find(Reader& reader, std::size_t payload, Request& r)
{
    if (payload < 4)
        return false;
    std::uint16_t class_len = reader.u16();
    std::uint16_t title_len = reader.u16();
    auto units = [](std::uint16_t n) -> std::size_t { return n == k_absent ? 0 : n; };
    auto fits = [](std::uint16_t n) { return n == k_absent || n <= k_max_text; };
    // Both lengths are bounded and matched against the payload before any text is read. A class of
    // 4 units with no title needs exactly 4 + 2 * 4 = 12 bytes.
    if (!fits(class_len) || !fits(title_len) || payload != 4 + 2 * (units(class_len) + units(title_len)))
        return false;
    return read_text(reader, class_len, r.class_name) && read_text(reader, title_len, r.window_name);
}

bool parse_fixed(Reader& reader, Request& r)
{
    r.hwnd = reader.u64();
    // Bit 1 is the mark that ProxyTable puts on its handles.
    if (r.hwnd & 2) // a proxy of the receiver's own: requests never travel on
        return false;
    switch (r.op) {
    case Op::send:
    case Op::post:
        r.msg = reader.u32();
        r.wparam = reader.u64();
        r.lparam = std::int64_t(reader.u64());
        // The receiver applies the filter itself, so a request for a message outside the private
        // range is refused whatever the sender checked.
        return message_crosses(r.msg);
    case Op::foreground:
        r.flags = reader.u32();
        return r.flags <= 1;
    case Op::alive:
    case Op::find:
    case Op::copy_data:
        break;
    }
    return true;
}

bool parse_copy_data(Reader& reader, std::span<const std::uint8_t> body, Request& r)
{
    // The three fixed fields take 20 bytes, and they must be present before the reader touches
    // them.
    if (body.size() < k_copy_data_fixed)
        return false;
    r.hwnd = reader.u64();
    r.data_tag = reader.u64();
    std::uint32_t length = reader.u32();
    // The declared length must account for every remaining byte: 5 data bytes make a body of
    // exactly 25.
    if (r.hwnd & 2 || body.size() != k_copy_data_fixed + length)
        return false;
    r.data.assign(body.begin() + k_copy_data_fixed, body.end());
    return true;
}

} // namespace

std::vector<std::uint8_t> encode_request(const Request& r)
{
    // The payload is built first because the header carries its size.
    Writer payload;
    if (r.op == Op::find) {
        payload.u16(text_length(r.class_name));
        payload.u16(text_length(r.window_name));
        // Same order as the two lengths above; `parse_find` reads the class first, then the title.
        for (const auto* text : { &r.class_name, &r.window_name })
            if (*text)
                for (char16_t c : **text)
                    payload.u16(c);
    } else if (r.op == Op::copy_data) {
        payload.u64(r.hwnd);
        payload.u64(r.data_tag);
        payload.u32(std::uint32_t(r.data.size()));
        for (std::uint8_t b : r.data)
            payload.u8(b);
    } else {
        payload.u64(r.hwnd);
        if (r.op == Op::send || r.op == Op::post) {
            payload.u32(r.msg);
            payload.u64(r.wparam);
            payload.u64(std::uint64_t(r.lparam));
        } else if (r.op == Op::foreground) {
            payload.u32(r.flags);
        }
    }
    std::vector<std::uint8_t> body = payload.take();
    Writer frame;
    frame.u32(k_magic);
    frame.u16(k_version);
    frame.u16(std::uint16_t(r.op));
    frame.u32(std::uint32_t(body.size()));
    std::vector<std::uint8_t> bytes = frame.take();
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Keeps nothing between calls: the server appends what it read and parses the whole buffer again.
// The request is meaningful only when the state is complete, since a refused one may be partly
// filled in.
Parsed parse_request(std::span<const std::uint8_t> bytes)
{
    Parsed out;
    // Under 12 bytes the state keeps its default, incomplete, and the caller reads on.
    if (bytes.size() < k_header_size)
        return out;
    Reader header(bytes);
    std::uint32_t magic = header.u32();
    std::uint16_t version = header.u16();
    std::uint16_t op = header.u16();
    std::size_t payload = header.u32();
    // Set ahead of the checks so that each early return below refuses, except the one that asks
    // for more bytes.
    out.state = Parsed::invalid;
    if (magic != k_magic || version != k_version || !known_op(op))
        return out;
    out.request.op = Op(op);
    auto fixed = fixed_payload(out.request.op);
    // Decided from the header alone, before the payload arrives. A send must declare exactly 28
    // bytes, and a find at most 1028, so an oversized request is refused without being collected.
    if (fixed ? payload != *fixed : payload > max_payload(out.request.op))
        return out;
    if (bytes.size() < k_header_size + payload) {
        out.state = Parsed::incomplete;
        return out;
    }
    // A connection carries one request, so bytes after it make the whole frame invalid.
    if (bytes.size() > k_header_size + payload)
        return out;
    std::span<const std::uint8_t> body_bytes = bytes.subspan(k_header_size);
    Reader body(body_bytes);
    bool ok = false;
    if (fixed)
        ok = parse_fixed(body, out.request);
    else if (out.request.op == Op::copy_data)
        ok = parse_copy_data(body, body_bytes, out.request);
    else
        ok = parse_find(body, payload, out.request);
    out.state = ok ? Parsed::complete : Parsed::invalid;
    return out;
}

// The server sizes its read buffer one byte above this, which leaves room to notice a frame that
// runs on too long.
std::size_t max_request_size()
{
    return k_header_size + std::max(k_max_find_payload, k_copy_data_fixed + VQ_COPYDATA_MAX);
}

// 4 + 2 + 2 + 8 bytes give the 16 of `k_reply_size`; with a fixed size, a reply needs no length
// field.
std::vector<std::uint8_t> encode_reply(Op op, std::int64_t value)
{
    Writer w;
    w.u32(k_magic);
    w.u16(k_version);
    w.u16(std::uint16_t(op));
    w.u64(std::uint64_t(value));
    return w.take();
}

std::optional<std::int64_t> parse_reply(std::span<const std::uint8_t> bytes, Op op)
{
    if (bytes.size() != k_reply_size)
        return std::nullopt;
    Reader r(bytes);
    // The operation is echoed in the reply, so an answer to a different kind of request is not
    // taken for this one. The reads must stay in this order, as each moves the reader on; && keeps
    // it.
    if (r.u32() != k_magic || r.u16() != k_version || r.u16() != std::uint16_t(op))
        return std::nullopt;
    return std::int64_t(r.u64());
}

} // namespace vq::wm::remote
