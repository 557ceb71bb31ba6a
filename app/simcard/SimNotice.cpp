// The notices of SIM writes: one entry told by its number and its name as written, several by
// the count of each outcome.
#include "simcard/SimNotice.h"

#include "MUtils/Text.h"
#include "config/LanguageDefaults.h"

#include <algorithm>

namespace {

// The language's texts, or the English ones without a language.
struct Texts {
    const LanguageStrings* language;
    LPCWSTR Get(LangKey key) const { return language ? language->Get(key) : vq::config::language_keys[key].english; }
};

std::u16string single(const SimWriteReport& r, const Texts& language)
{
    switch (r.outcome) {
    case SimWriteOutcome::Written:
        return r.NameCut() ? FillInText(language.Get(lng_msgbox_sim_namecut), { r.storedName, DecimalText(r.maxName) })
                           : std::u16string();
    case SimWriteOutcome::NumberTooLong:
        return FillInText(language.Get(lng_msgbox_sim_numbertoolong), { r.number, DecimalText(r.maxNumber) });
    case SimWriteOutcome::CardFull:
        return language.Get(lng_msgbox_sim_full);
    case SimWriteOutcome::NoCard:
        return language.Get(lng_msgbox_sim_nocard);
    case SimWriteOutcome::Failed:
        break;
    }
    return language.Get(lng_msgbox_sim_failed);
}

} // namespace

std::u16string SimWriteNotice(const std::vector<SimWriteReport>& reports, const LanguageStrings* strings)
{
    const Texts language { strings };
    if (reports.size() == 1)
        return single(reports[0], language);
    auto count = [&](auto test) { return std::count_if(reports.begin(), reports.end(), test); };
    auto of = [&](SimWriteOutcome outcome) {
        return count([&](const SimWriteReport& r) { return r.outcome == outcome; });
    };
    if (!reports.empty() && of(SimWriteOutcome::NoCard) == static_cast<long>(reports.size()))
        return language.Get(lng_msgbox_sim_nocard);
    const DWORD maxName = reports.empty() ? 0 : reports[0].maxName,
                maxNumber = reports.empty() ? 0 : reports[0].maxNumber;
    std::u16string notice;
    // One line per outcome that happened to any entry: the card's length it is about, if any,
    // then how many entries.
    auto line = [&](long n, LangKey key, DWORD length) {
        if (n < 1)
            return;
        std::u16string text = length ? FillInText(language.Get(key), { DecimalText(length), DecimalText(n) })
                                     : FillInText(language.Get(key), { DecimalText(n) });
        notice += (notice.empty() ? u"" : u"\n") + text;
    };
    line(of(SimWriteOutcome::NumberTooLong), lng_msgbox_sim_toolong_some, maxNumber);
    line(count([](const SimWriteReport& r) { return r.NameCut(); }), lng_msgbox_sim_namecut_some, maxName);
    line(of(SimWriteOutcome::CardFull), lng_msgbox_sim_full_some, 0);
    line(of(SimWriteOutcome::Failed) + of(SimWriteOutcome::NoCard), lng_msgbox_sim_failed_some, 0);
    return notice;
}
