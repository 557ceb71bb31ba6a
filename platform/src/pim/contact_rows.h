// Contacts as a collection keeps them: some of the listed fields of every contact it holds, in
// file-as order, read from the store in one go or in pieces, and narrowed by a restriction in
// memory once read.
#pragma once

#include "pim/fields.h"
#include "pim/restriction.h"
#include "store/store.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::pim {

struct Contact;

// Which of the listed fields (below k_listed_count) a read of rows takes.
using ListedFields = std::array<bool, k_listed_count>;
ListedFields all_listed_fields();
// What a collection reads: the fields the lists show (names, company and the five numbers) and
// the categories they are narrowed by.
ListedFields collection_fields();

// What a read of rows takes: `fields` whole, and of `first_set` only the first field that is set
// in each contact (the ones before it are then known to be empty, the ones after it unread), which
// costs the store little more than one field.
// With `when_asked`, a read of every contact (no restriction) takes only the categories at once
// (what a narrowing and the folder's category list compare), and the rest of the fields of a
// block of rows when one of its rows is first asked for: a list shows a screen of rows at a time.
struct RowColumns {
    ListedFields fields {};
    std::vector<Field> first_set;
    bool when_asked = false;
    bool operator==(const RowColumns&) const = default;
};

// The texts of the fields read, of every contact, in UTF-8 in one buffer, so that reading a large
// store costs a few allocations, not one per text.
class ContactRows {
public:
    size_t size() const { return m_heads.size(); }
    CEOID oid(size_t row) const { return m_heads[row].oid; }
    // Only rows that hold every listed field know the birthday.
    std::optional<double> birthday(size_t row) const
    {
        return m_heads[row].has_birthday ? std::optional<double>(m_heads[row].birthday) : std::nullopt;
    }
    // Whether the contact had a picture when the rows were read.
    bool has_picture(size_t row) const { return m_heads[row].has_picture; }
    // Whether the rows hold field `f` in every row, read at once.
    bool has(Field f) const { return static_cast<int>(f) < k_listed_count && m_slot[static_cast<size_t>(f)] >= 0; }
    // Only a field the rows hold.
    std::string_view text(size_t row, Field f) const
    {
        return slot_text(row, static_cast<size_t>(m_slot[static_cast<size_t>(f)]));
    }
    // The field's text in this row when the rows know it: held, read with the row's block, or of
    // the fields read as the first one set (empty before that one); nullopt when it was not read,
    // or its block could not be read. A block is read from the store as it is then: a contact
    // changed since the rows were read shows its new texts, a deleted one empty texts.
    std::optional<std::string_view> known(size_t row, Field f) const;
    // The contact of a row: the fields the rows hold (the others empty) and the birthday.
    Contact contact(size_t row) const;
    bool holds_every_listed_field() const { return m_whole == size_t(k_listed_count); }
    // The store's contents the rows were read from.
    const store::CommitMark& mark() const { return m_mark; }

private:
    friend class RowsReader;
    std::string_view slot_text(size_t row, size_t slot) const
    {
        const std::uint32_t* ends = m_ends.data() + row * m_read;
        const std::uint32_t begin = slot ? ends[slot - 1] : 0;
        return std::string_view(m_texts).substr(m_heads[row].text_at + begin, ends[slot] - begin);
    }
    struct Head {
        size_t text_at; // where the row's texts start in m_texts
        CEOID oid;
        bool file_as_given;
        bool has_picture;
        bool has_birthday;
        double birthday;
    };
    std::vector<Head> m_heads;
    std::string m_texts;
    std::vector<std::uint32_t> m_ends;                 // m_read per row: where each text ends, from the row's start
    std::array<std::int8_t, k_listed_count> m_slot {}; // where a field is among a row's texts; -1: not read
    size_t m_read = 0;                                 // texts per row: the fields held, then the first set one's
    size_t m_whole = 0;                                // fields held
    std::vector<Field> m_first_set;
    std::vector<std::uint8_t> m_first_kind; // per row: which of m_first_set is set first (its size: none)
    store::CommitMark m_mark;

