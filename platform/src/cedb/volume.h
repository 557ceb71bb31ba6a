// Database volumes: the mount table of this process and the databases a volume file holds.
#pragma once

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
    std::vector<CEPROPID> sort_props; // the sort orders the database was made with
};

// The database of that name (or oid, when not 0); nullopt when there is none.
store::Result<std::optional<DatabaseInfo>> find_database(store::Store& volume, const std::u16string& name, CEOID oid);
// Makes the database unless it exists; sort properties must have integer-valued types.
store::Result<CEOID> create_database(store::Store& volume, const std::u16string& name,
                                     const std::vector<CEPROPID>& sort_props);

} // namespace vq::cedb
