// Imports as pending rows: each batch takes a block of oids of its own and writes its contacts
// tagged with the import's id; the rows of an import listed in pim_imports are seen by nobody.
#include "pim/import.h"

#include "pim/contact_table.h"
#include "pim/sort_key.h"
#include "locale/settings.h"
#include "store/change_feed.h"
#include "store/rows.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace vq::pim {

namespace {

// A batch is written in one short transaction: few enough contacts, and bytes, that another
// process waiting for the store gets its turn between two of them.
constexpr std::size_t k_batch_contacts = 500;
constexpr std::size_t k_batch_bytes = 4u << 20;
// Rows removed per transaction when an import is undone.
constexpr std::int64_t k_removal_oids = 2000;
// While it imports, the connection does not map the file, and caches a bounded part of it, so
// that the memory it holds stays the same however large the store grows: enough for the pages of
// the contacts' table and indexes that one batch after another changes in many places. Nor does
// it spill a batch's changed pages to the WAL before its commit: each would be written again,
// and every frame after it read back to sum the WAL again, at the commit.
constexpr std::int64_t k_import_cache_kib = 8192;
// It waits for the disk at no batch, which no reader sees: the commit that makes them seen waits
// for it (synchronous=FULL), and with it for every batch written before. The pages it writes go
// into the store file in few large checkpoints (64 MiB of WAL), not many small ones.
constexpr std::int64_t k_batch_synchronous = 1; // NORMAL
constexpr std::int64_t k_import_checkpoint_frames = 16384;

// The value of a pragma that reports one.
std::int64_t pragma_value(store::Store& db, const char* name)
{
    auto query = db.prepare(std::string("PRAGMA ") + name);
    if (!query.ok())
        return 0;
    auto row = query->step();
    return row.ok() && row.value() ? query->int64(0) : 0;
}

std::size_t size_of(const NewRecord& r)
{
    std::size_t bytes = r.picture ? r.picture->size() : 0;
    for (const auto& text : r.contact.text)
        bytes += text.size() * 2;
    for (const auto& line : r.contact.kept_lines)
        bytes += line.size();
    for (const auto& line : r.contact.card_lines)
        bytes += line.size();
    return bytes;
}

// Removes the rows of import `id` with oids from `first` to `last`, a few at a time, then the
// import itself.
store::Status remove_import(store::Store& db, std::int64_t id, std::int64_t first, std::int64_t last)
{
    for (std::int64_t lo = first; lo <= last && first > 0; lo += k_removal_oids) {
        std::int64_t hi = std::min(last, lo + k_removal_oids - 1);
        store::Status s = db.write([&]() -> store::Status {
            for (const char* sql : { "DELETE FROM pim_pictures WHERE oid IN"
                                     " (SELECT oid FROM pim_contacts WHERE oid BETWEEN ?1 AND ?2 AND import_id = ?3)",
                                     "DELETE FROM pim_details WHERE oid IN"
                                     " (SELECT oid FROM pim_contacts WHERE oid BETWEEN ?1 AND ?2 AND import_id = ?3)",
                                     "DELETE FROM pim_contacts WHERE oid BETWEEN ?1 AND ?2 AND import_id = ?3" }) {
                auto del = db.prepare(sql);
                if (!del.ok())
                    return del.status();
                if (store::Status r = del->bind(1, lo).bind(2, hi).bind(3, id).run(); !r.ok())
                    return r;
            }
            return {};
        });
        if (!s.ok())
            return s;
    }
    return db.write([&]() -> store::Status {
        auto del = db.prepare("DELETE FROM pim_imports WHERE id = ?");
        return del.ok() ? del->bind(1, id).run() : del.status();
    });
}

bool process_gone(std::int64_t pid) { return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

// What imports of processes that are gone left behind.
store::Status remove_abandoned(store::Store& db)
{
    struct Abandoned {
        std::int64_t id, first, last;
    };
    std::vector<Abandoned> gone;
    store::Status s = db.read([&]() -> store::Status {
        auto all = db.prepare("SELECT id, pid, first_oid, last_oid FROM pim_imports");
        if (!all.ok())
            return all.status();
        return store::for_each_row(all.value(), [&](const store::Statement& r) {
            if (process_gone(r.int64(1)))
                gone.push_back({ r.int64(0), r.int64(2), r.int64(3) });
        });
    });
    for (const auto& a : gone)
        if (s.ok())
            s = remove_import(db, a.id, a.first, a.last);
    return s;
}

} // namespace

store::Result<std::unique_ptr<Import>> Import::begin(std::shared_ptr<store::Store> db)
{
    if (store::Status s = remove_abandoned(*db); !s.ok())
        return s;
    std::int64_t id = 0;
    store::Status s = db->write([&]() -> store::Status {
        auto add = db->prepare("INSERT INTO pim_imports(pid) VALUES(?) RETURNING id");
        if (!add.ok())
            return add.status();
        auto row = add->bind(1, std::int64_t(getpid())).step();
        if (!row.ok())
            return row.status();
        id = add->int64(0);
        return add->run();
    });
    if (!s.ok())
        return s;
    return std::unique_ptr<Import>(new Import(std::move(db), id));
}

Import::Import(std::shared_ptr<store::Store> db, std::int64_t id)
    : m_db(std::move(db))
    , m_id(id)
    , m_key_locale(vq::locale::user_locale()) // the locale a logon makes the keys for
{
    m_before = { pragma_value(*m_db, "cache_size"), pragma_value(*m_db, "mmap_size"),
                 pragma_value(*m_db, "synchronous"), m_db->checkpoint_frames(), pragma_value(*m_db, "cache_spill") };
    use_connection_settings({ -k_import_cache_kib, 0, k_batch_synchronous, k_import_checkpoint_frames, 0 });
}

void Import::use_connection_settings(const ConnectionSettings& settings)
{
    std::string sql = "PRAGMA cache_size = " + std::to_string(settings.cache) +
                      "; PRAGMA mmap_size = " + std::to_string(settings.map) +
                      "; PRAGMA synchronous = " + std::to_string(settings.synchronous) +
                      "; PRAGMA cache_spill = " + std::to_string(settings.spill);
    (void)m_db->exec(sql.c_str()); // only memory and speed depend on them
    m_db->set_checkpoint_frames(int(settings.checkpoint));
}

Import::~Import()
{
    use_connection_settings(m_before);
    if (m_committed)
        return;
    std::int64_t first = m_blocks.empty() ? 0 : m_blocks.front().first;
    std::int64_t last = m_blocks.empty() ? 0 : m_blocks.back().first + m_blocks.back().second - 1;
    // A failure here leaves rows nobody sees, which the next import removes.
    (void)remove_import(*m_db, m_id, first, last);
}

store::Status Import::add(NewRecord record)
{
    m_waiting_bytes += size_of(record);
    m_waiting.push_back(std::move(record));
    if (m_waiting.size() >= k_batch_contacts || m_waiting_bytes >= k_batch_bytes)
        return flush();
    return {};
}

store::Status Import::flush()
{
    if (m_waiting.empty())
        return {};
    // The work that needs no lock is done before the transaction: the keys in the locale the
    // store's keys were made for at the last batch, made again inside when a logon of another
    // locale has remade them since.
    std::vector<std::vector<std::uint8_t>> keys;
    auto make_keys = [&] {
        keys.clear();
        keys.reserve(m_waiting.size());
        for (const auto& r : m_waiting)
            keys.push_back(sort_key(r.contact[Field::file_as], m_key_locale));
    };
    for (auto& r : m_waiting)
        normalise(r.contact);
    make_keys();
    std::int64_t first = 0;
    auto n = std::int64_t(m_waiting.size());
    store::Status s = m_db->write([&]() -> store::Status {
        auto locale = sort_key_locale_in(*m_db);
        if (!locale.ok())
            return locale.status();
        if (locale.value() != m_key_locale) {
            m_key_locale = std::move(locale.value());
            make_keys();
        }
        auto oids = table::take_oids(*m_db, n);
        if (!oids.ok())
            return oids.status();
        first = oids.value();
        for (std::int64_t i = 0; i < n; ++i) {
            const NewRecord& r = m_waiting[size_t(i)];
            if (store::Status w = table::insert(*m_db, r.contact, first + i, m_id, r.picture ? &*r.picture : nullptr,
                                                keys[size_t(i)]);
                !w.ok())
                return w;
        }
        auto range = m_db->prepare("UPDATE pim_imports SET last_oid = ?2,"
                                   " first_oid = CASE first_oid WHEN 0 THEN ?1 ELSE first_oid END WHERE id = ?3");
        if (!range.ok())
            return range.status();
        return range->bind(1, first).bind(2, first + n - 1).bind(3, m_id).run();
    });
    if (!s.ok())
        return s;
    m_blocks.emplace_back(first, n);
    m_count += m_waiting.size();
    m_waiting.clear();
    m_waiting_bytes = 0;
    return {};
}

store::Status Import::commit()
{
    if (store::Status s = flush(); !s.ok())
        return s;
    // The contacts are seen once this is on the disk.
    use_connection_settings({ -k_import_cache_kib, 0, m_before.synchronous, k_import_checkpoint_frames, 0 });
    store::Status s = m_db->write([&]() -> store::Status {
        auto done = m_db->prepare("DELETE FROM pim_imports WHERE id = ?");
        if (!done.ok())
            return done.status();
        if (store::Status r = done->bind(1, m_id).run(); !r.ok())
            return r;
        // The store keeps only its newest changes, and nobody sees this transaction's others
        // before they are gone: the last contacts' changes are all there is to record.
        std::int64_t left = store::k_kept_changes;
        std::vector<std::int64_t> oids;
        for (auto block = m_blocks.rbegin(); block != m_blocks.rend() && left > 0; ++block)
            for (std::int64_t oid = block->first + block->second - 1; oid >= block->first && left > 0; --oid, --left)
                oids.push_back(oid);
        for (auto oid = oids.rbegin(); oid != oids.rend(); ++oid)
            if (store::Status r = store::record_change(*m_db, k_change_topic, std::to_string(*oid),
                                                       std::int64_t(ChangeKind::created), std::nullopt);
                !r.ok())
                return r;
        return {};
    });
    if (s.ok())
        m_committed = true;
    return s;
}

} // namespace vq::pim
