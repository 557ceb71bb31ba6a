// The SIM entry operations on a SIM card in a device of the test's own: what fits the card's
// lengths, a full card, and no card at all, each with what the write reports.
#include "app/sim/sim_card_read.h"
#include "sim/card.h"
#include "simcard/SimNotice.h"
#include "simcard/SimPhonebook.h"
#include "support/device_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class SimPhonebook : public DeviceTest {
protected:
    void insert(const vq::sim::CardLayout& layout) { ASSERT_TRUE(vq::sim::insert_card(layout).ok()); }

    std::optional<vq::sim::Entry> entry(std::uint32_t location) { return read_sim_entry(location); }
};

TEST_F(SimPhonebook, ANameIsCutToTheCardButANumberNever)
{
    vq::sim::CardLayout layout;
    layout.max_name = 4;
    layout.max_number = 8;
    insert(layout);
    struct Case {
        const char16_t* name;
        const char16_t* number;
        SimWriteOutcome outcome;
        const char16_t* stored; // the name on the card, when written
    } cases[] = {
        { u"Abcd", u"01234567", SimWriteOutcome::Written, u"Abcd" }, // both at the card's lengths
        { u"Abcdef", u"0123", SimWriteOutcome::Written, u"Abcd" },   // the name cut
        { u"ab\U0001F600c", u"1", SimWriteOutcome::Written, u"ab\U0001F600" },
        { u"abc\U0001F600", u"2", SimWriteOutcome::Written, u"abc" },      // not half a character
        { u"Abc", u"012345678", SimWriteOutcome::NumberTooLong, nullptr }, // not written at all
    };
    std::uint32_t location = layout.first_location;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number, c.number + std::char_traits<char16_t>::length(c.number)));
        SimWriteReport report;
        EXPECT_EQ(AddSimEntry(c.name, c.number, &report), c.stored ? S_OK : E_FAIL);
        EXPECT_EQ(report.outcome, c.outcome);
        EXPECT_EQ(report.maxName, 4u);
        EXPECT_EQ(report.maxNumber, 8u);
        if (!c.stored) {
            EXPECT_FALSE(entry(location).has_value());
            continue;
        }
        EXPECT_EQ(report.storedName, c.stored);
        EXPECT_EQ(report.NameCut(), std::u16string(c.stored) != c.name);
        auto e = entry(location++);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->name, c.stored);
        EXPECT_EQ(e->number, c.number);
        EXPECT_EQ(e->number_type, 2u);
        EXPECT_EQ(e->numbering_plan, 1u);
    }
}

TEST_F(SimPhonebook, AddFillsFirstFreeAndFailsWhenFull)
{
    vq::sim::CardLayout layout;
    layout.first_location = 1;
    layout.last_location = 2;
    insert(layout);
    ASSERT_EQ(AddSimEntry(u"One", u"1"), S_OK);
    ASSERT_EQ(AddSimEntry(u"Two", u"2"), S_OK);
    SimWriteReport report;
    EXPECT_EQ(AddSimEntry(u"Three", u"3", &report), E_FAIL);
    EXPECT_EQ(report.outcome, SimWriteOutcome::CardFull);
    ASSERT_TRUE(entry(1).has_value());
    ASSERT_TRUE(entry(2).has_value());
    EXPECT_EQ(entry(1)->name, u"One");
    EXPECT_EQ(entry(2)->name, u"Two");
}

TEST_F(SimPhonebook, WriteReplacesOnlyTheEntryAtItsPosition)
{
    insert({});
    ASSERT_EQ(AddSimEntry(u"Old", u"111"), S_OK);
    ASSERT_EQ(AddSimEntry(u"Other", u"222"), S_OK);
    ASSERT_EQ(WriteSimEntry(1, u"New", u"333"), S_OK);
    ASSERT_TRUE(entry(1).has_value());
    EXPECT_EQ(entry(1)->name, u"New");
    EXPECT_EQ(entry(1)->number, u"333");
    ASSERT_TRUE(entry(2).has_value());
    EXPECT_EQ(entry(2)->name, u"Other");
}

TEST_F(SimPhonebook, WithoutCardEveryOperationFails)
{
    struct Case {
        const char* name;
        HRESULT (*op)();
    } cases[] = {
        { "add", [] { return AddSimEntry(u"A", u"1"); } },
        { "write", [] { return WriteSimEntry(1, u"A", u"1"); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.op(), E_FAIL);
    }
    EXPECT_FALSE(vq::sim::Card::open().ok());
    SimWriteReport report;
    EXPECT_EQ(AddSimEntry(u"A", u"1", &report), E_FAIL);
    EXPECT_EQ(report.outcome, SimWriteOutcome::NoCard);
}

} // namespace

namespace {

SimWriteReport reported(SimWriteOutcome outcome, const char16_t* name, const char16_t* number, const char16_t* stored)
{
    SimWriteReport r;
    r.outcome = outcome;
    r.name = name;
    r.number = number;
    r.storedName = stored;
    r.maxName = 8;
    r.maxNumber = 10;
    return r;
}

TEST(SimNotice, TellsWhatTheCardDidThatWasNotAsked)
{
    using O = SimWriteOutcome;
    const SimWriteReport as_asked = reported(O::Written, u"Ann", u"+1 100", u"Ann");
    const SimWriteReport cut = reported(O::Written, u"Berg, Anna", u"+1 200", u"Berg, An");
    const SimWriteReport too_long = reported(O::NumberTooLong, u"Cid", u"+1 555 01260", u"");
    const SimWriteReport full = reported(O::CardFull, u"Dan", u"+1 400", u"");
    const SimWriteReport no_card = reported(O::NoCard, u"", u"", u"");
    struct Case {
        std::vector<SimWriteReport> reports;
        const char16_t* notice;
    } cases[] = {
        { { as_asked }, u"" },
        { { as_asked, as_asked }, u"" },
        { { cut }, u"Saved as \"Berg, An\": this SIM card keeps names of up to 8 characters." },
        { { too_long }, u"The number +1 555 01260 was not saved: this SIM card keeps numbers of up to 10 characters." },
        { { full }, u"The SIM card is full." },
        { { no_card }, u"There is no SIM card in the phone." },
        { { no_card, no_card }, u"There is no SIM card in the phone." },
        { { as_asked, cut, too_long, too_long, full },
          u"Not saved, for numbers longer than the 10 characters this SIM card keeps: 2.\n"
          u"Saved with names cut to the 8 characters this SIM card keeps: 1.\n"
          u"Not saved, as the SIM card is full: 1." },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SimWriteNotice(c.reports, nullptr), c.notice) << c.reports.size();
}

} // namespace
