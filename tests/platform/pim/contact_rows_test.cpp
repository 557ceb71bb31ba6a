// Reading a collection's rows in pieces: the same rows as one read, and one moment's rows even
// when the store is written between pieces.
#include "pim_fixture.h"

#include "base/utf.h"
#include "pim/contact_rows.h"
#include "pim/records.h"

#include <limits>

using namespace vq::test;
using vq::pim::Field;

namespace {

const vq::pim::RowColumns kColumns { vq::pim::collection_fields(), {} };

class ContactRowsRead : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        auto opened = vq::pim::open_pim();
        ASSERT_TRUE(opened.ok()) << opened.status().message();
        db = opened.value();
        for (const char16_t* name : { u"Berg", u"Dahl", u"Falk", u"Krug" })
            add(name);
        holm = add(u"Holm");
    }

    CEOID add(const char16_t* last)
    {
        vq::pim::Contact c;
        c[Field::last_name] = last;
        EXPECT_TRUE(vq::pim::save_contact(*db, c, nullptr).ok());
        return c.oid;
    }

    // The file-as names of the rows, in order.
    static std::vector<std::string> names(const vq::pim::ContactRows& rows)
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < rows.size(); ++i)
            out.emplace_back(rows.text(i, Field::file_as));
        return out;
    }

    std::vector<std::string> read_whole()
    {
        auto rows = vq::pim::list_rows(*db, {}, vq::pim::collection_fields());
        EXPECT_TRUE(rows.ok()) << rows.status().message();
        return rows.ok() ? names(rows.value()) : std::vector<std::string>();
    }

    // Reads with `reader` in pieces of `count` until done; false when a piece fails.
    bool read_rest(vq::pim::RowsReader& reader, size_t count)
    {
        for (int guard = 0; guard < 100; ++guard) {
            auto done = reader.read_more(*db, count);
            if (!done.ok())
                return false;
            if (done.value())
                return true;
        }
        return false;
    }

    std::shared_ptr<vq::store::Store> db;
    CEOID holm = 0;
};

TEST_F(ContactRowsRead, PiecesOfAnySizeGiveTheRowsOfOneRead)
{
    const std::vector<std::string> whole = read_whole();
    ASSERT_EQ(whole, (std::vector<std::string> { "Berg", "Dahl", "Falk", "Holm", "Krug" }));
    for (size_t count : { 1, 2, 4, 5, 6 }) {
        vq::pim::RowsReader reader({}, kColumns);
        auto first = reader.read_more(*db, count);
        ASSERT_TRUE(first.ok());
        EXPECT_EQ(first.value(), count > whole.size()) << count;
        ASSERT_TRUE(read_rest(reader, count));
        EXPECT_EQ(names(reader.take()), whole) << count;
    }
    // Narrowed by a restriction, in pieces as well.
    auto restriction = vq::pim::parse_restriction(u"[FileAs] <> \"Dahl\" AND [FileAs] <> \"Holm\"");
    ASSERT_TRUE(restriction);
    vq::pim::RowsReader narrowed({ *restriction }, kColumns);
    ASSERT_TRUE(read_rest(narrowed, 1));
    EXPECT_EQ(names(narrowed.take()), (std::vector<std::string> { "Berg", "Falk", "Krug" }));
}

// A contact written between two pieces that sorts before the rows read so far, and one that
// moves from the unread rows to the read ones: a read that went on where it stopped would miss
// both; the read starts again and gives the store as it is now.
TEST_F(ContactRowsRead, AWriteBetweenPiecesStartsTheReadAgain)
{
    vq::pim::RowsReader reader({}, kColumns);
    ASSERT_FALSE(reader.read_more(*db, 3).value()); // Berg, Dahl, Falk
    add(u"Adler");
    vq::pim::Contact moved = vq::pim::load_contact(*db, holm).value();
    moved[Field::last_name] = u"Baum";
    ASSERT_TRUE(vq::pim::save_contact(*db, moved, nullptr).ok());
    ASSERT_TRUE(read_rest(reader, 3));
    EXPECT_EQ(names(reader.take()), (std::vector<std::string> { "Adler", "Baum", "Berg", "Dahl", "Falk", "Krug" }));
}

