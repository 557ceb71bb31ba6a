// The demo device: a SIM with a dozen entries, 200 calls of every kind over the last four weeks
// (some with notes), written as the phone writes them: each number as the network gives it, the
// name that of the contact who has it; and an e-mail account beside SMS and ActiveSync. Made from
// a fixed seed, so every demo device is the same but for the dates, which follow today.
#include "commands.h"
#include "notes.h"

#include "mapi/message_store.h"
#include "phone/call_log.h"
#include "phone/contact_lookup.h"
#include "sim/card.h"

#include <platform/locale.h>
#include <platform/shell.h>

#include <map>
#include <optional>
#include <random>

namespace vqdevice {

namespace {

// The SIM's entries and the callers of the call log (whom the phone names from the contacts).
struct Person {
    const char16_t* name; // on the SIM; null: a number nobody saved
    const char16_t* number;
};
// clang-format off
constexpr Person k_people[] = {
    { u"Anna Berg", u"+49 170 5550101" },      { u"Bruno Díaz", u"+34 612 555 302" },
    { u"Chen Wei", u"+86 138 5550 1234" },     { u"Dora Ńowak", u"+48 501 555 404" },
    { u"Élodie Martin", u"06 55 50 50 05" },   { u"Fatima Öztürk", u"+90 532 555 0606" },
    { u"Giorgos Pappas", u"+30 694 555 0707" }, { u"Hanna Virtanen", u"040 555 0808" },
    { u"Ivan Petrov", u"+7 916 555-09-09" },    { u"Jo", u"555 1010" },
    { u"Mailbox", u"*100#" },                  { nullptr, u"0800 555 1212" },
    { nullptr, u"+44 20 7946 0013" },           { nullptr, u"030 5550 1414" },
};
// clang-format on

// Type codes the phone writes for each kind, the unlisted ones included (they count as "other").
constexpr std::uint16_t k_codes[] = { 4, 5, 6, 1030, 2052, 2053, 2054, 2055, 0, 77 };

constexpr std::uint64_t k_second = 10'000'000ull;

// A number as the network gives it, in its international form without blanks ("+491705550101").
std::u16string without_blanks(const char16_t* number)
{
    std::u16string out;
    for (const char16_t* c = number; *c; ++c)
        if (*c != u' ')
            out += *c;
    return out;
}

int demo_sim()
{
    if (vq::store::Status s = vq::sim::insert_card({}); !s.ok())
        return failed("cannot insert the demo SIM card: " + s.message());
    auto card = vq::sim::Card::open();
    if (!card.ok())
        return failed("cannot open the demo SIM card: " + card.status().message());
    for (std::uint32_t i = 0; i < 12; ++i) {
        const Person& p = k_people[i];
        std::u16string name = p.name ? std::u16string(p.name).substr(0, 14) : u"Unknown";
        vq::sim::Entry e { 0, p.number, p.number[0] == u'+' ? 1u : 2u, 1u, name };
        auto written = card.value().write(std::nullopt, e);
        if (!written.ok() || !written.value())
            return failed("cannot fill the demo SIM card");
    }
    return 0;
}

int demo_calls()
{
    FILETIME now_ft;
    GetSystemTimeAsFileTime(&now_ft);
    std::uint64_t now = (std::uint64_t(now_ft.dwHighDateTime) << 32) | now_ft.dwLowDateTime;
    std::mt19937 random(20081);
    std::vector<vq::phone::Call> calls;
    std::map<std::u16string, std::optional<std::u16string>> named; // by number: the phone's name for it
    DWORD missed_today = 0;
    for (int i = 0; i < 200; ++i) {
        const Person& p = k_people[random() % std::size(k_people)];
        std::uint16_t code = k_codes[i % std::size(k_codes)];
        bool missed = code == 4 || code == 2052;
        vq::phone::Call c;
        c.start = now - (random() % (28 * 24 * 3600)) * k_second;
        c.end = missed ? c.start : c.start + (random() % 5400) * k_second;
        missed_today += missed && now - c.start < 24 * 3600 * k_second;
        if (i % 23 != 22) // a few records carry no type at all
            c.type = code;
        c.number = i % 3 == 0 && p.number[0] == u'+' ? without_blanks(p.number) : std::u16string(p.number);
        auto name = named.find(*c.number);
        if (name == named.end())
            name = named.emplace(*c.number, vq::phone::contact_name_for(*c.number)).first;
        c.name = name->second;
        if (i % 17 == 3) {
            c.note = write_note("demo-call-" + std::to_string(i),
                                "Notes of the call with " + utf8_of(c.name ? *c.name : *c.number) + ".\n");
            if (!c.note)
                return failed("cannot write the demo notes");
        }
        calls.push_back(std::move(c));
    }
    if (vq::store::Status s = vq::phone::record_calls(calls); !s.ok())
        return failed("cannot write the demo calls: " + s.message());
    // The phone counts the calls missed since the user last looked: here, those of the last day.
    if (FAILED(RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", missed_today)))
        return failed("cannot write the missed call count");
    return 0;
}

} // namespace

int fill_demo_device()
{
    if (int r = demo_sim())
        return r;
    if (vq::store::Status s = vq::mapi::add_message_stores({ u"Work Mail" }); !s.ok())
        return failed("cannot add the demo e-mail account: " + s.message());
    // The contacts first: the phone names the calls after them.
    if (int r = demo_contacts())
        return r;
    return demo_calls();
}

} // namespace vqdevice
