// The SIM manager over the card file: no card, the card's lengths and range, a full card, first
// free locations, deletes of empty locations, a card taken out during a session.
#include "fs/device.h"
#include "sim/card.h"
#include "support/temp_dir.h"

#include <platform/sim.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Exercises the SIM phone book calls over a card kept as sim.db in a temporary device folder.
// `insert` makes the card first and then opens the session in `m_sim`, because opening fails
// without a card; `add` and `contents` write and list entries through that session. Teardown
// closes a session that is still open, so a test that closes its own must set `m_sim` to null.
// `entry` copies its texts without a terminator and relies on the zeroed struct for it, so they
// must be shorter than the struct's arrays.
SIMPHONEBOOKENTRY entry(const std::u16string& name, const std::u16string& number)
{
    SIMPHONEBOOKENTRY e {};
    e.cbSize = sizeof e;
    e.dwParams = SIM_PARAM_PBE_ALL;
    e.dwAddressType = SIM_ADDRTYPE_NATIONAL;
    e.dwNumPlan = SIM_NUMPLAN_TELEPHONE;
    std::copy(number.begin(), number.end(), e.lpszAddress);
    std::copy(name.begin(), name.end(), e.lpszText);
    return e;
}

class Sim : public ::testing::Test {
protected:
    void SetUp() override { vq::fs::set_device_root(m_device.path()); }
    void TearDown() override
    {
        if (m_sim)
            SimDeinitialize(m_sim);
    }
    void insert(vq::sim::CardLayout layout = {})
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the card has to
        // exist before the session is opened.
        ASSERT_TRUE(vq::sim::insert_card(layout).ok());
        ASSERT_EQ(SimInitialize(0, nullptr, 0, &m_sim), S_OK);
    }
    HRESULT add(const std::u16string& name, const std::u16string& number, DWORD at = SIM_PBINDEX_FIRSTAVAILABLE)
    {
        SIMPHONEBOOKENTRY e = entry(name, number);
        return SimWritePhonebookEntry(m_sim, SIM_PBSTORAGE_SIM, at, &e);
    }
    // "name=number" of every used location in the range, in order.
    std::vector<std::u16string> contents(DWORD first, DWORD last)
    {
        std::vector<std::u16string> out;
        for (DWORD i = first; i <= last; ++i) {
            SIMPHONEBOOKENTRY e {};
            // Any failed read is skipped, not just that of an empty location, so an empty list
            // alone does not say why nothing was read.
            if (SimReadPhonebookEntry(m_sim, SIM_PBSTORAGE_SIM, i, &e) == S_OK)
                out.push_back(std::u16string(e.lpszText) + u"=" + e.lpszAddress);
        }
        return out;
    }

    vq::test::TempDir m_device;
    HSIM m_sim = nullptr;
};

} // namespace

TEST_F(Sim, WithoutACardEveryCallFails)
{
    // A handle that is not null to begin with shows that the failed call clears it.
    HSIM sim = reinterpret_cast<HSIM>(1);
    EXPECT_EQ(SimInitialize(0, nullptr, 0, &sim), SIM_E_NOSIM);
    EXPECT_EQ(sim, nullptr);
    EXPECT_TRUE(FAILED(SimDeinitialize(nullptr)));
    SIMCAPS caps {};
    SIMPHONEBOOKENTRY e = entry(u"a", u"1");
    EXPECT_TRUE(FAILED(SimGetDevCaps(nullptr, SIM_CAPSTYPE_PBENTRYLENGTH, &caps)));
    EXPECT_TRUE(FAILED(SimWritePhonebookEntry(nullptr, SIM_PBSTORAGE_SIM, SIM_PBINDEX_FIRSTAVAILABLE, &e)));
    // Failing calls must not create a card file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(m_device.file("sim.db")));
}

TEST_F(Sim, CapabilitiesAreTheCardsOwn)
{
    // The default card: locations 1 to 250, names of 14 and numbers of 40 characters.
    struct Case {
        // The layout's members are first location, last location, name length and number length,
        // so { 5, 20, 6, 10 } must come back as those four limits.
        vq::sim::CardLayout layout;
        DWORD first, last, name, number;
    } cases[] = { { {}, 1, 250, 14, 40 }, { { 5, 20, 6, 10 }, 5, 20, 6, 10 } };
    for (const auto& c : cases) {
        insert(c.layout);
        SIMCAPS caps {};
        caps.cbSize = sizeof caps;
        ASSERT_EQ(SimGetDevCaps(m_sim, SIM_CAPSTYPE_PBENTRYLENGTH, &caps), S_OK);
        EXPECT_EQ(caps.dwMaxPBETextLength, c.name);
        EXPECT_EQ(caps.dwMaxPBEAddressLength, c.number);
        ASSERT_EQ(SimGetDevCaps(m_sim, SIM_CAPSTYPE_PBINDEXRANGE, &caps), S_OK);
        EXPECT_EQ(caps.dwMinPBIndex, c.first);
        EXPECT_EQ(caps.dwMaxPBIndex, c.last);
        EXPECT_EQ(SimDeinitialize(m_sim), S_OK);
        // The session is closed already, so teardown must not close it again. The card is then
        // removed because the next pass could not insert one over it.
        m_sim = nullptr;
        ASSERT_TRUE(vq::sim::remove_card().ok());
    }
}

