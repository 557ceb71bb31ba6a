// GetLocaleInfoW: the names of a locale's language, from ICU.
#include "locale/settings.h"

#include <unicode/locid.h>

// Looks up the display name of the locale's language, either in that language or in English, and
// copies it out under the usual size rule: a size of 0 asks for the length, terminator included.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR buffer, int size)
{
    std::string name = vq::locale::locale_for_lcid(locale);
    if (name.empty() || size < 0 || (size > 0 && !buffer) ||
        (type != LOCALE_SNATIVELANGNAME && type != LOCALE_SENGLANGUAGE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    icu::Locale of(name.c_str());
    icu::UnicodeString text;
    of.getDisplayLanguage(type == LOCALE_SNATIVELANGNAME ? of : icu::Locale::getEnglish(), text);
    int needed = text.length() + 1;
    if (size == 0)
        return needed;
    // The size is checked before extracting, so a short buffer stays unchanged.
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    text.extract(0, text.length(), buffer);
    buffer[text.length()] = 0;
    return needed;
}
