// The table of language keys: name in the file and built-in English text, by LangKey.
#pragma once

#include "config/LanguageStrings.h"

namespace vq::config {

struct LanguageKeyInfo {
    const char* name;
    LPCWSTR english;
};

extern const LanguageKeyInfo language_keys[LANG_KEY_COUNT];

} // namespace vq::config
