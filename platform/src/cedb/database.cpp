// Reading in sort order without walking the database: each step is one index seek for the next
// (key, oid) after the last one passed, then one lookup of that record's properties; a listing's
// steps are taken a batch per transaction.
#include "cedb/database.h"

#include "store/rows.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <unordered_map>

namespace vq::cedb {

namespace {

// These stand for the ends of the key range, so that a listing can start before the first key in
// either direction.
constexpr std::int64_t k_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t k_min = std::numeric_limits<std::int64_t>::min();

// Records taken per transaction besides the one asked for: few at a listing's start, more as it
// goes on, so that a listing that stops after a few records (one of several merged) reads little
// it does not use, and one of the calls lists' 300 takes five transactions.
constexpr int k_first_read_ahead = 9;
constexpr int k_read_ahead = 99;

// Indexed by direction, 0 ascending and 1 descending. Comparing the pair (ival, record_oid) lets a
// listing resume in the middle of equal keys: after (5, 12) comes (5, 13), then (6, 2). Descending
// turns both columns round, so ties run from high oid to low.
const char* const k_next_sorted[2] = {
    "SELECT ival, record_oid FROM cedb_props WHERE db_oid = ?1 AND prop_id = ?2 AND (ival, record_oid) > (?3, ?4)"
    " ORDER BY ival, record_oid LIMIT ?5",
    "SELECT ival, record_oid FROM cedb_props WHERE db_oid = ?1 AND prop_id = ?2 AND (ival, record_oid) < (?3, ?4)"
    " ORDER BY ival DESC, record_oid DESC LIMIT ?5",
};
// The constant 0 fills the key column so that rows read like the sorted ones. With ?2 = 0 this
// lists every record of the database; with a property it lists the records that lack it.
const char* const k_next_unsorted =
    "SELECT 0, r.oid FROM cedb_records r WHERE r.db_oid = ?1 AND r.oid > ?4 AND (?2 = 0 OR NOT EXISTS"
    " (SELECT 1 FROM cedb_props p WHERE p.record_oid = r.oid AND p.prop_id = ?2)) ORDER BY r.oid LIMIT ?5";

// The same positions with every property of their records, one row per property (a record
// without any gives one row of nulls), in no particular order: sorting here would copy every
// property once more, while the reader puts the few records in order itself.
const char* const k_ahead_sorted[2] = {
    "SELECT s.ival, s.record_oid, p.prop_id, p.ival, p.rval, p.tval, p.bval FROM (SELECT ival, record_oid FROM"
    " cedb_props WHERE db_oid = ?1 AND prop_id = ?2 AND (ival, record_oid) > (?3, ?4) ORDER BY ival, record_oid"
    " LIMIT ?5) s LEFT JOIN cedb_props p ON p.record_oid = s.record_oid",
    "SELECT s.ival, s.record_oid, p.prop_id, p.ival, p.rval, p.tval, p.bval FROM (SELECT ival, record_oid FROM"
    " cedb_props WHERE db_oid = ?1 AND prop_id = ?2 AND (ival, record_oid) < (?3, ?4) ORDER BY ival DESC,"
    " record_oid DESC LIMIT ?5) s LEFT JOIN cedb_props p ON p.record_oid = s.record_oid",
};
// The limit sits inside the subquery so that it counts records; outside, it would count joined
// rows and could cut a record's properties short.
const char* const k_ahead_unsorted =
    "SELECT 0, s.oid, p.prop_id, p.ival, p.rval, p.tval, p.bval FROM (SELECT r.oid FROM cedb_records r"
    " WHERE r.db_oid = ?1 AND r.oid > ?4 AND (?2 = 0 OR NOT EXISTS (SELECT 1 FROM cedb_props q"
    " WHERE q.record_oid = r.oid AND q.prop_id = ?2)) ORDER BY r.oid LIMIT ?5) s"
    " LEFT JOIN cedb_props p ON p.record_oid = s.oid";

// In a keyed order: the positions after (key, oid) ?2, ?3, up to ?4, and the same with every
// property of their records, one row per property as above.
const char k_keyed_after[] =
    "SELECT key, record_oid FROM cedb_keys WHERE order_id = ?1 AND (key, record_oid) > (?2, ?3)"
    " ORDER BY key, record_oid LIMIT ?4";
// A null prop_id in the third column marks a record without properties; read_ahead() tests for it.
const char k_keyed_ahead[] =
    "SELECT s.key, s.record_oid, p.prop_id, p.ival, p.rval, p.tval, p.bval FROM (SELECT key, record_oid FROM cedb_keys"
    " WHERE order_id = ?1 AND (key, record_oid) > (?2, ?3) ORDER BY key, record_oid LIMIT ?4) s"
    " LEFT JOIN cedb_props p ON p.record_oid = s.record_oid";

// A property from a row's columns `at` (identifier), ival, rval, tval, bval.
Property property_of(const store::Statement& r, int at)
{
    // Only the column its type keeps a value in: writes leave the others 0 or NULL.
    Property p { static_cast<CEPROPID>(r.int64(at)) };
    // Types without a case of their own are taken from ival, so a new type stored elsewhere needs
    // a case here and a matching bind in write_in_transaction().
    switch (TypeFromPropID(p.id)) {
    case CEVT_R8:
        p.real = r.real(at + 2);
        break;
    case CEVT_LPWSTR:
        p.text = r.text16(at + 3);
        break;
    case CEVT_BLOB:
        p.blob = r.blob(at + 4);
        break;
    default:
        p.integer = r.int64(at + 1);
        break;
    }
    return p;
}

} // namespace

// m_after is computed by phase_start(), which reads m_sort and m_keyed, so the class must declare
// those two before it: members are initialised in order of declaration.
Database::Database(std::shared_ptr<store::Store> volume, CEOID oid, std::optional<SortOrder> sort, bool auto_increment,
                   std::optional<KeyedOrder> keyed)
    : m_volume(std::move(volume))
    , m_oid(oid)
    , m_sort(sort)
    , m_keyed(std::move(keyed))
    , m_auto_increment(auto_increment)
    , m_after(phase_start(0))
    , m_read_ahead_next(k_first_read_ahead)
{
}

// A listing on one property runs in two phases, one for records that have the property and one for
// those that lack it. This tells whether `phase` is the second kind; `unknown_first` puts it at
// phase 0, otherwise it is phase 1.
bool Database::unknown_phase(int phase) const
{
    // A keyed order has one phase, its keys telling records without a property from the others.
    if (m_keyed)
        return false;
    // Without a sort order there is one phase of all records by oid.
    if (!m_sort)
        return true;
    return phase == (m_sort->unknown_first ? 0 : 1);
}

// The queries look strictly beyond a position, so a start must lie outside every real one. An oid
// of -1 comes before all record identifiers, and a descending phase starts from the largest key
// and oid instead.
Database::Position Database::phase_start(int phase) const
{
    if (m_keyed)
        return { phase, 0, -1, {} }; // the empty key comes before every other
    // Records without the property run upwards by oid even when the sort is descending, because
    // k_next_unsorted has one direction.
    if (unknown_phase(phase))
        return { phase, 0, -1 };
    if (!m_sort->descending)
        return { phase, k_min, -1 };
    return { phase, k_max, k_max };
}

// Appends up to `limit` positions that follow `from` within its own phase; fewer, or none, means
// that the phase is ending. Crossing into the next phase is left to next_after().
store::Status Database::positions_after(const Position& from, int limit, std::vector<Position>& out)
{
    if (m_keyed) {
        auto keyed = keyed_after(from, limit, false);
        if (!keyed.ok())
            return keyed.status();
        return store::for_each_row(keyed.value(), [&](const store::Statement& r) {
            out.push_back(Position { from.phase, 0, r.int64(1), r.blob(0) });
        });
    }
    auto query = m_volume->prepare(unknown_phase(from.phase) ? k_next_unsorted
                                                             : k_next_sorted[m_sort->descending ? 1 : 0]);
    if (!query.ok())
        return query.status();
    bind_after(query.value(), from, limit);
    return store::for_each_row(query.value(), [&](const store::Statement& r) {
        out.push_back(Position { from.phase, r.int64(0), r.int64(1) });
    });
}

void Database::bind_after(store::Statement& query, const Position& from, int limit) const
{
    // Property 0 stands for no sort order and switches off the NOT EXISTS test of the unsorted
    // queries. Those do not mention ?3, but their highest parameter is ?5, so SQLite still accepts
    // a value for it.
    query.bind(1, std::int64_t(m_oid))
        .bind(2, std::int64_t(m_sort ? m_sort->prop : 0))
        .bind(3, from.key)
        .bind(4, from.oid)
        .bind(5, std::int64_t(limit));
}

store::Result<std::optional<Database::Position>> Database::next_after(const Position& from)
{
    Position at = from;
    // A keyed order has no m_sort and so gets one phase, as does a listing by oid.
    int phases = m_sort ? 2 : 1;
    while (at.phase < phases) {
        std::vector<Position> next;
        if (store::Status s = positions_after(at, 1, next); !s.ok())
            return s;
        if (!next.empty())
            return std::optional<Position>(next.front());
        // The phase is used up, so the search goes on from the start of the next one. With three
        // keyed records and two without the property, the step after the third finds nothing in
        // phase 0 and returns the first record of phase 1.
        at = phase_start(at.phase + 1);
    }
    return std::optional<Position>();
}

// Gives back the statement already bound, or the status of a failed prepare, which callers must
// check before stepping it.
store::Result<store::Statement> Database::keyed_after(const Position& from, int limit, bool with_props)
{
    auto query = m_volume->prepare(with_props ? k_keyed_ahead : k_keyed_after);
    if (query.ok())
        query->bind(1, m_keyed->id).bind_blob(2, from.keyed).bind(3, from.oid).bind(4, std::int64_t(limit));
    return query;
}

// Queues the records that follow `at` together with their properties. read() calls it inside its
// own transaction, so the batch and the record just read show the same state of the volume.
store::Status Database::read_ahead(const Position& at)
{
    const int ahead = m_read_ahead_next;
    // The batch grows 9, 29, 89, then stays at 99. Counting the record read with each batch, five
    // transactions cover 10 + 30 + 90 + 100 + 100 = 330 records.
    m_read_ahead_next = std::min(ahead * 3 + 2, k_read_ahead);
    auto query = m_keyed ? keyed_after(at, ahead, true)
                         : m_volume->prepare(unknown_phase(at.phase) ? k_ahead_unsorted
                                                                     : k_ahead_sorted[m_sort->descending ? 1 : 0]);
    if (!query.ok())
        return query.status();
    // keyed_after() has bound its own parameters, which are numbered differently, so this is for
    // the other queries alone.
    if (!m_keyed)
        bind_after(query.value(), at, ahead);
    std::vector<Ahead> batch;
    // The joined rows come in no set order and a record's rows may be apart, so each row finds its
    // record through this map.
    std::unordered_map<std::int64_t, std::size_t> index_of; // record oid -> its place in the batch
    store::Status s = store::for_each_row(query.value(), [&](const store::Statement& r) {
        // The whole batch shares the phase of `at`. At the end of a phase the batch is short or
        // empty, and the next read() crosses over through next_after().
        Position p { at.phase, m_keyed ? 0 : r.int64(0), r.int64(1), m_keyed ? r.blob(0) : Key() };
        auto [it, added] = index_of.try_emplace(p.oid, batch.size());
        if (added)
            batch.push_back(Ahead { p, {} });
        // A record without properties still gives one row, with nulls; it stays in the batch with
        // an empty list, or the listing would skip it.
        if (!r.is_null(2))
            batch[it->second].props.push_back(property_of(r, 2));
    });
    if (!s.ok())
        return s;
    std::sort(batch.begin(), batch.end(), [&](const Ahead& a, const Ahead& b) { return reads_before(a.at, b.at); });
    // Moved into the queue after the query has succeeded, so a failure halfway adds nothing to it.
    for (Ahead& a : batch)
        m_ahead.push_back(std::move(a));
    return {};
}

// Must agree with the ORDER BY of the query that chose the batch. If the two differed, advance()
// would leave m_after at the wrong record, and the next batch would repeat or miss some.
bool Database::reads_before(const Position& a, const Position& b) const
{
    if (m_keyed)
        return std::tie(a.keyed, a.oid) < std::tie(b.keyed, b.oid);
    if (unknown_phase(a.phase))
        return a.oid < b.oid;
    auto first = std::tie(a.key, a.oid), second = std::tie(b.key, b.oid);
    return m_sort->descending ? first > second : first < second;
}

// Rebuilds a record's place in the listing from its identifier. It is empty when the record is not
// in this database or, in a keyed order, has no key there.
store::Result<std::optional<Database::Position>> Database::position_of(CEOID record)
{
    if (m_keyed) {
        auto keyed = m_volume->prepare("SELECT k.key FROM cedb_keys k JOIN cedb_records r ON r.oid = k.record_oid"
                                       " WHERE k.order_id = ?1 AND k.record_oid = ?2 AND r.db_oid = ?3");
        if (!keyed.ok())
            return keyed.status();
        auto row = keyed->bind(1, m_keyed->id).bind(2, std::int64_t(record)).bind(3, std::int64_t(m_oid)).step();
        if (!row.ok())
            return row.status();
        if (!row.value())
            return std::optional<Position>();
        return std::optional<Position>(Position { 0, 0, std::int64_t(record), keyed->blob(0) });
    }
    // The outer join returns a row even for a record that lacks the sort property; the third
    // column then tells that apart from a stored value of 0.
    auto query = m_volume->prepare(
        "SELECT r.oid, p.ival, p.record_oid IS NOT NULL FROM cedb_records r LEFT JOIN cedb_props p"
        " ON p.record_oid = r.oid AND p.prop_id = ?3 WHERE r.oid = ?1 AND r.db_oid = ?2");
    if (!query.ok())
        return query.status();
    auto row = query->bind(1, std::int64_t(record))
                   .bind(2, std::int64_t(m_oid))
                   .bind(3, std::int64_t(m_sort ? m_sort->prop : 0))
                   .step();
    if (!row.ok())
        return row.status();
    if (!row.value())
        return std::optional<Position>();
    // Four cases follow from this and `unknown_first`. With unknown first, a record with a key
    // gives true == true, phase 1, and one without gives phase 0; with unknown last it is the
    // reverse. Without a sort order there is no key and the phase is 0.
    bool has_key = m_sort && query->int64(2) != 0;
    // Phase 0 holds the records with the key unless those without it come first.
    int phase = unknown_phase(0) == has_key ? 1 : 0;
    return std::optional<Position>(Position { phase, has_key ? query->int64(1) : 0, query->int64(0) });
}

// Clears `all` before filling it, so a buffer can be used again from one record to the next.
store::Status Database::read_properties(CEOID record, std::vector<Property>& all)
{
    auto query = m_volume->prepare("SELECT prop_id, ival, rval, tval, bval FROM cedb_props WHERE record_oid = ?");
    if (!query.ok())
        return query.status();
    query->bind(1, std::int64_t(record));
    all.clear();
    return store::for_each_row(query.value(), [&](const store::Statement& r) { all.push_back(property_of(r, 0)); });
}

// Without `ids` this returns `all` itself, uncopied, so the result lives as long as the argument
// does. With `ids` it returns m_selected, which the next such call overwrites.
const std::vector<Property>& Database::select(const std::vector<Property>& all, const std::vector<CEPROPID>* ids)
{
    if (!ids)
        return all;
    m_selected.clear();
    for (CEPROPID id : *ids) {
        auto it = std::find_if(all.begin(), all.end(), [&](const Property& p) { return p.id == id; });
        if (it != all.end()) {
            m_selected.push_back(*it);
        } else {
            // A requested property the record lacks still takes its place in the answer, marked as
            // not found, so that the result matches `ids` in number and order.
            Property missing { id };
            missing.found = false;
            m_selected.push_back(missing);
        }
    }
    return m_selected;
}

// Returns the record at the current position without moving: until advance() is called, another
// read starts from the same place. Identifier 0 means the end. `out` points into this object, at
// the front of the queue, m_record or m_selected.
store::Result<CEOID> Database::read(const std::vector<CEPROPID>* ids, const std::vector<Property>*& out)
{
    // A position set by a seek takes precedence over the queue. A queued record is served without
    // a transaction, as it was when its batch was read.
    if (!m_current && !m_ahead.empty()) {
        const Ahead& next = m_ahead.front();
        m_read = next.at;
        m_read_ahead = true;
        out = &select(next.props, ids);
        return static_cast<CEOID>(next.at.oid);
    }
    CEOID oid = 0;
    std::vector<Property>& all = m_record;
    all.clear();
    store::Status s = m_volume->read([&]() -> store::Status {
        std::optional<Position> at = m_current;
        // The position is looked up afresh because the record's key may have changed too. If the
        // record is gone, `at` becomes empty and the read goes on from m_after.
        if (at) {
            // A record found by a seek may have been deleted since.
            auto again = position_of(static_cast<CEOID>(at->oid));
            if (!again.ok())
                return again.status();
            at = again.value();
        }
        // Decided before next_after() fills `at`: a read at a sought record takes that record
        // alone, and batches start once the listing moves on by itself.
        bool listing = !at && m_auto_increment;
        if (!at) {
            auto next = next_after(m_after);
            if (!next.ok())
                return next.status();
            at = next.value();
        }
        // Also stored when empty, at the end of the listing, so that advance() then has nothing to
        // do.
        m_read = at;
        m_read_ahead = false;
        if (!at)
            return {};
        oid = static_cast<CEOID>(at->oid);
        if (store::Status read = read_properties(oid, all); !read.ok())
            return read;
        return listing ? read_ahead(*at) : store::Status();
    });
    if (!s.ok()) {
        // Restarts the batches at their smallest size, since read_ahead() raises the size before
        // its query can fail.
        drop_ahead();
        return s;
    }
    out = &select(all, ids);
    return oid;
}

// Any list that read() handed out from the queue ends here. Seeks call this because the queue
// follows the old position, and writes because its copies may no longer match the store.
void Database::drop_ahead()
{
    m_ahead.clear();
    m_read_ahead_next = k_first_read_ahead;
    m_read_ahead = false;
}

void Database::advance()
{
    // Without a record read since the last advance there is no step to take, so a second call in a
    // row changes nothing.
    if (!m_read)
        return;
    // The front entry goes only when it is the one just read; a record read from the store
    // directly was never queued.
    if (m_read_ahead && !m_ahead.empty())
        m_ahead.pop_front();
    m_read_ahead = false;
    // With auto increment the next read looks beyond this record, also when a seek had led to it.
    // Without it the record becomes the current one and is read again until a seek moves away.
    if (m_auto_increment) {
        m_after = *m_read;
        m_current.reset();
    } else {
        m_current = m_read;
    }
    m_read.reset();
}

// Finds the record and makes it current, leaving m_after to the advance() that follows a read.
store::Result<CEOID> Database::seek_oid(CEOID record)
{
    drop_ahead();
    std::optional<Position> found;
    store::Status s = m_volume->read([&]() -> store::Status {
        auto at = position_of(record);
        if (!at.ok())
            return at.status();
        found = at.value();
        return {};
    });
    if (!s.ok())
        return s;
    // An unknown identifier gives 0 and leaves the current position as it was, unlike the other
    // seeks, which clear it.
    if (!found)
        return CEOID(0);
    m_current = found;
    return record;
}

store::Result<CEOID> Database::seek_beginning()
{
    drop_ahead();
    // m_after goes back too, so that the listing starts over even when the database is empty and
    // no record becomes current.
    m_after = phase_start(0);
    m_current.reset();
    std::optional<Position> first;
    store::Status s = m_volume->read([&]() -> store::Status {
        auto next = next_after(m_after);
        if (!next.ok())
            return next.status();
        first = next.value();
        return {};
    });
    if (!s.ok())
        return s;
    m_current = first;
    return first ? static_cast<CEOID>(first->oid) : CEOID(0);
}

store::Result<CEOID> Database::seek_value(const std::vector<Property>& values, bool past)
{
    drop_ahead();
    Key prefix;
    // The test of m_keyed must come first, since prefix_of() is given what it points to.
    if (!m_keyed || !prefix_of(*m_keyed, values, prefix))
        return store::Status(store::Fault::misuse, "a seek by value takes the first properties of a keyed order");
    // The first key at or past the bound: one that starts with the prefix, or the next after them.
    Position bound { 0, 0, -1, past ? past_prefix(*m_keyed, prefix) : prefix };
    // The bound's oid of -1 lets a record whose key equals the prefix exactly count as lying after
    // it.
    std::optional<Position> found;
    store::Status s = m_volume->read([&]() -> store::Status {
        std::vector<Position> next;
        if (store::Status after = positions_after(bound, 1, next); !after.ok())
            return after;
        // With no row the prefix stands in for the key, so there is something to compare; the test
        // for an empty `next` below still rejects it.
        const Key& key = next.empty() ? prefix : next.front().keyed;
        // The length is compared first because std::equal reads as many elements of the key as the
        // prefix has.
        bool starts_so = key.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), key.begin());
        // A seek past the prefix takes whatever key comes next. Otherwise the next key may belong
        // to other values, and then nothing was found.
        if (!next.empty() && (past || starts_so))
            found = next.front();
        return {};
    });
    if (!s.ok())
        return s;
    m_current = found;
    return found ? static_cast<CEOID>(found->oid) : CEOID(0);
}

