// Character sets through ICU converters, one per name and thread; UTF-8 and ASCII without one.
#include "pim/charset.h"

#include "base/text.h"

#include <platform/locale.h>

#include <unicode/ucnv.h>

#include <map>
#include <memory>

namespace vq::pim {

namespace {

// Decodes bytes to UTF-16. With a named character set, decode_text takes a converter from a cache
// kept by each thread and runs it strictly; with no name it tries ASCII, UTF-8 and the ANSI code
// page in turn. Malformed bytes give no text, while an unknown name is reported separately through
// `known`.
struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// Null when ICU knows no such character set.
UConverter* converter_named(std::string_view name)
{
    // A name ICU can't open is cached too, as null, so it is tried once per thread. Names are
    // compared as spelled: "utf-8" and "UTF-8" get an entry each.
    thread_local std::map<std::string, Converter, std::less<>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        UErrorCode status = U_ZERO_ERROR;
        Converter c(ucnv_open(std::string(name).c_str(), &status));
        if (U_FAILURE(status))
            c.reset();
        it = cache.emplace(std::string(name), std::move(c)).first;
    }
    if (it->second)
        ucnv_reset(it->second.get());
    return it->second.get();
}

std::optional<std::u16string> convert(UConverter* c, std::string_view bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    // By default ICU puts a substitute character in place of malformed bytes; with this callback
    // it stops with an error, and the caller gets nullopt.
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

std::u16string widened(std::string_view bytes)
{
    // The cast keeps each byte in 0 to 255 where char is signed. The result is right only for
    // ASCII, which the caller has checked.
    std::u16string text(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        text[i] = static_cast<unsigned char>(bytes[i]);
    return text;
}

std::optional<std::u16string> in_ansi_code_page(std::string_view bytes)
{
    // The first call only measures. With MB_ERR_INVALID_CHARS, bytes that are invalid in the code
    // page give 0 and so no text.
    int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::u16string out(size_t(n), u'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), out.data(), n);
    return out;
}

} // namespace

Decoded decode_text(std::string_view bytes, std::string_view charset)
{
    if (bytes.empty())
        return { std::u16string() };
    if (bytes.size() > 0x3FFFFFFF || bytes.find('\0') != std::string_view::npos)
        return { std::nullopt }; // a NUL is no character of any text the store keeps
    // The order matters: a single-byte code page accepts nearly any bytes, so tried first it would
    // turn UTF-8 text into wrong characters.
    if (charset.empty()) {
        if (ascii(bytes))
            return { widened(bytes) };
        if (auto utf8 = vq::text::to_utf16(bytes))
            return { std::move(utf8) };
        return { in_ansi_code_page(bytes) };
    }
    UConverter* c = converter_named(charset);
    if (!c)
        return { std::nullopt, false };
    auto text = convert(c, bytes);
    if (text && text->find(u'\0') != std::u16string::npos)
        return { std::nullopt }; // a NUL written some other way (UTF-7 can)
    return { std::move(text) };
}

} // namespace vq::pim
