// Realistic calls: kinds in the proportions a phone's log shows (incoming, outgoing, then missed,
// a few of the other codes), one every quarter of an hour or so going back, lengths of a few
// seconds to half an hour, callers drawn from a small circle of regulars more often than from
// strangers.
#include "realistic_calls.h"

#include <platform/locale.h>

#include <random>
#include <string>

namespace vq::bench {

namespace {

constexpr std::size_t k_batch = 20000;
constexpr std::uint64_t k_second = 10'000'000ull;
constexpr std::uint64_t k_apart = 15 * 60 * k_second;
constexpr int k_regulars = 400;

std::u16string digits(std::mt19937& random, int count)
{
    std::u16string out;
    for (int i = 0; i < count; ++i)
        out += char16_t(u'0' + random() % 10);
    return out;
}

// Regular caller `k`: a German mobile or landline number, and the file-as name a contact gives it.
void regular(int k, vq::phone::Call& call)
{
    std::mt19937 random(static_cast<std::uint32_t>(k * 7919 + 1));
    static const char16_t* const firsts[] = { u"Anna", u"Bruno", u"Élodie", u"Jonas", u"Mia", u"Zoë", u"Li", u"Søren" };
    std::u16string last = u"Name";
    last += char16_t(u'A' + random() % 26);
    last += char16_t(u'a' + random() % 26);
    call.name = last + u", " + firsts[random() % std::size(firsts)];
    call.number = k % 3 ? u"+49 170 " + digits(random, 7) : u"+49 40 " + digits(random, 3) + u" " + digits(random, 4);
}

} // namespace

vq::phone::Call realistic_call(std::size_t index, std::uint64_t now)
{
    std::mt19937 random(static_cast<std::uint32_t>(index * 2654435761u + 17));
    vq::phone::Call call;
    // Older as the index grows, never in the future.
    call.start = now - index * k_apart - random() % k_apart;
    const int roll = int(random() % 100);
    const std::uint16_t code = roll < 45 ? 6 : roll < 85 ? 5 : roll < 98 ? 4 : (roll == 98 ? 2054 : 2053);
    call.type = code;
    const bool missed = code == 4;
    call.end = missed ? call.start : call.start + (5 + random() % 1800) * k_second;
    if (random() % 4) {
        regular(int(random() % k_regulars), call);
    } else {
        call.number = u"+49 " + digits(random, 3) + u" " + digits(random, 7);
    }
    return call;
}

bool fill_calls(std::size_t count)
{
    if (!vq::phone::create_call_log().ok())
        return false;
    FILETIME now_ft;
    GetSystemTimeAsFileTime(&now_ft);
    const std::uint64_t now = (std::uint64_t(now_ft.dwHighDateTime) << 32) | now_ft.dwLowDateTime;
    std::vector<vq::phone::Call> batch;
    for (std::size_t first = 0; first < count; first += k_batch) {
        batch.clear();
        for (std::size_t i = first; i < count && i < first + k_batch; ++i)
            batch.push_back(realistic_call(i, now));
        if (!vq::phone::record_calls(batch).ok())
            return false;
    }
    return true;
}

} // namespace vq::bench
