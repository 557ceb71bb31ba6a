// One sync run between the device's contact store and one address book: first the server's
// changes are brought here (in batches, each batch one store transaction that also records what
// was synced), then this device's changes go up, each with the condition that the server still
// holds the version it was based on. A contact changed on both sides since the last run keeps
// the server's version, and this device's version becomes a new contact in category
// "Conflicts". A run that stops part way (network, server, process killed) leaves whole batches
// behind, and the next run goes on from there.
#pragma once

#include "sync/account.h"
#include "sync/address_book.h"
#include "sync/card_text.h"
#include "sync/sync_state.h"

#include <atomic>
#include <memory>
#include <set>
#include <unordered_map>

namespace vq::sync {

inline constexpr const char16_t* k_conflicts_category = u"Conflicts";

struct Upload; // one marked contact's request, in push.cpp

struct SyncOptions {
    bool use_sync_collection = true; // where the server answers it; else every card's ETag is compared
    size_t batch = 100;              // cards fetched and applied per store transaction
    // Once true, the run ends at the next batch boundary (within a second or two: a request under
    // way is given up), keeping the batches done; nullptr: never.
    const std::atomic<bool>* stop = nullptr;
    std::chrono::milliseconds request_deadline = HttpClient::k_default_deadline;
};

struct SyncReport {
    int downloaded = 0;   // contacts made or changed here from the server
    int uploaded = 0;     // cards made or changed on the server
    int deleted_here = 0; // contacts deleted here because the server deleted them
    int deleted_there = 0;
    int conflicts = 0;
    std::vector<std::string> notes; // one line each: conflicts, kept versions, refused cards
};

class Syncer {
public:
    Syncer(std::shared_ptr<store::Store> db, HttpClient& http, const Url& book, SyncOptions options);

    Status run(SyncReport& report);

private:
    Status prepare();
    Status review();
    Status pull(SyncReport& report);
    Result<std::vector<RemoteCard>> fetch_batch(const std::vector<std::string>& hrefs, SyncReport& report);
    Status apply(const std::vector<RemoteCard>& cards, const std::vector<std::string>& removed,
                 const std::string* token, SyncReport& report);
    Status apply_card(const RemoteCard& remote, SyncReport& report);
    Status apply_removal(const std::string& href, SyncReport& report);
    // The push's phases, a batch of marks at a time: what each marked contact needs, the places
    // of new cards kept, the requests, and what they did settled in one transaction.
    Status push(SyncReport& report, bool& pull_again);
    Status gather_uploads(Mark& after, std::vector<Upload>& uploads);
    Status reserve_places(const std::vector<Upload>& uploads);
    Status send_uploads(std::vector<Upload>& uploads);
    Status settle_uploads(const std::vector<Upload>& uploads, SyncReport& report, bool& pull_again);
    // Trouble::stopped once the options' stop is set.
    Status stop_asked() const;
    store::Result<std::optional<Card>> local_card(std::int64_t oid);
    store::Result<std::int64_t> insert_contact(Card card);
    store::Status overwrite_contact(std::int64_t oid, Card card);
    Status pairing_candidates();
    Status in_store(const store::Status& s) const;

    std::shared_ptr<store::Store> m_db;
    SyncState m_state;
    Dav m_dav;
    AddressBook m_book;
    SyncOptions m_options;
    // Never-synced contacts of this device by content hash, so that a card the server already
    // holds (both devices imported the same file) is linked to them, not made twice.
    std::unordered_multimap<std::string, std::int64_t> m_unsynced;
    bool m_unsynced_read = false;
    std::set<std::int64_t> m_refused; // contacts the server refused this run
};

// The account's whole run: the password, the address book checked, the run itself.
Status sync_account(const Account& account, SyncOptions options, SyncReport& report, double* network_seconds = nullptr);

} // namespace vq::sync
