// The SIM card: in and out of the phone, its phonebook listed and added to through the platform's
// SIM manager.
#include "commands.h"

#include "sim/card.h"
#include "store/failure_note.h"

#include <platform/sim.h>

#include <cstdio>

namespace vqdevice {

namespace {

// A SIM manager session for one command.
class Session {
public:
    // A constructor can't return the HRESULT, so it is kept for result(). Callers test that before
    // they use sim() or caps().
    Session() { m_result = SimInitialize(0, nullptr, 0, &m_sim); }
    ~Session()
    {
        // Runs on every early return of a command, so none of them has to close the session. The
        // handle stays null when opening failed and set none.
        if (m_sim)
            SimDeinitialize(m_sim);
    }
    HRESULT result() const { return m_result; }
    HSIM sim() const { return m_sim; }
    // The card's capabilities of one kind; false when the card cannot tell them.
    bool caps(DWORD type, SIMCAPS& out) const
    {
        // Cleared on each call so that nothing is left from an earlier query. The platform reads
        // cbSize to know which structure it was given, so it is set before the call.
        out = {};
        out.cbSize = sizeof out;
        return SUCCEEDED(SimGetDevCaps(m_sim, type, &out));
    }

private:
    HSIM m_sim = nullptr;
    HRESULT m_result;
};

// Turns a failed session into a message and an exit code, and tells an absent card, which the user
// can put right, from other failures.
int no_card(HRESULT hr)
{
    if (hr == SIM_E_NOSIM)
        return failed("no SIM card is inserted (vqdevice sim insert)");
    return failed("the SIM card cannot be read: " + vq::store::explain(hr));
}

} // namespace

int insert_sim(const Args& args)
{
    vq::sim::CardLayout layout;
    for (auto [option, field] :
         { std::pair { "--names", &layout.max_name }, std::pair { "--numbers", &layout.max_number } }) {
        if (auto given = args.value(option)) {
            auto n = parse_number(*given, 255);
            if (!n || *n == 0)
                return bad_input(std::string(option) + " takes a length of 1 to 255 characters, not '" + *given + "'");
            *field = static_cast<std::uint32_t>(*n);
        }
    }
    if (auto given = args.value("--entries")) {
        auto n = parse_number(*given, 1000);
        if (!n || *n == 0)
            return bad_input("--entries takes a number of 1 to 1000 entries, not '" + *given + "'");
        layout.last_location = layout.first_location + static_cast<std::uint32_t>(*n) - 1;
    }
    vq::store::Status s = vq::sim::insert_card(layout);
    if (s.fault() == vq::store::Fault::constraint)
        return failed("a SIM card is inserted already (vqdevice sim remove)");
    if (!s.ok())
        return failed("cannot insert the SIM card: " + s.message());
    return 0;
}

int remove_sim(const Args&)
{
    vq::store::Status s = vq::sim::remove_card();
    if (!s.ok())
        return failed(s.message());
    return 0;
}

int list_sim(const Args&)
{
    Session session;
    if (FAILED(session.result()))
        return no_card(session.result());
    SIMCAPS caps;
    if (!session.caps(SIM_CAPSTYPE_PBINDEXRANGE, caps))
        return failed("cannot read the SIM card's locations");
    // Both ends of the range are valid locations. The number printed is the one that sim delete
    // takes.
    for (DWORD i = caps.dwMinPBIndex; i <= caps.dwMaxPBIndex; ++i) {
        SIMPHONEBOOKENTRY e {};
        HRESULT hr = SimReadPhonebookEntry(session.sim(), SIM_PBSTORAGE_SIM, i, &e);
        // An empty location is no error, so the listing can have gaps: entries at 1 and 3 print as
        // 1 and 3.
        if (hr == SIM_E_NOTFOUND)
            continue;
        if (FAILED(hr))
            return failed("cannot read SIM location " + std::to_string(i));
        std::printf("%u\t%s\t%s\n", i, utf8_of(e.lpszText).c_str(), utf8_of(e.lpszAddress).c_str());
    }
    return 0;
}

int add_sim_entry(const Args& args)
{
    auto name = text_of(args.positional[0]);
    auto number = text_of(args.positional[1]);
    if (!name)
        return bad_input("the name is not UTF-8 text");
    if (!number || !is_phone_number(*number))
        return bad_input("'" + args.positional[1] + "' is not a phone number");
    // Opened only after the arguments have passed, so bad text is reported without touching the
    // card.
    Session session;
    if (FAILED(session.result()))
        return no_card(session.result());
    SIMCAPS caps;
    if (!session.caps(SIM_CAPSTYPE_PBENTRYLENGTH, caps))
        return failed("cannot read the SIM card's lengths");
    // The limits come from the inserted card, and sizes are counted in UTF-16 units. Both checks
    // must stay ahead of the copies below, which do not look at the size of the arrays.
    if (name->size() > caps.dwMaxPBETextLength)
        return bad_input("the name is longer than the " + std::to_string(caps.dwMaxPBETextLength) +
                         " characters this SIM card keeps");
    if (number->size() > caps.dwMaxPBEAddressLength)
        return bad_input("the number is longer than the " + std::to_string(caps.dwMaxPBEAddressLength) +
                         " characters this SIM card keeps");
    SIMPHONEBOOKENTRY e {};
    e.cbSize = sizeof e;
    e.dwParams = SIM_PARAM_PBE_ALL;
    // The leading plus decides the type: "+15550100" is international and "5550100" national. The
    // plus itself stays in the stored number.
    e.dwAddressType = (*number)[0] == u'+' ? SIM_ADDRTYPE_INTERNATIONAL : SIM_ADDRTYPE_NATIONAL;
    e.dwNumPlan = SIM_NUMPLAN_TELEPHONE;
    // The copies bring no terminator. The entry was zeroed above, so the character after the text
    // is already null.
    std::copy(number->begin(), number->end(), e.lpszAddress);
    std::copy(name->begin(), name->end(), e.lpszText);
    // The SIM manager picks the location, so adding an entry does not overwrite another.
    HRESULT hr = SimWritePhonebookEntry(session.sim(), SIM_PBSTORAGE_SIM, SIM_PBINDEX_FIRSTAVAILABLE, &e);
    if (hr == SIM_E_MEMORYFULL)
        return failed("the SIM card is full");
    if (FAILED(hr))
        return failed("the SIM card refused the entry");
    return 0;
}

int delete_sim_entry(const Args& args)
{
    // The limit keeps the later cast to DWORD exact. Whether the card has such a location is
    // checked once its range is known.
    auto position = parse_number(args.positional[0], 0xFFFFFFFFull);
    if (!position)
        return bad_input("'" + args.positional[0] + "' is no SIM location");
    Session session;
    if (FAILED(session.result()))
        return no_card(session.result());
    SIMCAPS caps;
    if (!session.caps(SIM_CAPSTYPE_PBINDEXRANGE, caps))
        return failed("cannot read the SIM card's locations");
    if (*position < caps.dwMinPBIndex || *position > caps.dwMaxPBIndex)
        return bad_input("the SIM card's locations are " + std::to_string(caps.dwMinPBIndex) + " to " +
                         std::to_string(caps.dwMaxPBIndex));
    HRESULT hr = SimDeletePhonebookEntry(session.sim(), SIM_PBSTORAGE_SIM, DWORD(*position));
    // Deleting from an empty location counts as a failure, so a wrong position does not pass for a
    // deletion.
    if (hr == SIM_E_NOTFOUND)
        return failed("SIM location " + std::to_string(*position) + " is empty");
    if (FAILED(hr))
        return failed("the SIM card refused to delete location " + std::to_string(*position));
    return 0;
}

} // namespace vqdevice
