// Base64 coding: a table gives each character's value, and four characters of the alphabet are
// turned into three bytes at a time, without a branch per character; blanks and padding, which
// folded lines and the end of a value bring, take the slower way one character at a time.
#include "pim/base64.h"

#include <array>

namespace vq::pim {

namespace {

// Turns bytes into Base64 text and back, 24 bits at a time: three bytes make four digits of 6 bits
// each. The encoder looks digits up in this table and the decoder reverses that through value_of,
// so the two must agree. Neither function keeps state between calls.
constexpr char k_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Values above the alphabet's 0 to 63.
constexpr std::uint8_t k_blank = 64, k_pad = 65, k_bad = 255;

constexpr std::array<std::uint8_t, 256> make_values()
{
    std::array<std::uint8_t, 256> v {};
    v.fill(k_bad);
    for (int i = 0; i < 64; ++i)
        v[static_cast<unsigned char>(k_alphabet[i])] = std::uint8_t(i);
    for (unsigned char c : { ' ', '\t', '\r', '\n' })
        v[c] = k_blank;
    v['='] = k_pad;
    return v;
}
constexpr std::array<std::uint8_t, 256> k_values = make_values();

} // namespace

std::string base64_encode(const std::vector<std::uint8_t>& bytes)
{
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    char* o = out.data();
    const std::uint8_t* b = bytes.data();
    size_t whole = bytes.size() / 3 * 3;
    for (size_t i = 0; i < whole; i += 3, o += 4) {
        std::uint32_t n = std::uint32_t(b[i]) << 16 | std::uint32_t(b[i + 1]) << 8 | b[i + 2];
        o[0] = k_alphabet[n >> 18];
        o[1] = k_alphabet[(n >> 12) & 63];
        o[2] = k_alphabet[(n >> 6) & 63];
        o[3] = k_alphabet[n & 63];
    }
    if (size_t left = bytes.size() - whole) {
        std::uint32_t n = std::uint32_t(b[whole]) << 16 | (left == 2 ? std::uint32_t(b[whole + 1]) << 8 : 0);
        o[0] = k_alphabet[n >> 18];
        o[1] = k_alphabet[(n >> 12) & 63];
        if (left == 2)
            o[2] = k_alphabet[(n >> 6) & 63];
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text)
{
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::uint8_t* o = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    std::uint32_t bits = 0;
    int count = 0;
    int padding = 0;
    for (size_t i = 0; i < n;) {
        if (count == 0 && padding == 0) {
            for (; i + 4 <= n; i += 4, o += 3) {
                std::uint32_t a = k_values[s[i]], b = k_values[s[i + 1]], c = k_values[s[i + 2]],
                              d = k_values[s[i + 3]];
                if ((a | b | c | d) >= 64)
                    break; // a blank, the padding or a stray character among them
                std::uint32_t v = a << 18 | b << 12 | c << 6 | d;
                o[0] = std::uint8_t(v >> 16);
                o[1] = std::uint8_t(v >> 8);
                o[2] = std::uint8_t(v);
            }
            if (i == n)
                break;
        }
        std::uint8_t v = k_values[s[i++]];
        if (v == k_blank)
            continue;
        if (v == k_pad) {
            ++padding;
            continue;
        }
        if (v == k_bad || padding)
            return std::nullopt; // a stray character, or data after the padding
        bits = (bits << 6) | v;
        if (++count == 4) {
            o[0] = std::uint8_t(bits >> 16);
            o[1] = std::uint8_t(bits >> 8);
            o[2] = std::uint8_t(bits);
            o += 3;
            bits = 0;
            count = 0;
        }
    }
    if (count == 1 || padding > 2)
        return std::nullopt;
    if (count == 2)
        *o++ = std::uint8_t(bits >> 4);
    if (count == 3) {
        *o++ = std::uint8_t(bits >> 10);
        *o++ = std::uint8_t(bits >> 2);
    }
    out.resize(size_t(o - out.data()));
    return out;
}

} // namespace vq::pim
