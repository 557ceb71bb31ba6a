// Calls as the phone takes them, and the call log listed newest first.
#include "commands.h"
#include "notes.h"

#include "phone/phone.h"

#include <platform/locale.h>
#include <platform/shell.h>

#include <cstdio>

namespace vqdevice {

namespace {

struct Kind {
    const char* name;
    std::uint16_t code;
};
constexpr Kind k_kinds[] = {
    { "missed", vq::phone::k_type_missed },
    { "outgoing", vq::phone::k_type_outgoing },
    { "incoming", vq::phone::k_type_incoming },
};

// The kind a type code stands for, as the call lists read it.
const char* kind_name(std::optional<std::uint16_t> code)
{
    struct Code {
        std::uint16_t code;
        const char* kind;
    };
    static constexpr Code k_codes[] = {
        { 4, "missed" },    { 5, "outgoing" },    { 6, "incoming" },    { 1030, "incoming" },
        { 2052, "missed" }, { 2053, "outgoing" }, { 2054, "incoming" }, { 2055, "outgoing" },
    };
    // A call without a type code matches no row and is listed as "other", like a code that is not
    // in the table.
    for (const auto& c : k_codes)
        if (code && *code == c.code)
            return c.kind;
    return "other";
}

// The current time in FILETIME units of 100 nanoseconds, ten million to the second, put together
// from its two 32-bit halves.
std::uint64_t now_ticks()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

} // namespace

// Reads positional[0] as the kind and positional[1] as the number without checking that they
// exist, so the caller must supply both. All input is checked before the note file is written, so
// bad input changes nothing.
int take_call(const Args& args)
{
    const Kind* kind = nullptr;
    for (const auto& k : k_kinds)
        if (args.positional[0] == k.name)
            kind = &k;
    if (!kind)
        return bad_input("unknown kind of call '" + args.positional[0] + "' (incoming, outgoing or missed)");
    auto number = text_of(args.positional[1]);
    if (!number || !is_phone_number(*number))
        return bad_input("'" + args.positional[1] + "' is not a phone number");
    std::optional<std::u16string> name;
    if (auto given = args.value("--name")) {
        name = text_of(*given);
        if (!name)
            return bad_input("the name is not UTF-8 text");
    }
    unsigned long long seconds = 0;
    if (auto given = args.value("--seconds")) {
        // The limit is 604800 seconds, and the limit itself is accepted.
        auto parsed = parse_number(*given, 7 * 24 * 3600);
        if (!parsed)
            return bad_input("--seconds takes a number of seconds up to a week, not '" + *given + "'");
        // A missed call given with --seconds 0 passes, since only a duration other than zero
        // contradicts its kind.
        if (kind->code == vq::phone::k_type_missed && *parsed)
            return bad_input("a missed call has no duration");
        seconds = *parsed;
    }
    auto note_text = args.value("--note");
    // The conversion serves only as a check here; the note goes to write_note in its original
    // UTF-8 form.
    if (note_text && !text_of(*note_text))
        return bad_input("the note is not UTF-8 text");

    vq::phone::Call call;
    // The call is taken to end now, and its start is counted back from that: 90 seconds put the
    // start 900,000,000 ticks earlier. Without --seconds both times are equal.
    call.end = now_ticks();
    call.start = call.end - seconds * 10'000'000ull;
    call.type = kind->code;
    call.number = number;
    call.name = name;
    if (note_text) {
        // The note comes first because the call record carries the value that write_note returns.
        // The end time in ticks goes into the name passed for it.
        call.note = write_note("call-" + std::to_string(call.end), *note_text);
        if (!call.note)
            return failed("cannot write the note file");
    }
    if (vq::store::Status s = vq::phone::take_call(call); !s.ok()) {
        // Without its call nothing would refer to the note just written, so it is removed again
        // before the failure is reported.
        if (call.note)
            remove_note(*call.note);
        return failed("the call was not recorded: " + s.message());
    }
    return 0;
}

int list_calls(const Args&)
{
    // SIZE_MAX stands for no limit on the number of calls.
    auto calls = vq::phone::newest_calls(SIZE_MAX);
    if (!calls.ok())
        return failed("cannot read the call log: " + calls.status().message());
    for (const auto& c : calls.value()) {
        // The times are unsigned, so an end before the start would wrap to a huge duration; such a
        // call is listed with 0 seconds. Parts of a second are dropped: 19,999,999 ticks show as
        // 1s.
        long long seconds = c.end >= c.start ? static_cast<long long>((c.end - c.start) / 10'000'000ull) : 0;
        std::printf("%s\t%s\t%s\t%s\t%llds\t%s\n", kind_name(c.type), utf8_of(c.number.value_or(u"")).c_str(),
                    utf8_of(c.name.value_or(u"")).c_str(), local_time_text(c.start).c_str(), seconds,
                    utf8_of(c.note.value_or(u"")).c_str());
    }
    return 0;
}

int clear_calls(const Args&)
{
    // The log is cleared before the count is reset, so a failure here leaves the missed call count
    // as it was. If only the reset fails, the calls are already gone although the exit status is
    // 1.
    if (vq::store::Status s = vq::phone::clear_calls(); !s.ok())
        return failed("the call log was not cleared: " + s.message());
    // No call is left to have been missed.
    if (FAILED(RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", 0)))
        return failed("the call log was cleared, but the missed call count was not reset");
    return 0;
}

} // namespace vqdevice
