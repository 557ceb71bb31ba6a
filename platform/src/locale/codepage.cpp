// Conversions between 8-bit code pages and UTF-16 through ICU converters, one per code page and
// thread. CP_ACP is the device's ANSI code page.
#include "locale/settings.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Text is converted in either direction by an ICU converter that converter_for opens once and then
// keeps for the thread. Each conversion checks its arguments, fetches the converter, installs its
// own callbacks, converts into a temporary string and lets deliver copy the result or report its
// length. Callbacks and substitution characters stay on a cached converter, so they have to be set
// again before each use. Errors go through fail, which sets the last error and yields 0.
struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

UINT resolve(UINT codePage)
{
    if (codePage == CP_ACP)
        return vq::locale::ansi_code_page();
    if (codePage == CP_OEMCP)
        return 437;
    return codePage;
}

UConverter* converter_for(UINT codePage)
{
    thread_local std::map<UINT, Converter> cache;
    // Resolving first lets CP_ACP and the page it stands for share one cache entry.
    codePage = resolve(codePage);
    if (auto it = cache.find(codePage); it != cache.end()) {
        // A converter can still hold shift state or half a character from its last use.
        ucnv_reset(it->second.get());
        return it->second.get();
    }
    std::string number = std::to_string(codePage);
    std::string names[] = { "windows-" + number, "cp" + number, "ibm-" + number };
    if (codePage == CP_UTF8)
        names[0] = "UTF-8";
    // ICU may know a page under just one of these spellings, so the first that opens wins. A page
    // that fails is not cached and is looked up again next time.
    for (const auto& name : names) {
        UErrorCode status = U_ZERO_ERROR;
        Converter c(ucnv_open(name.c_str(), &status));
        if (U_SUCCESS(status) && c)
            return cache.emplace(codePage, std::move(c)).first->second.get();
    }
    return nullptr;
}

int fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

// Hands over `n` converted units: the count alone when `size` is 0.
template <typename Text, typename Out>
int deliver(const Text& out, int32_t n, Out* buffer, int size)
{
    if (size == 0)
        return n;
    // The buffer is left untouched when it is too small.
    if (n > size)
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::copy(out.begin(), out.begin() + n, buffer);
    return n;
}

struct Unmappable {
    bool used = false;
};

// Substitutes as ICU would and remembers that it had to.
void note_substitution(const void* context, UConverterFromUnicodeArgs* args, const UChar* units, int32_t length,
                       UChar32 cp, UConverterCallbackReason reason, UErrorCode* status)
{
    // ICU also calls back on reset and close, when the record of an earlier conversion no longer
    // exists, so the context may be used only for the character reasons, which end at
    // UCNV_IRREGULAR.
    if (reason <= UCNV_IRREGULAR)
        const_cast<Unmappable*>(static_cast<const Unmappable*>(context))->used = true;
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, cp, reason, status);
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR buffer, int size)
{
    if (!text || length == 0 || length < -1 || size < 0 || (size > 0 && !buffer))
        return fail(ERROR_INVALID_PARAMETER);
    UConverter* c = converter_for(codePage);
    if (!c)
        return fail(ERROR_INVALID_PARAMETER);
    // The conversion ends with the first zero byte, which is converted as the terminator.
    size_t limit = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    // An explicit length can reach past a zero byte: five bytes "ab\0cd" are cut to three, the
    // zero included.
    const void* zero = std::memchr(text, 0, limit);
    if (zero)
        limit = static_cast<size_t>(static_cast<const char*>(zero) - text) + 1;

    UErrorCode status = U_ZERO_ERROR;
    if (flags & MB_ERR_INVALID_CHARS)
        ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    else
        ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    std::u16string out(limit * 2 + 2, u'\0');
    int32_t n = ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), text, static_cast<int32_t>(limit),
                              &status);
    // With the stop callback, malformed input ends the conversion with one of these codes, which
    // get their own error.
    if (status == U_INVALID_CHAR_FOUND || status == U_ILLEGAL_CHAR_FOUND || status == U_TRUNCATED_CHAR_FOUND)
        return fail(ERROR_NO_UNICODE_TRANSLATION);
    if (U_FAILURE(status))
        return fail(ERROR_INVALID_PARAMETER);
    return deliver(out, n, buffer, size);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR buffer, int size,
                        LPCSTR defaultChar, BOOL* usedDefault)
{
    if (!text || length == 0 || length < -1 || size < 0 || (size > 0 && !buffer))
        return fail(ERROR_INVALID_PARAMETER);
    UConverter* c = converter_for(codePage);
    if (!c)
        return fail(ERROR_INVALID_PARAMETER);
    // Unlike the other direction, a given length is converted whole, zeros inside it included.
    size_t units = length < 0 ? std::char_traits<char16_t>::length(text) + 1 : static_cast<size_t>(length);

    UErrorCode status = U_ZERO_ERROR;
    Unmappable unmappable;
    ucnv_setFromUCallBack(c, note_substitution, &unmappable, nullptr, nullptr, &status);
    const char* substitute = defaultChar && *defaultChar ? defaultChar : "?";
    // A failure here stays in status, so the ICU conversion below does nothing and the call ends
    // as an invalid parameter.
    ucnv_setSubstChars(c, substitute, static_cast<int8_t>(std::strlen(substitute)), &status);
    std::string out(units * 4 + 4, '\0');
    int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), text, static_cast<int32_t>(units),
                                &status);
    if (U_FAILURE(status))
        return fail(ERROR_INVALID_PARAMETER);
    // This is set before the size check, so the caller learns of substitutions even from a length
    // query or a short buffer.
    if (usedDefault)
        *usedDefault = unmappable.used ? TRUE : FALSE;
    return deliver(out, n, buffer, size);
}