// The condition on db_oid keeps an identifier from another database of the volume from being
// deleted; the result is then false.
store::Result<bool> Database::remove(CEOID record)
{
    drop_ahead();
    return store::write_touching_any(*m_volume, "DELETE FROM cedb_records WHERE oid = ? AND db_oid = ? RETURNING oid",
                                     { std::int64_t(record), std::int64_t(m_oid) });
}

store::Status Database::remove_all()
{
    return m_volume->write([&]() -> store::Status {
        auto del = m_volume->prepare("DELETE FROM cedb_records WHERE db_oid = ?");
        return del.ok() ? del->bind(1, std::int64_t(m_oid)).run() : del.status();
    });
}

store::Result<CEOID> Database::write(CEOID record, const std::vector<Property>& set,
                                     const std::vector<CEPROPID>& remove)
{
    drop_ahead();
    CEOID oid = 0;
    store::Status s = m_volume->write([&]() -> store::Status {
        // The orders are read in the transaction that uses them, so the keys written match the
        // orders the database has at that moment.
        auto orders = keyed_orders(*m_volume, m_oid);
        if (!orders.ok())
            return orders.status();
        auto written = write_in_transaction(record, set, remove, orders.value());
        if (!written.ok())
            return written.status();
        oid = written.value();
        return {};
    });
    if (!s.ok())
        return s;
    return oid;
}