TEST_F(Sim, NamesAndNumbersWithinTheCardsLengths)
{
    insert();
    struct Case {
        std::u16string name, number;
        HRESULT result;
    } cases[] = {
        { std::u16string(14, u'n'), std::u16string(40, u'1'), S_OK },
        { std::u16string(15, u'n'), u"1", SIM_E_BADPARAM },
        { u"n", std::u16string(41, u'1'), SIM_E_BADPARAM },
        { u"", u"", S_OK },
    };
    for (const auto& c : cases)
        EXPECT_EQ(add(c.name, c.number), c.result) << c.name.size() << " " << c.number.size();
    // The two refused entries took up no location, while the entry with empty name and number did:
    // it shows as a bare "=".
    EXPECT_EQ(contents(1, 250),
              (std::vector<std::u16string> { std::u16string(14, u'n') + u"=" + std::u16string(40, u'1'), u"=" }));
}

TEST_F(Sim, AFullCardRefusesAnAddAndChangesNothing)
{
    // Three locations, 1 to 3, so the fourth add has nowhere to go.
    insert({ 1, 3, 14, 40 });
    EXPECT_EQ(add(u"a", u"1"), S_OK);
    EXPECT_EQ(add(u"b", u"2"), S_OK);
    EXPECT_EQ(add(u"c", u"3"), S_OK);
    auto before = contents(1, 3);
    EXPECT_EQ(add(u"d", u"4"), SIM_E_MEMORYFULL);
    EXPECT_EQ(contents(1, 3), before);
    // A freed location is the next first free one; a given location is replaced.
    EXPECT_EQ(SimDeletePhonebookEntry(m_sim, SIM_PBSTORAGE_SIM, 2), S_OK);
    // Locations 1 and 3 are still in use, so this entry lands in 2.
    EXPECT_EQ(add(u"d", u"4"), S_OK);
    // Location 3 holds c=3. Naming it outright overwrites that entry, even though the card is full
    // again.
    EXPECT_EQ(add(u"e", u"5", 3), S_OK);
    EXPECT_EQ(contents(1, 3), (std::vector<std::u16string> { u"a=1", u"d=4", u"e=5" }));
}

TEST_F(Sim, LocationFailures)
{
    insert({ 1, 10, 14, 40 });
    SIMPHONEBOOKENTRY e {};
    // The calls run in the order listed while the array is built. With the range 1 to 10, 11 lies
    // just above it and 0 just below.
    struct Case {
        const char* what;
        HRESULT result;
    } cases[] = {
        { "delete an empty location", SimDeletePhonebookEntry(m_sim, SIM_PBSTORAGE_SIM, 4) },
        { "read an empty location", SimReadPhonebookEntry(m_sim, SIM_PBSTORAGE_SIM, 4, &e) },
        { "delete outside the range", SimDeletePhonebookEntry(m_sim, SIM_PBSTORAGE_SIM, 11) },
        { "write outside the range", add(u"x", u"1", 0) },
        { "another storage", SimDeletePhonebookEntry(m_sim, SIM_PBSTORAGE_FIXEDDIALING, 1) },
        { "no session", SimDeletePhonebookEntry(nullptr, SIM_PBSTORAGE_SIM, 1) },
    };
    // Paired with the cases by position, so a case added or moved there needs the same change
    // here.
    HRESULT expected[] = { SIM_E_NOTFOUND,     SIM_E_NOTFOUND, SIM_E_INVALIDINDEX,
                           SIM_E_INVALIDINDEX, SIM_E_BADPARAM, SIM_E_BADPARAM };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].result, expected[i]) << cases[i].what;
    EXPECT_TRUE(contents(1, 10).empty());
}

TEST_F(Sim, ACardTakenOutFailsTheOpenSession)
{
    insert();
    ASSERT_EQ(add(u"a", u"1"), S_OK);
    ASSERT_TRUE(vq::sim::remove_card().ok());
    // The session handle was valid when opened, but the card's presence is looked at again on
    // later calls, so both a write and a read fail.
    EXPECT_EQ(add(u"b", u"2"), SIM_E_NOSIM);
    SIMPHONEBOOKENTRY e {};
    EXPECT_EQ(SimReadPhonebookEntry(m_sim, SIM_PBSTORAGE_SIM, 1, &e), SIM_E_NOSIM);
    // A new card is empty.
    ASSERT_TRUE(vq::sim::insert_card({}).ok());
    EXPECT_TRUE(contents(1, 250).empty());
    // A card is already in place, so a second one is refused.
    EXPECT_FALSE(vq::sim::insert_card({}).ok());
}

TEST_F(Sim, ABadCardLayoutMakesNoCard)
{
    // One fault in each layout: a first location of 0, a last location before the first, no room
    // for a name, and a number length of 256.
    vq::sim::CardLayout bad[] = { { 0, 10, 14, 40 }, { 10, 5, 14, 40 }, { 1, 10, 0, 40 }, { 1, 10, 14, 256 } };
    for (const auto& layout : bad)
        EXPECT_FALSE(vq::sim::insert_card(layout).ok());
    EXPECT_FALSE(std::filesystem::exists(m_device.file("sim.db")));
}

TEST_F(Sim, ACardFileThatIsNotADatabaseFailsAndIsLeftAlone)
{
    std::string junk(2048, 'x');
    vq::test::write_file(m_device.file("sim.db"), junk);
    HSIM sim = nullptr;
    // A file that exists but cannot be read as a card gives a different code from having no card
    // at all.
    EXPECT_EQ(SimInitialize(0, nullptr, 0, &sim), SIM_E_SIMFAILURE);
    EXPECT_EQ(sim, nullptr);
    // Inserting a card does not overwrite the unreadable file either; the comparison below covers
    // both calls.
    EXPECT_FALSE(vq::sim::insert_card({}).ok());
    EXPECT_EQ(vq::test::read_file(m_device.file("sim.db")), junk);
}
