// Message stores and the Outbox on messages.db.
#include "mapi/message_store.h"

#include "fs/device.h"
#include "fs/device_store.h"
#include "store/rows.h"

namespace vq::mapi {

namespace {

// Each operation opens messages.db anew through open_message_file, which runs the migrations
// below, and then does its work inside one read or write of the store. Stores are known to callers
// by their unique display name, while outbox rows refer to them by id, so a store has to be added
// before a message can be queued for it. Only add_message_stores opens the file with
// OpenMode::create; the other operations pass back the failure when the device has no file yet.
constexpr const char* k_migrations[] = {
    "CREATE TABLE message_stores(id INTEGER PRIMARY KEY, display_name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE outbox(id INTEGER PRIMARY KEY,"
    " store_id INTEGER NOT NULL REFERENCES message_stores(id),"
    " recipient_name TEXT NOT NULL, address TEXT NOT NULL, time INTEGER NOT NULL);",
};

} // namespace

store::Result<std::shared_ptr<store::Store>> open_message_file(store::OpenMode mode)
{
    auto opened = fs::open_device_store(fs::device_root() + "/messages.db", mode);
    if (!opened.ok())
        return opened.status();
    // Runs on every open, in either mode, so the callers prepare their statements without checking
    // for the tables first.
    if (store::Status s = opened.value()->migrate("messages", k_migrations); !s.ok())
        return s;
    return opened;
}

store::Status add_message_stores(const std::vector<std::u16string>& names)
{
    auto opened = open_message_file(store::OpenMode::create);
    if (!opened.ok())
        return opened.status();
    store::Store& db = *opened.value();
    return db.write([&]() -> store::Status {
        for (const auto& name : names) {
            // The UNIQUE display name makes a repeated name a no-op that keeps its old id and so
            // its position: with "SMS" and "Work" stored, adding "Work" and "Home" inserts only
            // "Home", which is listed third.
            auto insert = db.prepare("INSERT OR IGNORE INTO message_stores(display_name) VALUES(?)");
            if (!insert.ok())
                return insert.status();
            if (store::Status s = insert->bind(1, std::u16string_view(name)).run(); !s.ok())
                return s;
        }
        return {};
    });
}

store::Result<std::vector<std::u16string>> message_store_names()
{
    auto opened = open_message_file(store::OpenMode::existing);
    if (!opened.ok())
        return opened.status();
    store::Store& db = *opened.value();
    std::vector<std::u16string> names;
    store::Status s = db.read([&]() -> store::Status {
        // default_mail_store relies on this order to find the first account, so it must stay the
        // order of adding.
        auto query = db.prepare("SELECT display_name FROM message_stores ORDER BY id");
        if (!query.ok())
            return query.status();
        return store::for_each_row(query.value(), [&](const store::Statement& r) { names.push_back(r.text16(0)); });
    });
    if (!s.ok())
        return s;
    return names;
}

store::Result<std::u16string> default_mail_store()
{
    auto names = message_store_names();
    if (!names.ok())
        return names.status();
    // The comparison is exact: "SMS", "Work", "Home" gives "Work". A list that is empty or holds
    // only "SMS" falls through to the constraint fault.
    for (const std::u16string& name : names.value())
        if (name != u"SMS")
            return name;
    return store::Status(store::Fault::constraint, "the device has no e-mail account");
}

store::Status add_to_outbox(const OutboxMessage& message)
{
    auto opened = open_message_file(store::OpenMode::existing);
    if (!opened.ok())
        return opened.status();
    store::Store& db = *opened.value();
    return db.write([&]() -> store::Status {
        auto find = db.prepare("SELECT id FROM message_stores WHERE display_name = ?");
        if (!find.ok())
            return find.status();
        auto row = find->bind(1, std::u16string_view(message.service)).step();
        if (!row.ok())
            return row.status();
        // A step that succeeds without a row means the name is unknown, which is kept apart from a
        // failed query above.
        if (!row.value())
            return store::Status(store::Fault::constraint, "the device has no message store of that name");
        std::int64_t store_id = find->int64(0);
        // message.id is not used; SQLite assigns the new row's id.
        auto insert = db.prepare("INSERT INTO outbox(store_id, recipient_name, address, time) VALUES(?, ?, ?, ?)");
        if (!insert.ok())
            return insert.status();
        // SQLite integers are signed 64-bit, so the file time is stored as signed and
        // outbox_messages casts it back, which restores the same value.
        return insert->bind(1, store_id)
            .bind(2, std::u16string_view(message.name))
            .bind(3, std::u16string_view(message.address))
            .bind(4, static_cast<std::int64_t>(message.time))
            .run();
    });
}

store::Result<std::vector<OutboxMessage>> outbox_messages()
{
    auto opened = open_message_file(store::OpenMode::existing);
    if (!opened.ok())
        return opened.status();
    store::Store& db = *opened.value();
    std::vector<OutboxMessage> messages;
    store::Status s = db.read([&]() -> store::Status {
        // Ordering by id gives the order of queuing, whatever the messages' own times say.
        auto query = db.prepare("SELECT o.id, s.display_name, o.recipient_name, o.address, o.time"
                                " FROM outbox o JOIN message_stores s ON s.id = o.store_id ORDER BY o.id");
        if (!query.ok())
            return query.status();
        return store::for_each_row(query.value(), [&](const store::Statement& r) {
            // The values fill OutboxMessage by position, so the SELECT list must keep the order of
            // its fields.
            messages.push_back(
                { r.int64(0), r.text16(1), r.text16(2), r.text16(3), static_cast<std::uint64_t>(r.int64(4)) });
        });
    });
    if (!s.ok())
        return s;
    return messages;
}

} // namespace vq::mapi
