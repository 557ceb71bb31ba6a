// An open database: the records of one database of a volume, read in its sort order through a
// current position that a read may advance and a seek may move.
//
// A listing that reads record after record (CEDB_AUTOINCREMENT) takes the records after the one it
// asked for in the same transaction and serves its next reads from them: beginning and ending a
// transaction costs more than the reads inside it. The records of one batch are as that
// transaction saw them; a seek, write or delete through the handle drops the batch.
#pragma once

#include "base/handles.h"
#include "cedb/keyed_order.h"
#include "cedb/record.h"
#include "cedb/volume.h"

#include <deque>
#include <functional>
#include <optional>

namespace vq::cedb {

class Database : public base::KernelObject {
public:
    // Read in `sort`, or in `keyed` (an order of several properties), or in record order.
    Database(std::shared_ptr<store::Store> volume, CEOID oid, std::optional<SortOrder> sort, bool auto_increment,
             std::optional<KeyedOrder> keyed = std::nullopt);

    // The current record's properties (all, or those of `ids`) in `out`, which the handle keeps
    // until its next read, seek, write or delete; 0 at the end. Moves on when the database was
    // opened with CEDB_AUTOINCREMENT and advance() confirms the read.
    store::Result<CEOID> read(const std::vector<CEPROPID>* ids, const std::vector<Property>*& out);
    // Confirms a read's move once its caller has taken the record.
    void advance();
    // 0 when no record of this database has that oid.
    store::Result<CEOID> seek_oid(CEOID record);
    // Makes the first record in the read order current; its oid, 0 for an empty database.
    store::Result<CEOID> seek_beginning();
    // In a keyed order: makes current the first record whose first properties are `values`
    // (`past` false), or the first after all of those (`past` true); 0 when there is none.
    // Fault::misuse for values that are not the order's first properties.
    store::Result<CEOID> seek_value(const std::vector<Property>& values, bool past);
    // false when no record of this database has that oid.
    store::Result<bool> remove(CEOID record);
    // Every record, in one transaction.
    store::Status remove_all();
    // 0 for `record` makes a new record. Fails (Fault::not_found) for an unknown record.
    store::Result<CEOID> write(CEOID record, const std::vector<Property>& set, const std::vector<CEPROPID>& remove);
    // New records, all in one transaction (the phone's bulk import), with what `also` writes to
    // the volume in the same transaction when it is given.
    store::Status add_records(const std::vector<std::vector<Property>>& records,
                              const std::function<store::Status()>& also = {});

private:
    // Where reading stands: the phase (records with the sort property, then those without, or
    // the reverse), and the sort key and oid of the last record passed; in a keyed order, one
    // phase and the record's key in it.
    struct Position {
        int phase = 0;
        std::int64_t key = 0;
        std::int64_t oid = 0;
        Key keyed;
    };
    // A record read ahead, with all its properties.
    struct Ahead {
        Position at;
        std::vector<Property> props;
    };
    Position phase_start(int phase) const;
    // Up to `limit` positions after `from` in its phase, in read order.
    store::Status positions_after(const Position& from, int limit, std::vector<Position>& out);
    // Binds the database, the sort property, `from` and `limit` to a query of positions after it.
    void bind_after(store::Statement& query, const Position& from, int limit) const;
    store::Result<std::optional<Position>> next_after(const Position& from);
    // Inside the read transaction that found `at`: the records after it into m_ahead.
    store::Status read_ahead(const Position& at);
    void drop_ahead();
    // True when `a` comes before `b` in read order (both of one phase).
    bool reads_before(const Position& a, const Position& b) const;
    store::Result<std::optional<Position>> position_of(CEOID record);
    store::Status read_properties(CEOID record, std::vector<Property>& all);
    // Those of `ids` (missing ones marked not found, kept in m_selected), or `all` itself for null.
    const std::vector<Property>& select(const std::vector<Property>& all, const std::vector<CEPROPID>* ids);
    bool unknown_phase(int phase) const;
    // A query of up to `limit` positions after `from` in the keyed order, with every property
    // of their records when `with_props`.
    store::Result<store::Statement> keyed_after(const Position& from, int limit, bool with_props);
    // Inside a write transaction; the record's keys in the database's keyed `orders` follow.
    store::Result<CEOID> write_in_transaction(CEOID record, const std::vector<Property>& set,
                                              const std::vector<CEPROPID>& remove,
                                              const std::vector<KeyedOrder>& orders);

    std::shared_ptr<store::Store> m_volume;
    CEOID m_oid;
    std::optional<SortOrder> m_sort;
    std::optional<KeyedOrder> m_keyed;
    bool m_auto_increment;
    Position m_after;                  // reading continues after this
    std::optional<Position> m_current; // the record a read returns (found by the last seek or read)
    std::optional<Position> m_read;    // the record the last read returned, until advance()
    std::deque<Ahead> m_ahead;         // the records after m_after, read ahead
    bool m_read_ahead = false;         // m_read is m_ahead's first
    int m_read_ahead_next;             // how many records the next batch reads ahead
    std::vector<Property> m_record;    // the last record read without reading ahead
    std::vector<Property> m_selected;  // the properties of it a read asked for
};

} // namespace vq::cedb
