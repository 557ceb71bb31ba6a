// Character sets through ICU converters, one per name and thread; UTF-8 and ASCII without one.
#include "pim/charset.h"

#include "base/text.h"
#include "base/utf.h"

#include <platform/locale.h>

#include <unicode/ucnv.h>

#include <map>
#include <memory>

namespace vq::pim {

namespace {

// Lets unique_ptr close an ICU converter, so a thread's cached converters are closed when its
// cache is destroyed.
struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// Null when ICU knows no such character set.
UConverter* converter_named(std::string_view name)
{
    // A converter carries state from call to call and must not serve two threads at once, hence
    // one cache per thread. std::less<> lets a string_view be looked up without building a string.
    thread_local std::map<std::string, Converter, std::less<>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        UErrorCode status = U_ZERO_ERROR;
        Converter c(ucnv_open(std::string(name).c_str(), &status));
        // The null is stored as well, so an unknown name is not opened again on this thread.
        if (U_FAILURE(status))
            c.reset();
        it = cache.emplace(std::string(name), std::move(c)).first;
    }
    // Clears what an earlier text left behind, such as a shift state or half a character. The
    // cache keeps ownership; callers must not close the pointer.
    if (it->second)
        ucnv_reset(it->second.get());
    return it->second.get();
}

std::optional<std::u16string> convert(UConverter* c, std::string_view bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU would otherwise put a substitute for bad bytes and report success. Stopping turns them
    // into a failure, which lets undeclared() try the next character set.
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::u16string out(bytes.size() * 2 + 2, u'\0');
    int32_t n = ucnv_toUChars(c, out.data(), int32_t(out.size()), bytes.data(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(size_t(n));
    return out;
}

bool ascii(std::string_view bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Each byte becomes the character of the same value, which is right for ASCII; undeclared() tests
// for that first.
std::u16string widened(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        text[i] = static_cast<unsigned char>(bytes[i]);
    return text;
}

std::optional<std::u16string> in_ansi_code_page(std::string_view bytes)
{
    // The first call only measures and refuses invalid bytes; the second writes the n characters
    // into the text.
    int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::u16string out(size_t(n), u'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), out.data(), n);
    return out;
}

// Whether the bytes hold a character of two or more bytes of UTF-8: text in an 8-bit code page
// seldom does, so text that does is UTF-8 with stray bytes.
bool holds_utf8(std::string_view bytes)
{
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        // The high bits of the first byte tell how many follow: 110 one, 1110 two, 11110 three.
        // For C3 A9, C3 >> 5 is 6, so one byte must follow, and A9 has the required form 10xxxxxx.
        int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
        // C0 and C1 could only begin overlong forms, so they do not count. A character cut off by
        // the end of the text does not count either.
        if (extra == 0 || c < 0xC2 || i + extra >= bytes.size())
            continue;
        bool whole = true;
        for (int k = 1; k <= extra; ++k)
            whole = whole && (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (whole)
            return true;
    }
    return false;
}

// UTF-8 with each byte that is no part of it as U+FFFD.
Decoded lenient_utf8(std::string_view bytes)
{
    Decoded d;
    if (auto strict = vq::text::to_utf16(bytes)) {
        d.text = std::move(strict);
        return d;
    }
    d.text = vq::base::utf8_to_utf16(bytes);
    d.replaced = true;
    return d;
}

// A NUL inside the text could end it early for code that reads up to a terminator, so it is
// replaced and the flag tells the caller.
Decoded without_nul(Decoded d)
{
    if (d.text)
        for (char16_t& c : *d.text)
            if (c == u'\0') {
                c = u'\uFFFD';
                d.nul = true;
            }
    return d;
}

// Goes from the strictest reading to the loosest: ASCII, valid UTF-8, then the card's own
// character set. Mixed UTF-8 is looked for before the ANSI code page, since a single-byte page can
// accept such bytes and show them as wrong letters. The last step gives a text whatever the bytes
// are.
Decoded undeclared(std::string_view bytes, std::string_view card_charset)
{
    if (ascii(bytes))
        return { widened(bytes) };
    if (auto utf8 = vq::text::to_utf16(bytes))
        return { std::move(utf8) };
    if (!card_charset.empty())
        if (UConverter* c = converter_named(card_charset))
            if (auto text = convert(c, bytes))
                return { std::move(text) };
    if (holds_utf8(bytes))
        return lenient_utf8(bytes);
    if (auto text = in_ansi_code_page(bytes))
        return { std::move(text) };
    return lenient_utf8(bytes);
}

} // namespace

// The comparison is exact, capitals included; any other spelling is looked up as a converter name.
bool is_utf8_name(std::string_view charset) { return charset == "UTF-8" || charset == "UTF8"; }

// Asking also opens the converter and keeps it, so a later decode on the same thread finds it
// ready.
bool known_charset(std::string_view charset) { return converter_named(charset) != nullptr; }

Decoded decode_text(std::string_view bytes, std::string_view charset, std::string_view card_charset)
{
    if (bytes.empty())
        return { std::u16string() };
    if (bytes.size() > 0x3FFFFFFF)
        return { std::nullopt };
    if (charset.empty())
        return without_nul(undeclared(bytes, card_charset));
    // Text declared as UTF-8 keeps its readable part when some bytes are bad, with `replaced` set.
    if (is_utf8_name(charset))
        return without_nul(lenient_utf8(bytes));
    UConverter* c = converter_named(charset);
    if (!c)
        return { std::nullopt, false };
    // For other declared sets one bad byte means no text at all, and the card's character set is
    // not tried in its place.
    return without_nul({ convert(c, bytes) });
}

} // namespace vq::pim
