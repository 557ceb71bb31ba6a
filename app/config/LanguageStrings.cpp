// Language strings: the built-in English texts, replaced by those of the chosen language file.
#include "config/LanguageStrings.h"

#include "MUtils/Text.h"
#include "config/AppSettings.h"
#include "config/KeyValueText.h"
#include "config/LanguageDefaults.h"

#include <cstdio>

using vq::config::language_keys;

LanguageStrings::LanguageStrings() = default;
LanguageStrings::~LanguageStrings() = default;

const char* LanguageStrings::KeyName(LangKey key) { return language_keys[key].name; }

void LanguageStrings::SetDefaults()
{
    for (int i = 0; i < LANG_KEY_COUNT; ++i)
        m_texts[i] = language_keys[i].english;
}

bool LanguageStrings::Load(const AppSettings& settings)
{
    // Comes first because m_texts may still point into m_buffer from an earlier load, which the
    // read overwrites. It also gives keys the file lacks their English text.
    SetDefaults();
    if (!vq::config::read_key_value_file(settings.languageFilePath, m_buffer, language_keys[lng_codepage].name))
        return false;
    vq::config::locate_keys(
        m_buffer, [](int k) { return language_keys[k].name; }, LANG_KEY_COUNT, m_texts);
    return true;
}

bool LanguageStrings::RightToLeft() const
{
    // An exact, lowercase match; "RTL" or "rtl" with a trailing space counts as left to right. The
    // tests stop at the first difference, so a shorter text is never read past its terminator.
    LPCWSTR d = m_texts[lng_direction];
    return d && d[0] == u'r' && d[1] == u't' && d[2] == u'l' && d[3] == 0;
}

void FormatMultiSelectionTitle(LPCWSTR pattern, int count, WCHAR* out, int size)
{
    if (!out || size <= 0)
        return;
    std::size_t capacity = static_cast<std::size_t>(size < MULTISELECTION_TITLE_MAX + 1 ? size
                                                                                        : MULTISELECTION_TITLE_MAX + 1);
    out[0] = 0;
    LPCWSTR text = pattern ? pattern : u"";
    std::size_t i = 0;
    // Leaves `i` at the first "%d", or at the end of the pattern. For "Delete %d items" and a
    // count of 3, `i` is 7: "Delete " is copied, then "3", then the text from index 9, " items".
    while (text[i] && !(text[i] == u'%' && text[i + 1] == u'd'))
        ++i;
    AppendTextPart(out, capacity, text, i);
    // Without a "%d" the pattern alone is the title and the count is not shown.
    if (!text[i])
        return;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", count);
    WCHAR number[16];
    int d = 0;
    for (; digits[d]; ++d)
        number[d] = static_cast<WCHAR>(digits[d]);
    number[d] = 0;
    AppendText(out, capacity, number);
    AppendText(out, capacity, text + i + 2);
}
