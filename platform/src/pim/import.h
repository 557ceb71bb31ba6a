// A bulk import of contacts that other processes see whole or not at all, without holding the
// store's write lock for long: the contacts are written in short transactions as rows that no
// reader sees, and one short transaction at the end makes all of them seen at once, with their
// change records. An import that is not committed leaves nothing, even when its process dies:
// the next import removes what a dead one left.
#pragma once

#include "pim/records.h"

#include <memory>

namespace vq::pim {

class Import {
public:
    static store::Result<std::unique_ptr<Import>> begin(std::shared_ptr<store::Store> db);
    ~Import();
    Import(const Import&) = delete;
    Import& operator=(const Import&) = delete;

    // Takes a contact; it is written with others once enough of them wait.
    store::Status add(NewRecord record);
    // Writes what still waits and makes every contact of the import seen.
    store::Status commit();
    std::size_t count() const { return m_count; }

private:
    Import(std::shared_ptr<store::Store> db, std::int64_t id);
    store::Status flush();
    struct ConnectionSettings {
        std::int64_t cache, map, synchronous, checkpoint, spill;
    };
    void use_connection_settings(const ConnectionSettings& settings);

    std::shared_ptr<store::Store> m_db;
    std::int64_t m_id;
    std::vector<NewRecord> m_waiting;
    std::size_t m_waiting_bytes = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_blocks; // oids written: first and count
    std::size_t m_count = 0;
    std::string m_key_locale; // the store's keys' locale, as the last batch found it
    bool m_committed = false;
    ConnectionSettings m_before {}; // the connection's settings to give back
};

} // namespace vq::pim
