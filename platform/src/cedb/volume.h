// Database volumes: the mount table of this process and the databases a volume file holds.
#pragma once

#include "cedb/keyed_order.h"
#include "store/store.h"

#include <platform/cedb.h>

#include <optional>
#include <string>
#include <vector>

namespace vq::cedb {

// Opens (and brings up to date) the volume's tables in the store file at `host_path`.
store::Result<std::shared_ptr<store::Store>> open_volume(const std::string& host_path, store::OpenMode mode);

// Mounting the same file again gives the same volume.
CEGUID mount(std::shared_ptr<store::Store> volume);
std::shared_ptr<store::Store> mounted(const CEGUID& guid);
bool unmount(const CEGUID& guid);

struct SortOrder {
    CEPROPID prop;
    bool descending;
    bool unknown_first; // records without the property before the others
};

struct DatabaseInfo {
    CEOID oid;
    std::vector<CEPROPID> sort_props;     // the sort orders of one property the database was made with
    std::vector<KeyedOrder> keyed_orders; // and those of several
};

// The database of that name (or oid, when not 0); nullopt when there is none.
store::Result<std::optional<DatabaseInfo>> find_database(store::Store& volume, const std::u16string& name, CEOID oid);
// Makes the database unless it exists, and gives it the sort orders it lacks: of one property
// each of `sort_props`, and `keyed_orders` of two or three; all properties integer-valued.
store::Result<CEOID> create_database(store::Store& volume, const std::u16string& name,
                                     const std::vector<CEPROPID>& sort_props,
                                     const std::vector<std::vector<OrderProp>>& keyed_orders = {});

} // namespace vq::cedb
