// The phone's side of the call log: database "clog.db" in volume "pim.vol" of the device root,
// sorted by start time (newest first), and by type code then start time (the newest first);
// records as the phone writes them.
#pragma once

#include "store/status.h"
#include "store/store.h"

#include <platform/cedb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq::phone {

constexpr CEPROPID k_prop_start = 0x00020040;  // FILETIME, UTC
constexpr CEPROPID k_prop_end = 0x00030040;    // FILETIME, UTC
constexpr CEPROPID k_prop_type = 0x00040003;   // I4 call type code
constexpr CEPROPID k_prop_number = 0x0006001F; // text
constexpr CEPROPID k_prop_name = 0x0007001F;   // text
constexpr CEPROPID k_prop_note = 0x000B001F;   // text: device path of the note file

// Type codes the phone writes.
constexpr std::uint16_t k_type_missed = 4;
constexpr std::uint16_t k_type_outgoing = 5;
constexpr std::uint16_t k_type_incoming = 6;

struct Call {
    CEOID oid = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::optional<std::uint16_t> type;
    std::optional<std::u16string> number;
    std::optional<std::u16string> name;
    std::optional<std::u16string> note;
};

// Makes pim.vol and clog.db in the device root unless they exist, with their sort orders.
store::Status create_call_log();
// Adds the call (its oid is ignored); the new record's oid.
store::Result<CEOID> record_call(const Call& call);
// Adds all the calls in one transaction, with what `also` writes to the call log's volume
// (`volume`) in the same transaction when it is given.
store::Status record_calls(const std::vector<Call>& calls,
                           const std::function<store::Status(store::Store& volume)>& also = {});
// The call log's volume (pim.vol), for tables of the phone's own beside the log.
store::Result<std::shared_ptr<store::Store>> call_log_volume();
// Removes every call, in one transaction.
store::Status clear_calls();
// Up to `limit` calls, newest first, read through the platform's database functions.
store::Result<std::vector<Call>> newest_calls(std::size_t limit);

} // namespace vq::phone