// A store written between every two pieces: after a few starts the rest is read in one piece,
// so the read ends, with one moment's rows.
TEST_F(ContactRowsRead, AStoreWrittenBetweenEveryPieceIsReadWholeInTheEnd)
{
    vq::pim::RowsReader reader({}, kColumns);
    int pieces = 0;
    bool done = false;
    while (!done && pieces < 20) {
        auto piece = reader.read_more(*db, 1);
        ASSERT_TRUE(piece.ok());
        done = piece.value();
        ++pieces;
        if (!done)
            add(vq::base::utf8_to_utf16("Zorn " + std::to_string(pieces)).c_str());
    }
    ASSERT_TRUE(done);
    EXPECT_LE(pieces, vq::pim::RowsReader::k_restarts + 2);
    EXPECT_EQ(names(reader.take()), read_whole());
}

// Numbers read as the first one set: the ones before it are known to be empty, the ones after
// it unknown; in pieces as in one read.
TEST_F(ContactRowsRead, AGroupIsReadAsItsFirstFieldSet)
{
    struct Case {
        const char16_t* last;
        std::vector<std::pair<Field, const char16_t*>> numbers;
        size_t first; // which of the group is set first; 5: none
    };
    const Case cases[] = {
        { u"Nils", {}, 5 },
        { u"Olga", { { Field::mobile, u"0170" }, { Field::home, u"030" } }, 0 },
        { u"Per", { { Field::home, u"040" }, { Field::home2, u"041" } }, 2 },
        { u"Quinn", { { Field::business2, u"0222" } }, 3 },
    };
    for (const Case& c : cases) {
        vq::pim::Contact contact;
        contact[Field::last_name] = c.last;
        for (const auto& [field, number] : c.numbers)
            contact[field] = number;
        ASSERT_TRUE(vq::pim::save_contact(*db, contact, nullptr).ok());
    }
    const std::vector<Field> group(std::begin(vq::pim::k_numbers), std::end(vq::pim::k_numbers));
    vq::pim::RowColumns columns;
    columns.fields[size_t(Field::file_as)] = true;
    columns.first_set = group;
    for (size_t piece : { size_t(2), std::numeric_limits<size_t>::max() }) {
        vq::pim::RowsReader reader({}, columns);
        ASSERT_TRUE(read_rest(reader, piece));
        const vq::pim::ContactRows rows = reader.take();
        ASSERT_EQ(rows.size(), 9u);
        for (size_t n = 0; n < std::size(cases); ++n) {
            const Case& c = cases[n];
            const size_t row = 5 + n; // after the fixture's five
            EXPECT_EQ(rows.text(row, Field::file_as), vq::base::utf16_to_utf8(c.last));
            EXPECT_FALSE(rows.has(Field::mobile));
            for (size_t k = 0; k < group.size(); ++k) {
                const auto known = rows.known(row, group[k]);
                if (k > c.first) {
                    EXPECT_FALSE(known.has_value()) << vq::base::utf16_to_utf8(c.last) << " " << k;
                    continue;
                }
                ASSERT_TRUE(known.has_value()) << vq::base::utf16_to_utf8(c.last) << " " << k;
                std::string expected;
                for (const auto& [field, number] : c.numbers)
                    if (k == c.first && field == group[k])
                        expected = vq::base::utf16_to_utf8(number);
                EXPECT_EQ(std::string(*known), expected) << vq::base::utf16_to_utf8(c.last) << " " << k;
            }
            EXPECT_FALSE(rows.known(row, Field::email1).has_value());
        }
    }
}

} // namespace
