// The run as a whole: the state brought up to the book, a review of every contact when the
// change marks cannot be trusted, then pull and push until neither finds more to do.
#include "sync/engine.h"

#include "fs/device.h"
#include "pim/records.h"
#include "sync/account.h"
#include "sync/discovery.h"
#include "sync/password.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vq::sync {

namespace {

constexpr const char* k_book_setting = "book";
constexpr const char* k_token_setting = "token";
// A push that meets a card changed meanwhile pulls again; a few rounds settle any race.
constexpr int k_rounds = 3;
constexpr const char* k_stopped = "the sync was stopped: what it did is kept, the rest goes at the next run";

// One sync of a device at a time: two would each give a new contact a card of its own.
class RunLock {
public:
    RunLock()
        : m_fd(::open((vq::fs::device_root() + "/sync.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
    }
    ~RunLock()
    {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }
    bool taken() const { return m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) == 0; }

private:
    int m_fd;
};

} // namespace

Syncer::Syncer(std::shared_ptr<store::Store> db, HttpClient& http, const Url& book, SyncOptions options)
    : m_db(std::move(db))
    , m_state(*m_db)
    , m_dav(http)
    , m_book(m_dav, book)
    , m_options(options)
{
}

Status Syncer::in_store(const store::Status& s) const
{
    if (s.ok())
        return {};
    return Status(Trouble::store, "the contact store failed: " + s.message());
}

store::Result<std::optional<Card>> Syncer::local_card(std::int64_t oid)
{
    auto contact = pim::load_contact_in(*m_db, static_cast<CEOID>(oid));
    if (!contact.ok())
        return contact.status().fault() == store::Fault::not_found
                 ? store::Result<std::optional<Card>>(std::optional<Card>())
                 : contact.status();
    auto picture = pim::load_picture_in(*m_db, static_cast<CEOID>(oid));
    if (!picture.ok())
        return picture.status();
    return std::optional<Card>(Card { std::move(contact.value()), std::move(picture.value()) });
}

store::Result<std::int64_t> Syncer::insert_contact(Card card)
{
    card.contact.oid = 0;
    if (store::Status s = pim::write_contact_in(*m_db, card.contact, card.picture ? &*card.picture : nullptr); !s.ok())
        return s;
    return std::int64_t(card.contact.oid);
}

store::Status Syncer::overwrite_contact(std::int64_t oid, Card card)
{
    card.contact.oid = static_cast<CEOID>(oid);
    if (store::Status s = pim::write_contact_in(*m_db, card.contact, card.picture ? &*card.picture : nullptr); !s.ok())
        return s;
    return card.picture ? store::Status() : pim::remove_picture_in(*m_db, static_cast<CEOID>(oid));
}

// The book this state belongs to: another one (the account was set anew) starts afresh, with
// every contact of the device to go up.
Status Syncer::prepare()
{
    if (Status s = in_store(m_state.open()); !s.ok())
        return s;
    if (Status s = in_store(m_db->write([&]() -> store::Status {
            auto book = m_state.setting(k_book_setting);
            if (!book.ok() || book.value() == m_book.url().text())
                return book.status();
            if (store::Status s = m_state.drop_items(); !s.ok())
                return s;
            if (store::Status s = m_state.set_setting(k_token_setting, ""); !s.ok())
                return s;
            if (store::Status s = m_state.set_setting(k_book_setting, m_book.url().text()); !s.ok())
                return s;
            return m_state.mark_all_contacts();
        }));
        !s.ok())
        return s;
    bool review_needed = false;
    if (Status s = in_store(m_db->read([&]() -> store::Status {
            auto needed = m_state.needs_review();
            review_needed = needed.ok() && needed.value();
            return needed.status();
        }));
        !s.ok())
        return s;
    return review_needed ? review() : Status();
}

// Every contact compared with the version last synced; those that differ, the never-synced and
// the deleted get a mark. Changes made during the review are marked by the triggers already.
Status Syncer::review()
{
    std::unordered_map<std::int64_t, std::string> synced;
    if (Status s = in_store(m_db->read([&]() -> store::Status {
            auto items = m_state.items();
            if (!items.ok())
                return items.status();
            for (const Item& i : items.value())
                synced[i.oid] = i.hash;
            return {};
        }));
        !s.ok())
        return s;
    // Whole contacts, as a card carries them: a collection's rows hold only the listed fields.
    std::vector<std::int64_t> to_mark;
    if (Status s = in_store(pim::for_each_contact(*m_db, true,
                                                  [&](Card& card) -> store::Status {
                                                      std::int64_t oid = card.contact.oid;
                                                      auto found = synced.find(oid);
                                                      if (found == synced.end() || found->second != content_hash(card))
                                                          to_mark.push_back(oid);
                                                      if (found != synced.end())
                                                          synced.erase(found);
                                                      return {};
                                                  }));
        !s.ok())
        return s;
    for (const auto& [oid, hash] : synced)
        to_mark.push_back(oid);
    return in_store(m_db->write([&]() -> store::Status {
        for (std::int64_t oid : to_mark)
            if (store::Status s = m_state.mark(oid); !s.ok())
                return s;
        return m_state.review_done();
    }));
}

Status Syncer::stop_asked() const
{
    if (m_options.stop && m_options.stop->load())
        return Status(Trouble::stopped, k_stopped);
    return {};
}

Status Syncer::run(SyncReport& report)
{
    if (Status s = prepare(); !s.ok())
        return s;
    for (int round = 0; round < k_rounds; ++round) {
        if (Status s = stop_asked(); !s.ok())
            return s;
        if (Status s = pull(report); !s.ok())
            return s;
        bool again = false;
        if (Status s = push(report, again); !s.ok())
            return s;
        if (!again)
            break;
    }
    return {};
}

Status sync_account(const Account& account, SyncOptions options, SyncReport& report, double* network_seconds)
{
    Result<std::string> password = password_of(account);
    if (!password.ok())
        return password.status();
    Result<Url> url = account_url(account.book);
    if (!url.ok())
        return url.status();
    RunLock lock;
    if (!lock.taken())
        return Status(Trouble::network, "another sync of this device is running");
    HttpClient http({ account.user, std::move(password.value()) }, account.ca_file);
    http.set_deadline(options.request_deadline);
    http.set_stop(options.stop);
    Dav dav(http);
    Result<FoundBook> book = check_address_book(dav, url.value());
    Status outcome;
    if (!book.ok()) {
        outcome = book.status();
    } else if (auto db = pim::open_pim(); !db.ok()) {
        outcome = Status(Trouble::store, "cannot open the contact store: " + db.status().message());
    } else {
        Syncer syncer(db.value(), http, book->url, options);
        outcome = syncer.run(report);
    }
    if (network_seconds)
        *network_seconds = http.transfer_seconds();
    // Stopped between batches or in a request: the same for whoever asked.
    return outcome.trouble() == Trouble::stopped ? Status(Trouble::stopped, k_stopped) : outcome;
}

} // namespace vq::sync