store::Status Database::add_records(const std::vector<std::vector<Property>>& records,
                                    const std::function<store::Status()>& also)
{
    drop_ahead();
    return m_volume->write([&]() -> store::Status {
        // Read once for the whole batch, not once per record as separate calls of write() would.
        auto orders = keyed_orders(*m_volume, m_oid);
        if (!orders.ok())
            return orders.status();
        for (const auto& props : records)
            if (auto written = write_in_transaction(0, props, {}, orders.value()); !written.ok())
                return written.status();
        // `also` runs last and inside the same transaction, and its status becomes the outcome of
        // the write. An empty function is allowed.
        return also ? also() : store::Status();
    });
}

// Needs a write transaction opened by the caller, as it makes several changes that belong
// together: the record, its properties and its keys.
store::Result<CEOID> Database::write_in_transaction(CEOID record, const std::vector<Property>& set,
                                                    const std::vector<CEPROPID>& remove,
                                                    const std::vector<KeyedOrder>& orders)
{
    CEOID oid = record;
    if (!oid) {
        auto insert = m_volume->prepare("INSERT INTO cedb_records(db_oid) VALUES(?) RETURNING oid");
        if (!insert.ok())
            return insert.status();
        auto row = insert->bind(1, std::int64_t(m_oid)).step();
        if (!row.ok())
            return row.status();
        // Row identifiers have 64 bits and a CEOID 32, so 4294967296 would be cut to 0, the value
        // that stands for no record.
        if (insert->int64(0) > std::int64_t(std::numeric_limits<CEOID>::max()))
            return store::Status(store::Fault::full, "the volume has used up its object identifiers");
        oid = static_cast<CEOID>(insert->int64(0));
        if (store::Status done = insert->run(); !done.ok())
            return done;
    } else {
        // Asking for db_oid as well stops a write through this database from changing a record of
        // another one on the same volume.
        auto exists = m_volume->prepare("SELECT 1 FROM cedb_records WHERE oid = ? AND db_oid = ?");
        if (!exists.ok())
            return exists.status();
        auto row = exists->bind(1, std::int64_t(oid)).bind(2, std::int64_t(m_oid)).step();
        if (!row.ok())
            return row.status();
        if (!row.value())
            return store::Status(store::Fault::not_found, "no such record");
    }
    // Removals come before the new values, so a property named in both lists ends up set. Removing
    // one the record lacks does nothing.
    for (CEPROPID id : remove) {
        auto del = m_volume->prepare("DELETE FROM cedb_props WHERE record_oid = ? AND prop_id = ?");
        if (!del.ok())
            return del.status();
        if (store::Status done = del->bind(1, std::int64_t(oid)).bind(2, std::int64_t(id)).run(); !done.ok())
            return done;
    }
    for (const Property& p : set) {
        auto put = m_volume->prepare(
            "INSERT OR REPLACE INTO cedb_props(record_oid, prop_id, db_oid, ival, rval, tval, bval)"
            " VALUES(?, ?, ?, ?, ?, ?, ?)");
        if (!put.ok())
            return put.status();
        put->bind(1, std::int64_t(oid)).bind(2, std::int64_t(p.id)).bind(3, std::int64_t(m_oid));
        // Both number columns are written whatever the type, and text and blob are null unless the
        // type uses them; property_of() relies on the type to pick the right column.
        put->bind(4, p.integer).bind(5, p.real);
        if (TypeFromPropID(p.id) == CEVT_LPWSTR)
            put->bind(6, std::u16string_view(p.text));
        else
            put->bind_null(6);
        if (TypeFromPropID(p.id) == CEVT_BLOB)
            put->bind_blob(7, p.blob);
        else
            put->bind_null(7);
        if (store::Status done = put->run(); !done.ok())
            return done;
    }
    // This must follow the property changes: it is given no property values, just the record's
    // identifier, so it has to work from what is stored.
    if (store::Status keys = update_keys(*m_volume, orders, oid); !keys.ok())
        return keys;
    return oid;
}

} // namespace vq::cedb
