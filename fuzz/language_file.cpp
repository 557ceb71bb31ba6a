// Fuzz target: the bytes of a language file through conversion and key location. Every text
// must end up inside the buffer (and terminated there) or at its built-in default.
#include "config/KeyValueText.h"
#include "config/LanguageStrings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static WCHAR buffer[LANGUAGE_BUFFER_CHARS + 1];
    int count = size > std::size_t(vq::config::KEY_VALUE_MAX_BYTES) ? vq::config::KEY_VALUE_MAX_BYTES : int(size);
    vq::config::convert_text(reinterpret_cast<const char*>(data), count, buffer,
                             LanguageStrings::KeyName(lng_codepage));
    LPCWSTR texts[LANG_KEY_COUNT];
    static const WCHAR fallback[] = u"default";
    for (LPCWSTR& text : texts)
        text = fallback;
    vq::config::locate_keys(
        buffer, [](int k) { return LanguageStrings::KeyName(LangKey(k)); }, LANG_KEY_COUNT, texts);
    for (int k = 0; k < LANG_KEY_COUNT; ++k) {
        if (texts[k] == fallback)
            continue;
        if (texts[k] < buffer || texts[k] > buffer + LANGUAGE_BUFFER_CHARS)
            std::abort();
        const WCHAR* end = texts[k];
        while (*end)
            ++end;
        if (end > buffer + LANGUAGE_BUFFER_CHARS)
            std::abort();
        for (const WCHAR* c = texts[k]; c < end; ++c)
            if (*c == u'\r' || *c == u'\n' || *c == u'=')
                std::abort();
    }
    return 0;
}
