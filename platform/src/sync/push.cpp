// Sending this device's changes up, oldest mark first, a batch at a time. A contact that has
// never been on the server gets its href and UID kept in the store before its first PUT, so a
// run cut short after the PUT finds the card again instead of making it twice. Every PUT and
// DELETE names the version it replaces; one the server changed meanwhile is left marked, and
// the next pull settles it as a conflict.
#include "sync/engine.h"
#include "sync/uuid.h"

#include "base/utf.h"
#include "pim/records.h"

namespace vq::sync {

namespace {

constexpr size_t k_push_batch = 50;

enum class Job { put, remove, forget };

// A request that fails for this one card is said in the notes, and the others go on; any other
// trouble (the network, the password, a stop) would meet every later request too.
bool refused_for_this_card(Trouble t) { return t == Trouble::refused || t == Trouble::protocol; }

} // namespace

struct Upload {
    Mark mark;
    Job job = Job::forget;
    Item item;
    bool first = false; // the card's first PUT
    std::string text;   // the vCard to PUT
    std::string hash;
    std::string name;
    // Filled by the request.
    bool sent = false;
    WriteOutcome outcome = WriteOutcome::done;
    std::string refusal;
};

Status Syncer::push(SyncReport& report, bool& pull_again)
{
    Mark after { 0, 0 };
    for (;;) {
        if (Status s = stop_asked(); !s.ok())
            return s;
        std::vector<Upload> uploads;
        if (Status s = gather_uploads(after, uploads); !s.ok() || uploads.empty())
            return s;
        if (Status s = reserve_places(uploads); !s.ok())
            return s;
        Status stopped = send_uploads(uploads);
        // What was sent is settled, also when the run stops here.
        if (Status s = settle_uploads(uploads, report, pull_again); !s.ok())
            return s;
        if (!stopped.ok())
            return stopped;
    }
}

// The marks after `after`, each with what its contact needs: a PUT of its card, a DELETE of
// the card it had, or nothing (made and deleted between two runs).
Status Syncer::gather_uploads(Mark& after, std::vector<Upload>& uploads)
{
    return in_store(m_db->read([&]() -> store::Status {
        auto marks = m_state.marks_after(after, k_push_batch);
        if (!marks.ok())
            return marks.status();
        for (const Mark& m : marks.value()) {
            after = m;
            if (m_refused.count(m.oid))
                continue;
            auto item = m_state.item_by_oid(m.oid);
            auto card = local_card(m.oid);
            if (!item.ok() || !card.ok())
                return item.ok() ? card.status() : item.status();
            Upload u { m };
            if (card.value()) {
                u.job = Job::put;
                u.first = !item.value() || item.value()->etag.empty();
                if (item.value()) {
                    u.item = *item.value();
                } else {
                    // The card keeps a UID the contact came with; its href is ours.
                    std::string name = new_uuid();
                    std::string own = kept_uid(*card.value());
                    u.item.oid = m.oid;
                    u.item.uid = own.empty() ? name : own;
                    u.item.href = m_book.new_href(name);
                }
                u.text = vcard_of(*card.value(), u.item.uid);
                u.hash = content_hash(*card.value());
                u.name = base::utf16_to_utf8(card.value()->contact[pim::Field::file_as]);
            } else if (item.value()) {
                u.job = Job::remove;
                u.item = *item.value();
            }
            uploads.push_back(std::move(u));
        }
        return {};
    }));
}

// New cards' places, kept before anything is sent.
Status Syncer::reserve_places(const std::vector<Upload>& uploads)
{
    return in_store(m_db->write([&]() -> store::Status {
        for (const Upload& u : uploads)
            if (u.job == Job::put && u.item.etag.empty())
                if (store::Status s = m_state.put_item(u.item); !s.ok())
                    return s;
        return {};
    }));
}

// The requests, until one meets trouble that every later one would meet too (returned) or a
// stop is asked for; each upload sent says what its request did.
Status Syncer::send_uploads(std::vector<Upload>& uploads)
{
    for (Upload& u : uploads) {
        if (Status s = stop_asked(); !s.ok())
            return s;
        Status failure;
        if (u.job == Job::put) {
            Result<WriteResult> w = m_book.put(u.item.href, u.text, u.item.etag);
            if (w.ok() && u.first && w->outcome == WriteOutcome::changed_meanwhile) {
                // The card is there already: this device's own earlier PUT landed.
                Result<std::string> etag = m_book.etag_of(u.item.href);
                w = etag.ok() ? m_book.put(u.item.href, u.text, etag.value()) : Result<WriteResult>(etag.status());
            }
            if (w.ok() && w->outcome == WriteOutcome::done && w->etag.empty()) {
                Result<std::string> etag = m_book.etag_of(u.item.href);
                w = etag.ok() ? Result<WriteResult>(WriteResult { WriteOutcome::done, etag.value() }) : etag.status();
            }
            if (w.ok()) {
                u.outcome = w->outcome;
                u.item.etag = w->etag;
            } else {
                failure = w.status();
            }
        } else if (u.job == Job::remove) {
            Result<WriteOutcome> w = m_book.remove(u.item.href, u.item.etag);
            if (w.ok())
                u.outcome = w.value();
            else
                failure = w.status();
        }
        if (!failure.ok()) {
            if (!refused_for_this_card(failure.trouble()))
                return failure;
            u.refusal = failure.message();
        }
        u.sent = true;
    }
    return {};
}

// What the sent uploads did, in one transaction; a card changed or deleted on the server
// meanwhile asks for another pull.
Status Syncer::settle_uploads(const std::vector<Upload>& uploads, SyncReport& report, bool& pull_again)
{
    SyncReport batch;
    bool again = false;
    store::Status settled = m_db->write([&]() -> store::Status {
        batch = SyncReport {};
        again = false;
        for (const Upload& u : uploads) {
            if (!u.sent)
                continue;
            if (!u.refusal.empty()) {
                batch.notes.push_back("the server refused " + (u.name.empty() ? u.item.href : "\"" + u.name + "\"") +
                                      ": " + u.refusal);
                continue;
            }
            if (u.outcome == WriteOutcome::changed_meanwhile) {
                again = true;
                continue;
            }
            if (u.job == Job::put && u.outcome == WriteOutcome::gone) {
                // Deleted on the server meanwhile: this version goes up as a new card.
                if (store::Status s = m_state.drop_item(u.item.oid); !s.ok())
                    return s;
                again = true;
                continue;
            }
            if (u.job == Job::put) {
                Item done = u.item;
                done.hash = u.hash;
                if (store::Status s = m_state.put_item(done); !s.ok())
                    return s;
                ++batch.uploaded;
            } else if (u.job == Job::remove) {
                if (store::Status s = m_state.drop_item(u.item.oid); !s.ok())
                    return s;
                batch.deleted_there += u.outcome == WriteOutcome::done;
            }
            if (store::Status s = m_state.clear_mark(u.mark.oid, u.mark.mark); !s.ok())
                return s;
        }
        return {};
    });
    if (!settled.ok())
        return in_store(settled);
    for (const Upload& u : uploads)
        if (u.sent && !u.refusal.empty())
            m_refused.insert(u.mark.oid);
    report.uploaded += batch.uploaded;
    report.deleted_there += batch.deleted_there;
    report.notes.insert(report.notes.end(), batch.notes.begin(), batch.notes.end());
    pull_again = pull_again || again;
    return {};
}

} // namespace vq::sync
