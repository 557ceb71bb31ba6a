// Keys of nine bytes per property: a mark (0 or 2 for a record without the property, whichever
// puts it first or last, 1 for one with it), then the value as eight bytes, big-endian, its sign
// bit flipped so that byte order is number order, all bits turned round when descending.
#include "cedb/keyed_order.h"

#include "store/rows.h"

#include <algorithm>
#include <string>

namespace vq::cedb {

namespace {

// Builds sort keys for records and keeps cedb_orders and cedb_keys filled. append_value is the one
// place that encodes a property, so whole keys from key_of and seek bounds from prefix_of and
// past_prefix compare byte by byte. add_keyed_order stores an order under its name, then gives the
// existing records their keys through update_keys; keyed_orders later rebuilds the orders from
// those names. Once a record's properties have changed, update_keys has to run in the same
// transaction, or the stored key still sorts the record by its old values.
constexpr std::size_t k_per_prop = 9;
constexpr std::uint8_t k_absent_first = 0, k_present = 1, k_absent_last = 2;

void append_value(Key& key, const OrderProp& p, const Property* value)
{
    // The mark is not turned round for a descending property, so unknown_first alone decides where
    // records without it go. Their value bytes are zeros, which keeps each property at nine bytes.
    key.push_back(value ? k_present : p.unknown_first ? k_absent_first : k_absent_last);
    // Flipping the sign bit turns -1 into 0x7FFFFFFFFFFFFFFF and 0 into 0x8000000000000000, so
    // negative numbers come first as unsigned bytes.
    std::uint64_t bits = value ? static_cast<std::uint64_t>(value->integer) ^ 0x8000000000000000ull : 0;
    if (value && p.descending)
        bits = ~bits;
    for (int shift = 56; shift >= 0; shift -= 8)
        key.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// "prop:flags" for each property: the order's name, which cedb_orders keeps.
std::string name_of(const std::vector<OrderProp>& props)
{
    std::string name;
    for (const OrderProp& p : props) {
        if (!name.empty())
            name += ',';
        // Property 5, descending, with unknown_first false, gives "5:10". props_of reads this
        // back, so the two must change together.
        name += std::to_string(p.prop) + ":" + std::to_string(int(p.descending)) + std::to_string(int(p.unknown_first));
    }
    return name;
}

std::vector<OrderProp> props_of(const std::string& name)
{
    std::vector<OrderProp> props;
    for (std::size_t at = 0; at < name.size();) {
        std::size_t end = name.find(',', at);
        std::string part = name.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::size_t colon = part.find(':');
        // Exactly two flag characters must follow the colon; one malformed part gives an empty
        // list for the whole name.
        if (colon == std::string::npos || part.size() != colon + 3)
            return {};
        props.push_back(OrderProp { static_cast<CEPROPID>(std::stoul(part.substr(0, colon))), part[colon + 1] == '1',
                                    part[colon + 2] == '1' });
        at = end == std::string::npos ? name.size() : end + 1;
    }
    return props;
}

store::Status put_key(store::Store& volume, std::int64_t order, CEOID record, const Key& key)
{
    auto put = volume.prepare("INSERT OR REPLACE INTO cedb_keys(order_id, record_oid, key) VALUES(?, ?, ?)");
    if (!put.ok())
        return put.status();
    return put->bind(1, order).bind(2, std::int64_t(record)).bind_blob(3, key).run();
}

} // namespace

Key key_of(const KeyedOrder& order, const std::vector<Property>& record)
{
    Key key;
    key.reserve(order.props.size() * k_per_prop);
    for (const OrderProp& p : order.props) {
        // A property that is listed but marked not found counts as absent, the same as one missing
        // from the record.
        auto it = std::find_if(record.begin(), record.end(),
                               [&](const Property& r) { return r.id == p.prop && r.found; });
        append_value(key, p, it == record.end() ? nullptr : &*it);
    }
    return key;
}

bool prefix_of(const KeyedOrder& order, const std::vector<Property>& values, Key& out)
{
    if (values.empty() || values.size() > order.props.size())
        return false;
    out.clear();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Values must come in the order's own sequence, without gaps, since a key can be searched
        // by its leading bytes alone. On a mismatch after the first value, `out` is left with part
        // of a key.
        if (values[i].id != order.props[i].prop)
            return false;
        append_value(out, order.props[i], &values[i]);
    }
    return true;
}

Key past_prefix(const KeyedOrder& order, const Key& prefix)
{
    // No mark is ever 0xFF: a key that starts with the prefix and goes on is below this one.
    Key past = prefix;
    // With two properties, a prefix of one grows from 9 to 18 bytes, the added ones 0xFF. A prefix
    // of both is already 18 bytes long, so it gets a 19th; without that it would equal the
    // matching key instead of following it.
    past.resize(std::max(prefix.size() + 1, order.props.size() * k_per_prop), 0xFF);
    return past;
}

store::Result<std::vector<KeyedOrder>> keyed_orders(store::Store& volume, CEOID db)
{
    auto query = volume.prepare("SELECT id, spec FROM cedb_orders WHERE db_oid = ? ORDER BY id");
    if (!query.ok())
        return query.status();
    query->bind(1, std::int64_t(db));
    std::vector<KeyedOrder> orders;
    store::Status s = store::for_each_row(query.value(), [&](const store::Statement& r) {
        orders.push_back(KeyedOrder { r.int64(0), props_of(r.text(1)) });
    });
    if (!s.ok())
        return s;
    return orders;
}

store::Status update_keys(store::Store& volume, const std::vector<KeyedOrder>& orders, CEOID record)
{
    if (orders.empty())
        return {};
    auto query = volume.prepare("SELECT prop_id, ival FROM cedb_props WHERE record_oid = ?");
    if (!query.ok())
        return query.status();
    query->bind(1, std::int64_t(record));
    std::vector<Property> props;
    store::Status s = store::for_each_row(query.value(), [&](const store::Statement& r) {
        Property p { static_cast<CEPROPID>(r.int64(0)) };
        p.integer = r.int64(1);
        props.push_back(std::move(p));
    });
    // Stops at the first failure with the earlier orders' keys already written, so the caller's
    // transaction has to undo them.
    for (std::size_t i = 0; s.ok() && i < orders.size(); ++i)
        s = put_key(volume, orders[i].id, record, key_of(orders[i], props));
    return s;
}

store::Status add_keyed_order(store::Store& volume, CEOID db, const std::vector<OrderProp>& props)
{
    auto insert = volume.prepare(
        "INSERT INTO cedb_orders(db_oid, spec) VALUES(?, ?) ON CONFLICT DO NOTHING RETURNING id");
    if (!insert.ok())
        return insert.status();
    auto row = insert->bind(1, std::int64_t(db)).bind(2, std::string_view(name_of(props))).step();
    if (!row.ok())
        return row.status();
    // RETURNING gives no row when the conflict clause skipped the insert, so no row here means
    // nothing is left to fill in.
    if (!row.value())
        return insert->run(); // the database has the order already
    // The id is read while the statement stands on its row, before run() carries it on.
    KeyedOrder order { insert->int64(0), props };
    if (store::Status done = insert->run(); !done.ok())
        return done;
    auto records = volume.prepare("SELECT oid FROM cedb_records WHERE db_oid = ?");
    if (!records.ok())
        return records.status();
    records->bind(1, std::int64_t(db));
    // The oids are gathered first so that the query over the records has been read through before
    // keys are written.
    std::vector<CEOID> oids;
    store::Status s = store::for_each_row(
        records.value(), [&](const store::Statement& r) { oids.push_back(static_cast<CEOID>(r.int64(0))); });
    for (std::size_t i = 0; s.ok() && i < oids.size(); ++i)
        s = update_keys(volume, { order }, oids[i]);
    return s;
}

} // namespace vq::cedb
