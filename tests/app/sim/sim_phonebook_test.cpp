// The SIM entry operations on a SIM card in a device of the test's own: cutting to the card's
// lengths, a full card, deleting, and no card at all.
#include "sim/SimPhonebook.h"
#include "sim/card.h"
#include "sim_card_read.h"
#include "support/device_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Checks the entry operations by their result codes and by reading the card back directly, so that
// a wrong write cannot be hidden by the code that made it. A test chooses the card's limits in a
// CardLayout, puts the card in and calls the operations; without insert there is no card, which
// the last test depends on.
class SimPhonebook : public DeviceTest {
protected:
    void insert(const vq::sim::CardLayout& layout) { ASSERT_TRUE(vq::sim::insert_card(layout).ok()); }

    std::optional<vq::sim::Entry> entry(std::uint32_t location) { return read_sim_entry(location); }
};

TEST_F(SimPhonebook, AddedEntryIsCutToTheCardsLengths)
{
    vq::sim::CardLayout layout;
    layout.max_name = 14;
    layout.max_number = 8;
    insert(layout);
    ASSERT_EQ(AddSimEntry(u"Abcdefghijklmnopqrst", u"0123456789"), S_OK);
    auto e = entry(layout.first_location);
    ASSERT_TRUE(e.has_value());
    // One character less than the limit is kept: 13 of the name for a limit of 14, and 7 digits of
    // the number for a limit of 8.
    EXPECT_EQ(e->name, u"Abcdefghijklm");
    EXPECT_EQ(e->number, u"0123456");
    EXPECT_EQ(e->number_type, 2u);
    EXPECT_EQ(e->numbering_plan, 1u);
}

TEST_F(SimPhonebook, AddFillsFirstFreeAndFailsWhenFull)
{
    vq::sim::CardLayout layout;
    layout.first_location = 1;
    // Two locations, so the third add finds none free and must leave both stored entries as they
    // are.
    layout.last_location = 2;
    insert(layout);
    ASSERT_EQ(AddSimEntry(u"One", u"1"), S_OK);
    ASSERT_EQ(AddSimEntry(u"Two", u"2"), S_OK);
    EXPECT_EQ(AddSimEntry(u"Three", u"3"), E_FAIL);
    ASSERT_TRUE(entry(1).has_value());
    ASSERT_TRUE(entry(2).has_value());
    EXPECT_EQ(entry(1)->name, u"One");
    EXPECT_EQ(entry(2)->name, u"Two");
}

TEST_F(SimPhonebook, WriteReplacesAndDeleteEmpties)
{
    insert({});
    ASSERT_EQ(AddSimEntry(u"Old", u"111"), S_OK);
    ASSERT_EQ(AddSimEntry(u"Other", u"222"), S_OK);
    ASSERT_EQ(WriteSimEntry(1, u"New", u"333"), S_OK);
    ASSERT_TRUE(entry(1).has_value());
    EXPECT_EQ(entry(1)->name, u"New");
    EXPECT_EQ(entry(1)->number, u"333");

    EXPECT_EQ(DeleteSimEntry(1), S_OK);
    EXPECT_FALSE(entry(1).has_value());
    // Deleting a location that is already empty is an error, not a silent success.
    EXPECT_EQ(DeleteSimEntry(1), E_FAIL);
    ASSERT_TRUE(entry(2).has_value());
    EXPECT_EQ(entry(2)->name, u"Other");
}

TEST_F(SimPhonebook, WithoutCardEveryOperationFails)
{
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        HRESULT (*op)();
    } cases[] = {
        { "add", [] { return AddSimEntry(u"A", u"1"); } },
        { "write", [] { return WriteSimEntry(1, u"A", u"1"); } },
        { "delete", [] { return DeleteSimEntry(1); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.op(), E_FAIL);
    }
    EXPECT_FALSE(vq::sim::Card::open().ok());
}

} // namespace
