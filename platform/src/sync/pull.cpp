// Bringing the server's changes here. Which cards changed comes from sync-collection (or, without
// it, from every card's ETag against the ones synced); the changed cards are fetched a batch at
// a time, and each batch is applied in one store transaction together with the items it
// settles. The new sync token is kept with the last batch, so a run cut short asks again for
// the same changes, and finds the batches it applied already in step (same ETag).
#include "base/utf.h"
#include "pim/records.h"
#include "sync/engine.h"
#include "sync/href_spool.h"
#include "sync/uuid.h"

#include <functional>
#include <span>
#include <unordered_map>

namespace vq::sync {

namespace {

constexpr const char* k_token_setting = "token";

// How a server that has no sync-collection answers it: refused (403, 400), as no CardDAV
// method (405, 501), or with a multistatus without a sync token (Radicale's way with a report it
// does not know).
bool report_unanswered(Trouble t)
{
    return t == Trouble::refused || t == Trouble::not_carddav || t == Trouble::protocol;
}

std::string name_of(const Card& card)
{
    std::string name = base::utf16_to_utf8(card.contact[pim::Field::file_as]);
    return name.empty() ? "(no name)" : "\"" + name + "\"";
}

} // namespace

// Fills m_unsynced, which leads from a content hash to the oid of a marked contact without a
// synced item. apply_card uses it to link a server card to an equal contact instead of inserting a
// second one.
Status Syncer::pairing_candidates()
{
    m_unsynced_read = true;
    return in_store(m_db->read([&]() -> store::Status {
        auto oids = m_state.unsynced_marked();
        if (!oids.ok())
            return oids.status();
        for (std::int64_t oid : oids.value()) {
            auto card = local_card(oid);
            if (!card.ok())
                return card.status();
            // An oid whose contact no longer exists has no content to compare and is passed over.
            if (card.value())
                m_unsynced.emplace(content_hash(*card.value()), oid);
        }
        return {};
    }));
}

Status Syncer::pull(SyncReport& report)
{
    std::string token;
    if (Status s = in_store(m_db->read([&]() -> store::Status {
            auto t = m_state.setting(k_token_setting);
            token = t.ok() ? t.value() : std::string();
            return t.status();
        }));
        !s.ok())
        return s;

    // A run that compares the whole book holds what this device knows of it (its own size, not
    // the answer's): href -> ETag, and whether the answer named it. One that follows a token
    // looks up only the cards the answer names, so that it costs what changed.
    struct Known {
        std::string etag;
        bool listed = false;
    };
    std::unordered_map<std::string, Known> known;
    bool full = false;
    auto compare_all = [&]() -> Status {
        full = true;
        known.clear();
        return in_store(m_db->read([&]() -> store::Status {
            auto items = m_state.items();
            if (!items.ok())
                return items.status();
            for (Item& i : items.value())
                known[std::move(i.href)] = Known { std::move(i.etag) };
            return {};
        }));
    };
    // The ETag this device holds for `href`; nullopt when it holds no such card.
    auto held = [&](const std::string& href) -> Result<std::optional<std::string>> {
        if (full) {
            auto it = known.find(href);
            if (it == known.end())
                return std::optional<std::string>();
            return std::optional<std::string>(it->second.etag);
        }
        std::optional<std::string> etag;
        if (Status s = in_store(m_db->read([&]() -> store::Status {
                auto item = m_state.item_by_href(href);
                if (item.ok() && item.value())
                    etag = item.value()->etag;
                return item.status();
            }));
            !s.ok())
            return s;
        return etag;
    };

    // The answers are read as they arrive: what is new or changed goes to the spool, what has
    // gone (only what this device holds) to `removed`.
    auto to_fetch = std::make_unique<HrefSpool>();
    std::vector<std::string> removed;
    auto on_listed = [&](RemoteEtag&& r) -> Status {
        if (full) {
            auto it = known.find(r.href);
            if (it != known.end() && it->second.listed)
                return {};
            if (it != known.end())
                it->second.listed = true;
        }
        Result<std::optional<std::string>> etag = held(r.href);
        if (!etag.ok())
            return etag.status();
        return etag.value() == r.etag ? Status() : to_fetch->add(r.href);
    };
    auto on_removed = [&](std::string&& href) -> Status {
        Result<std::optional<std::string>> etag = held(href);
        if (!etag.ok())
            return etag.status();
        if (etag.value())
            removed.push_back(std::move(href));
        return {};
    };
    // Everything again, from the start: what an answer that failed half way named is forgotten.
    auto start_over = [&]() -> Status {
        to_fetch = std::make_unique<HrefSpool>();
        removed.clear();
        return compare_all();
    };
    std::string new_token;
    // The report is asked for, not looked up: some servers answer it without naming it among
    // their reports (or name it in a form of their own).
    bool by_report = m_options.use_sync_collection;
    if (!by_report || token.empty())
        if (Status s = compare_all(); !s.ok())
            return s;
    if (by_report) {
        bool refused = false;
        Result<ChangesPage> page = m_book.changes_since(token, refused, on_listed, on_removed);
        if (!page.ok() && refused) {
            // The server forgot the token: removals are found by comparison.
            token.clear();
            if (Status s = start_over(); !s.ok())
                return s;
            page = m_book.changes_since(token, refused, on_listed, on_removed);
        }
        if (!page.ok() && token.empty() && report_unanswered(page.status().trouble())) {
            if (Status s = start_over(); !s.ok())
                return s;
            by_report = false;
        }
        for (; by_report;) {
            if (!page.ok())
                return page.status();
            new_token = page->token;
            if (!page->truncated)
                break;
            page = m_book.changes_since(new_token, refused, on_listed, on_removed);
        }
    }
    if (!by_report)
        if (Status s = m_book.list(on_listed); !s.ok())
            return s;
    if (full)
        for (const auto& [href, k] : known)
            if (!k.etag.empty() && !k.listed)
                removed.push_back(href);

    if (to_fetch->size() && !m_unsynced_read)
        if (Status s = pairing_candidates(); !s.ok())
            return s;
    const std::string* token_to_keep = new_token.empty() ? nullptr : &new_token;
    if (!to_fetch->size())
        return apply({}, removed, token_to_keep, report);
    for (size_t at = 0; at < to_fetch->size(); at += m_options.batch) {
        if (Status s = stop_asked(); !s.ok())
            return s;
        Result<std::vector<std::string>> slice = to_fetch->next(m_options.batch);
        if (!slice.ok())
            return slice.status();
        Result<std::vector<RemoteCard>> cards = fetch_batch(slice.value(), report);
        if (!cards.ok())
            return cards.status();
        bool last = at + m_options.batch >= to_fetch->size();
        if (Status s = apply(cards.value(), last ? removed : std::vector<std::string>(), last ? token_to_keep : nullptr,
                             report);
            !s.ok())
            return s;
    }
    return {};
}

// A server that fails on a batch with an error of its own (500: one card it cannot give, say;
// not 503, which says it is busy) is asked for halves of it, down to single cards: each card it
// still cannot give is named and left as it is, the others come. A server that fails on every
// card of the batch fails the run.
Result<std::vector<RemoteCard>> Syncer::fetch_batch(const std::vector<std::string>& hrefs, SyncReport& report)
{
    std::vector<RemoteCard> out;
    std::vector<std::pair<std::string, Status>> unserved;
    std::function<Status(std::span<const std::string>)> fetch = [&](std::span<const std::string> part) -> Status {
        Result<std::vector<RemoteCard>> cards = m_book.fetch(std::vector<std::string>(part.begin(), part.end()));
        if (cards.ok()) {
            std::move(cards->begin(), cards->end(), std::back_inserter(out));
            return {};
        }
        if (cards.status().http_status() != 500)
            return cards.status();
        if (part.size() == 1) {
            unserved.emplace_back(part.front(), cards.status());
            return {};
        }
        if (Status s = fetch(part.first(part.size() / 2)); !s.ok())
            return s;
        return fetch(part.subspan(part.size() / 2));
    };
    if (Status s = fetch(hrefs); !s.ok())
        return s;
    if (!unserved.empty() && unserved.size() == hrefs.size())
        return unserved.front().second;
    for (const auto& [href, why] : unserved)
        report.notes.push_back("the server's card " + href + " cannot be fetched (" + why.message() +
                               "); it is left as it is");
    return out;
}

Status Syncer::apply(const std::vector<RemoteCard>& cards, const std::vector<std::string>& removed,
                     const std::string* token, SyncReport& report)
{
    // Counted aside: a batch that rolls back did nothing.
    SyncReport batch;
    Status failure;
    store::Status s = m_db->write([&]() -> store::Status {
        batch = SyncReport {};
        for (const RemoteCard& card : cards)
            if (failure = apply_card(card, batch); !failure.ok())
                return store::Status(store::Fault::other, failure.message());
        for (const std::string& href : removed)
            if (failure = apply_removal(href, batch); !failure.ok())
                return store::Status(store::Fault::other, failure.message());
        return token ? m_state.set_setting(k_token_setting, *token) : store::Status();
    });
    if (!failure.ok())
        return failure;
    if (!s.ok())
        return in_store(s);
    report.downloaded += batch.downloaded;
    report.deleted_here += batch.deleted_here;
    report.conflicts += batch.conflicts;
    report.notes.insert(report.notes.end(), batch.notes.begin(), batch.notes.end());
    return {};
}

// Inside the batch's transaction.
Status Syncer::apply_card(const RemoteCard& remote, SyncReport& report)
{
    Result<Card> parsed = card_of(remote.data);
    if (!parsed.ok()) {
        report.notes.push_back("the server's card " + remote.href + " cannot be read (" + parsed.status().message() +
                               "); it is left as it is");
        return {};
    }
    Card card = std::move(parsed.value());
    std::string hash = content_hash(card);
    std::string uid = uid_in(remote.data);
    if (uid.empty())
        uid = new_uuid();
    Item item { 0, remote.href, uid, remote.etag, hash };

    auto known = m_state.item_by_href(remote.href);
    if (!known.ok())
        return in_store(known.status());
    if (!known.value()) {
        // A contact of this device that was never synced and holds the same: the same contact.
        auto [first, end] = m_unsynced.equal_range(hash);
        for (auto it = first; it != end; ++it) {
            auto linked = m_state.item_by_oid(it->second);
            auto mine = local_card(it->second);
            if (!linked.ok() || !mine.ok())
                return in_store(linked.ok() ? mine.status() : linked.status());
            if (linked.value() || !mine.value() || content_hash(*mine.value()) != hash)
                continue;
            item.oid = it->second;
            m_unsynced.erase(it);
            if (store::Status s = m_state.put_item(item); !s.ok())
                return in_store(s);
            return in_store(m_state.clear_mark(item.oid, std::nullopt));
        }
        auto oid = insert_contact(std::move(card));
        if (!oid.ok())
            return in_store(oid.status());
        item.oid = oid.value();
        ++report.downloaded;
        if (store::Status s = m_state.put_item(item); !s.ok())
            return in_store(s);
        return in_store(m_state.clear_mark(item.oid, std::nullopt));
    }

    const Item& was = *known.value();
    if (was.etag == remote.etag)
        return {};
    auto mark = m_state.mark_of(was.oid);
    auto mine = local_card(was.oid);
    if (!mark.ok() || !mine.ok())
        return in_store(mark.ok() ? mine.status() : mark.status());
    item.oid = was.oid;

    if (!mark.value() || !mine.value()) {
        if (mark.value() && !mine.value())
            report.notes.push_back("kept: " + name_of(card) +
                                   " was deleted here but changed on the server; the server's version is back");
        if (mine.value()) {
            if (store::Status s = overwrite_contact(was.oid, std::move(card)); !s.ok())
                return in_store(s);
        } else {
            auto oid = insert_contact(std::move(card));
            if (!oid.ok())
                return in_store(oid.status());
            if (store::Status s = m_state.drop_item(was.oid); !s.ok())
                return in_store(s);
            if (store::Status s = m_state.clear_mark(was.oid, std::nullopt); !s.ok())
                return in_store(s);
            item.oid = oid.value();
        }
        ++report.downloaded;
        if (store::Status s = m_state.put_item(item); !s.ok())
            return in_store(s);
        return in_store(m_state.clear_mark(item.oid, std::nullopt));
    }

    // Changed on both sides since the last sync.
    Card& local = *mine.value();
    if (content_hash(local) == hash) {
        if (store::Status s = m_state.put_item(item); !s.ok())
            return in_store(s);
        return in_store(m_state.clear_mark(item.oid, *mark.value()));
    }
    if (was.etag.empty()) {
        // This device's own new card, its upload confirmed only now; the later edit goes up next.
        item.hash = was.hash;
        return in_store(m_state.put_item(item));
    }
    std::string name = name_of(local);
    Card copy = local;
    drop_uid(copy);
    std::u16string& categories = copy.contact[pim::Field::categories];
    categories += (categories.empty() ? u"" : u", ") + std::u16string(k_conflicts_category);
    if (store::Status s = overwrite_contact(was.oid, std::move(card)); !s.ok())
        return in_store(s);
    auto copy_oid = insert_contact(std::move(copy));
    if (!copy_oid.ok())
        return in_store(copy_oid.status());
    ++report.conflicts;
    ++report.downloaded;
    report.notes.push_back("conflict: " + name +
                           " was changed here and on the server: the server's version is kept, and this "
                           "device's version is a new contact in category Conflicts");
    if (store::Status s = m_state.put_item(item); !s.ok())
        return in_store(s);
    return in_store(m_state.clear_mark(item.oid, std::nullopt));
}

// Inside the batch's transaction.
Status Syncer::apply_removal(const std::string& href, SyncReport& report)
{
    auto known = m_state.item_by_href(href);
    if (!known.ok() || !known.value())
        return in_store(known.status());
    std::int64_t oid = known.value()->oid;
    auto mark = m_state.mark_of(oid);
    auto mine = local_card(oid);
    if (!mark.ok() || !mine.ok())
        return in_store(mark.ok() ? mine.status() : mark.status());
    if (store::Status s = m_state.drop_item(oid); !s.ok())
        return in_store(s);
    if (mark.value() && mine.value()) {
        // Changed here: this version goes up again as a new card.
        report.notes.push_back("kept: " + name_of(*mine.value()) +
                               " was deleted on the server but changed here; it goes up again");
        return {};
    }
    if (mine.value()) {
        if (store::Status s = pim::delete_contact_in(*m_db, static_cast<CEOID>(oid)); !s.ok())
            return in_store(s);
        ++report.deleted_here;
    }
    return in_store(m_state.clear_mark(oid, std::nullopt));
}

} // namespace vq::sync
