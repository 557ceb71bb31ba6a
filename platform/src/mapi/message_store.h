// The device's messaging data in one store file, messages.db: its message stores (SMS, the
// e-mail accounts) and the Outbox, whose messages each belong to one of those stores.
#pragma once

#include "store/store.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vq::mapi {

struct OutboxMessage {
    std::int64_t id;
    std::u16string service; // the message store's display name
    std::u16string name;    // the recipient's name, may be empty
    std::u16string address; // number or e-mail address
    std::uint64_t time;     // file time, UTC
};

// The file in the device root; with OpenMode::existing a device without one fails (not_found).
store::Result<std::shared_ptr<store::Store>> open_message_file(store::OpenMode mode);

// Adds the stores not there yet, in order (positions follow the order of adding).
store::Status add_message_stores(const std::vector<std::u16string>& names);
store::Result<std::vector<std::u16string>> message_store_names();
// The e-mail account a message that names none goes from: the first store that is not "SMS";
// Fault::constraint when there is none.
store::Result<std::u16string> default_mail_store();

// Fails with Fault::constraint when the device has no store of that name, Fault::not_found
// when it has no message file.
store::Status add_to_outbox(const OutboxMessage& message);
// Oldest first.
store::Result<std::vector<OutboxMessage>> outbox_messages();

} // namespace vq::mapi
