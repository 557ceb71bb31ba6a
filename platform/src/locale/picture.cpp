// Rendering of time and date pictures; names of days, months and the day halves come from ICU.
#include "locale/picture.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <map>
#include <memory>

namespace vq::locale {

// Pictures are handled as a list of segments, each either literal text (letter 0) or a run of one
// field letter with its length. parse_picture builds the list, drop_fields can thin it out, and
// render_picture turns it into text using a calendar record. Names of days, months, day halves and
// eras come from a Names object, cached per locale on each thread.
std::vector<PictureSegment> parse_picture(const std::u16string& picture, const std::u16string& letters)
{
    std::vector<PictureSegment> out;
    // Neighbouring literals are merged into one segment, which lets drop_fields remove a whole
    // separator by popping a single element.
    auto literal = [&](char16_t c) {
        if (out.empty() || out.back().letter != 0)
            out.push_back({ 0, 0, {} });
        out.back().text += c;
    };
    for (size_t i = 0; i < picture.size();) {
        char16_t c = picture[i];
        if (c == u'\'') {
            // A doubled quote stands for one quote character.
            if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
                literal(u'\'');
                i += 2;
                continue;
            }
            size_t end = picture.find(u'\'', i + 1);
            // Quoted letters stay text. Without a closing quote, `end` is npos and the text runs
            // to the end of the picture.
            for (size_t j = i + 1; j < std::min(end, picture.size()); ++j)
                literal(picture[j]);
            i = end == std::u16string::npos ? picture.size() : end + 1;
            continue;
        }
        if (letters.find(c) == std::u16string::npos) {
            literal(c);
            ++i;
            continue;
        }
        size_t j = i;
        while (j < picture.size() && picture[j] == c)
            ++j;
        out.push_back({ c, static_cast<int>(j - i), {} });
        i = j;
    }
    return out;
}

void drop_fields(std::vector<PictureSegment>& segments, char16_t letter)
{
    std::vector<PictureSegment> kept;
    for (auto& s : segments) {
        if (s.letter == letter) {
            // The literal before a dropped field goes with it and the one after it stays:
            // "HH:mm:ss" without s leaves "HH:mm".
            if (!kept.empty() && kept.back().letter == 0)
                kept.pop_back();
            continue;
        }
        kept.push_back(std::move(s));
    }
    segments = std::move(kept);
}

namespace {

// The width is a minimum: 5 at width 2 gives "05", 2024 stays whole. The loop runs at least once
// so that zero prints as "0"; the value must not be negative.
std::u16string number(int value, int width)
{
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    while (static_cast<int>(digits.size()) < width)
        digits.insert(digits.begin(), u'0');
    return digits;
}

// A missing name gives empty text, so one unavailable name does not stop the rendering.
std::u16string name_at(const icu::UnicodeString* names, int32_t count, int index)
{
    if (!names || index < 0 || index >= count)
        return {};
    return std::u16string(names[index].getBuffer(), static_cast<size_t>(names[index].length()));
}

class Names {
public:
    explicit Names(const std::string& locale)
        : m_symbols(icu::Locale(locale.c_str()), m_status)
    {
    }
    std::u16string weekday(int day, bool full)
    {
        int32_t n = 0;
        // ICU numbers the days from 1 = Sunday.
        const auto* names = ok() ? (full ? m_symbols.getWeekdays(n) : m_symbols.getShortWeekdays(n)) : nullptr;
        // wDayOfWeek has Sunday as 0, hence the shift by one.
        return name_at(names, n, day + 1);
    }
    std::u16string month(int month, bool full)
    {
        int32_t n = 0;
        const auto* names = ok() ? (full ? m_symbols.getMonths(n) : m_symbols.getShortMonths(n)) : nullptr;
        return name_at(names, n, month - 1);
    }
    std::u16string day_half(bool pm)
    {
        int32_t n = 0;
        const auto* names = ok() ? m_symbols.getAmPmStrings(n) : nullptr;
        return name_at(names, n, pm ? 1 : 0);
    }
    std::u16string era(int year)
    {
        int32_t n = 0;
        const auto* names = ok() ? m_symbols.getEras(n) : nullptr;
        return name_at(names, n, year > 0 ? 1 : 0);
    }

private:
    bool ok() const { return U_SUCCESS(m_status); }
    // Must stay declared before m_symbols: members are initialised in this order, and the
    // constructor of m_symbols writes to the status.
    UErrorCode m_status = U_ZERO_ERROR;
    icu::DateFormatSymbols m_symbols;
};

Names& names_for(const std::string& locale)
{
    thread_local std::map<std::string, std::unique_ptr<Names>> cache;
    auto& slot = cache[locale];
    // A Names object whose symbols failed to load is kept as well and goes on giving empty names.
    if (!slot)
        slot = std::make_unique<Names>(locale);
    return *slot;
}

} // namespace

std::u16string render_picture(const std::vector<PictureSegment>& segments, const SYSTEMTIME& st,
                              const std::string& locale)
{
    Names& names = names_for(locale);
    std::u16string out;
    // Midnight and noon both show as 12, and 13 as 1.
    int hour12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
    for (const auto& s : segments) {
        // Numbers are padded to two digits at most, so "HHHH" prints like "HH".
        int w = std::min(s.count, 2);
        switch (s.letter) {
        case 0:
            out += s.text;
            break;
        case u'h':
            out += number(hour12, w);
            break;
        case u'H':
            out += number(st.wHour, w);
            break;
        case u'm':
            out += number(st.wMinute, w);
            break;
        case u's':
            out += number(st.wSecond, w);
            break;
        case u't': {
            std::u16string marker = names.day_half(st.wHour >= 12);
            // A single t keeps the first UTF-16 unit of the marker, such as "P" from "PM".
            out += s.count == 1 ? marker.substr(0, 1) : marker;
            break;
        }
        case u'd':
            // One or two letters give the number, three the short name and four or more the full
            // name; months work the same way.
            out += s.count <= 2 ? number(st.wDay, w) : names.weekday(st.wDayOfWeek, s.count > 3);
            break;
        case u'M':
            out += s.count <= 2 ? number(st.wMonth, w) : names.month(st.wMonth, s.count > 3);
            break;
        case u'y':
            // For 2005, y gives "5", yy gives "05" and longer runs give "2005".
            out += s.count <= 2 ? number(st.wYear % 100, w) : number(st.wYear, 4);
            break;
        case u'g':
            out += names.era(st.wYear);
            break;
        }
    }
    return out;
}

} // namespace vq::locale
