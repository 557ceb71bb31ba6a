// Sort orders of two or three properties. A record's key in such an order is kept in a table of
// its own (cedb_keys) as bytes whose order is the sort order: for each property a mark of whether
// the record has it, then its value, both turned round for a descending property. Reading in the
// order is then one index seek for the next key, however long the database.
#pragma once

#include "cedb/record.h"
#include "store/store.h"

#include <cstdint>
#include <vector>

namespace vq::cedb {

struct OrderProp {
    CEPROPID prop;
    bool descending;
    bool unknown_first; // records without the property before those with it
    bool operator==(const OrderProp&) const = default;
};

struct KeyedOrder {
    std::int64_t id = 0; // its row of cedb_orders
    std::vector<OrderProp> props;
};

using Key = std::vector<std::uint8_t>;

// The key of a record with the properties `record` in `order`.
Key key_of(const KeyedOrder& order, const std::vector<Property>& record);
// The key's start made of `values`, the order's first properties in turn; false when a value is
// not of its property.
bool prefix_of(const KeyedOrder& order, const std::vector<Property>& values, Key& out);
// A key past every key that starts with `prefix` and before every later one.
Key past_prefix(const KeyedOrder& order, const Key& prefix);

// The keyed orders of database `db`.
store::Result<std::vector<KeyedOrder>> keyed_orders(store::Store& volume, CEOID db);
// Inside a write transaction: the record's key in each of `orders`, from its properties as they
// are now.
store::Status update_keys(store::Store& volume, const std::vector<KeyedOrder>& orders, CEOID record);
// Inside a write transaction: gives database `db` the order unless it has it, with the key of
// each of its records.
store::Status add_keyed_order(store::Store& volume, CEOID db, const std::vector<OrderProp>& props);

} // namespace vq::cedb
