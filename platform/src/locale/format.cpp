// GetTimeFormatW and GetDateFormatW: a picture, or the locale's own pattern from ICU turned into a
// picture, rendered for the given calendar record.
#include "locale/calendar.h"
#include "locale/picture.h"
#include "locale/settings.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <map>
#include <memory>

using namespace vq::locale;

namespace {

// ICU pattern letters and the picture letters they become.
struct LetterMap {
    char16_t icu;
    char16_t picture;
    int count; // 0 = keep the ICU run length
};
// ICU's 0-11 and 1-24 hour letters, K and k, fold into h and H, so midnight is rendered as 12 or 0
// whichever way the locale counts.
constexpr LetterMap k_letters[] = {
    { u'h', u'h', 0 }, { u'K', u'h', 0 }, { u'H', u'H', 0 }, { u'k', u'H', 0 }, { u'm', u'm', 0 }, { u's', u's', 0 },
    { u'a', u't', 2 }, { u'b', u't', 2 }, { u'B', u't', 2 }, { u'd', u'd', 0 }, { u'E', u'd', 0 }, { u'c', u'd', 0 },
    { u'M', u'M', 0 }, { u'L', u'M', 0 }, { u'y', u'y', 0 }, { u'G', u'g', 2 },
};

// Splits the pattern with the parser that also serves callers' pictures, then rewrites each field
// in place: "EEEE, d MMMM y" comes out as "dddd, d MMMM yyyy". Letters missing from the table pass
// through as literal text.
std::vector<PictureSegment> picture_from_icu(const icu::UnicodeString& pattern)
{
    std::u16string letters;
    for (const auto& l : k_letters)
        letters += l.icu;
    std::u16string text(pattern.getBuffer(), static_cast<size_t>(pattern.length()));
    auto segments = parse_picture(text, letters);
    for (auto& s : segments) {
        if (s.letter == 0) {
            // The narrow no-break space ICU puts before "AM" reads as a plain blank here.
            for (auto& c : s.text)
                if (c == u'\u202F')
                    c = u' ';
            continue;
        }
        for (const auto& l : k_letters) {
            if (l.icu != s.letter)
                continue;
            // From here on s.letter holds the picture letter, so the tests below look at l.icu.
            s.letter = l.picture;
            // Short weekday runs are raised to 3 because d and dd would print the day of the
            // month. A year other than yy is written with four digits.
            if (l.count)
                s.count = l.count;
            else if (l.icu == u'E' || l.icu == u'c')
                s.count = s.count >= 4 ? 4 : 3;
            else if (l.icu == u'y' && s.count != 2)
                s.count = 4;
            break;
        }
    }
    return segments;
}

enum class Pattern { Time, ShortDate, LongDate };

// Returns a copy of the cached segments, so that a caller can drop or change fields without
// spoiling the cache.
std::vector<PictureSegment> locale_pattern(const std::string& locale, Pattern which)
{
    thread_local std::map<std::pair<std::string, Pattern>, std::vector<PictureSegment>> cache;
    auto key = std::make_pair(locale, which);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc(locale.c_str());
    icu::UnicodeString pattern;
    if (which == Pattern::Time) {
        // "j" is the hour in the locale's own cycle (12 or 24).
        std::unique_ptr<icu::DateTimePatternGenerator> gen(icu::DateTimePatternGenerator::createInstance(loc, status));
        if (U_SUCCESS(status))
            pattern = gen->getBestPattern(u"jmmss", status);
    } else {
        auto style = which == Pattern::ShortDate ? icu::DateFormat::kShort : icu::DateFormat::kLong;
        std::unique_ptr<icu::DateFormat> df(icu::DateFormat::createDateInstance(style, loc));
        auto* simple = dynamic_cast<icu::SimpleDateFormat*>(df.get());
        // The pattern can be read only from a SimpleDateFormat; a missing or different format
        // takes the fallback below.
        if (simple)
            simple->toPattern(pattern);
        else
            status = U_UNSUPPORTED_ERROR;
    }
    // The fallback is translated and cached like a real pattern, so a failed lookup is not
    // repeated on this thread.
    if (U_FAILURE(status) || pattern.isEmpty())
        pattern = which == Pattern::Time ? u"HH:mm:ss" : u"yyyy-MM-dd";
    return cache.emplace(key, picture_from_icu(pattern)).first->second;
}

int deliver(const std::u16string& text, LPWSTR buffer, int size)
{
    // The count includes the terminator: "9:05" needs 5.
    int needed = static_cast<int>(text.size()) + 1;
    if (size == 0)
        return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return needed;
}

// The record to format: the caller's (checked, the day of week recomputed) or the local time now.
bool calendar_record(const SYSTEMTIME* given, SYSTEMTIME& out)
{
    if (!given) {
        GetLocalTime(&out);
        return true;
    }
    // The whole record has to be valid, even when just its time is wanted: 30 February or a year
    // before 1601 is refused.
    auto ticks = ticks_from_systemtime(*given);
    if (!ticks)
        return false;
    out = systemtime_from_ticks(*ticks);
    return true;
}

// An empty locale name means the LCID was not recognised. The name is stored in `locale` for the
// caller's later steps.
bool arguments_ok(LPWSTR buffer, int size, std::string& locale, LCID lcid)
{
    locale = locale_for_lcid(lcid);
    return size >= 0 && (size == 0 || buffer) && !locale.empty();
}

} // namespace

int GetTimeFormatW(LCID lcid, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size)
{
    std::string locale;
    SYSTEMTIME st;
    if (!arguments_ok(buffer, size, locale, lcid) || !calendar_record(time, st)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Only the listed letters are fields, so a "d" in a time picture is printed as it stands.
    auto segments = format ? parse_picture(format, u"hHmst") : locale_pattern(locale, Pattern::Time);
    // Leaving out minutes leaves out seconds too. Each separator goes with the field after it:
    // "h:mm:ss tt" without seconds becomes "h:mm tt".
    if (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS))
        drop_fields(segments, u's');
    if (flags & TIME_NOMINUTESORSECONDS)
        drop_fields(segments, u'm');
    if (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT))
        drop_fields(segments, u't');
    // Changing the letter alone keeps the run length: with the marker gone, "hh:mm tt" shows 15:05
    // as "15:05".
    if (flags & TIME_FORCE24HOURFORMAT)
        for (auto& s : segments)
            if (s.letter == u'h')
                s.letter = u'H';
    return deliver(render_picture(segments, st, locale), buffer, size);
}

int GetDateFormatW(LCID lcid, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR buffer, int size)
{
    std::string locale;
    SYSTEMTIME st;
    // The style flags choose among the locale's own patterns, so they cannot be combined with a
    // picture.
    if (!arguments_ok(buffer, size, locale, lcid) || !calendar_record(date, st) ||
        (format && (flags & (DATE_SHORTDATE | DATE_LONGDATE)))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Without a picture, DATE_LONGDATE wins over DATE_SHORTDATE, and the short pattern is used
    // when neither is set.
    auto segments = format ? parse_picture(format, u"dMyg")
                           : locale_pattern(locale, (flags & DATE_LONGDATE) ? Pattern::LongDate : Pattern::ShortDate);
    return deliver(render_picture(segments, st, locale), buffer, size);
}