    // The fields read a block of rows at a time, when asked for.
    struct Block {
        bool read = false;
        std::string texts;
        std::vector<std::uint32_t> ends;      // m_later_read per row: where each text ends, from texts' start
        std::vector<std::uint8_t> first_kind; // per row, when m_first_set is read in blocks
    };
    static constexpr size_t k_block_rows = 256;
    // The row's block, read when it was not yet; null when the store could not be read.
    const Block* block_of(size_t row) const;
    store::Status read_block(Block& block, size_t first, size_t end) const;
    std::string_view block_text(const Block& block, size_t row, size_t slot) const
    {
        const size_t at = (row % k_block_rows) * m_later_read + slot;
        const std::uint32_t begin = at ? block.ends[at - 1] : 0;
        return std::string_view(block.texts).substr(begin, block.ends[at] - begin);
    }
    std::shared_ptr<store::Store> m_db;                      // set when some fields are read in blocks
    std::string m_later_columns;                             // ", first_name, ..." for what a block reads
    std::array<std::int8_t, k_listed_count> m_later_slot {}; // where a field is among a block row's texts; -1: not
    size_t m_later_read = 0;        // texts per row in a block: the fields, then the first set one's
    bool m_first_set_later = false; // m_first_set is read in blocks
    mutable std::vector<Block> m_blocks;
};

// Whether nothing was committed to the store since `rows` were read.
store::Result<bool> still_current(store::Store& db, const ContactRows& rows);

// A restriction as a test of rows already read, passing a row exactly when the store's own
// condition passes its contact: its values are compared in the form the store keeps texts in.
class RowFilter {
public:
    // nullopt when the rows do not hold a field the restriction compares.
    static store::Result<std::optional<RowFilter>> make(store::Store& db, const Restriction& restriction,
                                                        const ContactRows& rows);
    bool passes(const ContactRows& rows, size_t row) const;

private:
    struct Test {
        Field field;
        bool equal;
        std::vector<std::string> names; // [Categories] = "A, B": each of A and B
        std::string value;              // any other field, or "" for [Categories] = ""
    };
    std::vector<std::vector<Test>> m_any_of;
};

// A set of oids made once from an ascending list, asked once per row read.
class OidSet {
public:
    OidSet() = default;
    explicit OidSet(std::vector<std::int64_t> ascending);
    bool has(std::int64_t oid) const;

private:
    std::vector<bool> m_bits;           // by oid, when the oids are dense enough
    std::vector<std::int64_t> m_sorted; // otherwise
};

// Reads the contacts that pass all of `where` (none: every contact), in file-as order, with the
// listed `fields`; pictures are not read, only whether each contact has one. A piece is one read
// transaction of its own, so a caller can do other work between pieces; the rows of several
// pieces are still one moment's contacts: when anything was committed to the store between two
// pieces, the read starts again, and after a few such starts it reads the rest whole in one piece.
class RowsReader {
public:
    RowsReader(std::vector<Restriction> where, RowColumns columns);

    // Reads at most `count` more contacts; true once every one is read.
    store::Result<bool> read_more(store::Store& db, size_t count);
    // The rows read, once read_more has answered true, which read the fields they read in blocks
    // from `db`; the reader starts over afterwards.
    ContactRows take(std::shared_ptr<store::Store> db = nullptr);

    // Times a read starts again before it reads the rest whole.
    static constexpr int k_restarts = 2;

private:
    store::Status start(store::Store& db);
    store::Status read_piece(store::Store& db, size_t count, bool& done);

    std::vector<Restriction> m_where;
    RowColumns m_read;
    ContactRows m_rows;
    OidSet m_pictured;                    // the contacts that have a picture
    std::string m_columns;                // ", file_as, ..." for what is read
    std::vector<std::uint8_t> m_last_key; // the sort key and oid of the last row read
    std::int64_t m_last_oid = 0;
    bool m_started = false;
    bool m_done = false;
    bool m_hide_imports = false; // an import is under way: its rows are left out
    store::CommitMark m_mark {}; // the store's contents the pieces read
    int m_restarts = 0;
};

// Every contact that passes all of `where`, read in one piece.
store::Result<ContactRows> list_rows(store::Store& db, const std::vector<Restriction>& where,
                                     const ListedFields& fields = all_listed_fields());

} // namespace vq::pim
