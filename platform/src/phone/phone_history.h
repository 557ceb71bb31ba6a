// The call history that the desktop's phone program keeps (GNOME Calls, the phone program of
// Phosh phones): an SQLite store `records.db` in its folder of the user's data
// ($CALLS_RECORD_DIR when set, else $XDG_DATA_HOME/calls), one row of table "calls" per call
// with the other party ("target"), whether it came in ("inbound"), and the times it started, was
// answered and ended as ISO 8601 texts; its schema version in table "_gom_version". Read only:
// nothing here writes to that store.
#pragma once

#include "store/status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vq::phone {

// The store's path where the phone program keeps it.
std::string phone_history_path();

struct PhoneRecord {
    std::int64_t id = 0;
    std::string start_text; // as stored: with the id, what tells this call from any other
    std::string target;     // the number (or address) as the phone program shows it
    bool inbound = false;
    bool answered = false;
    std::uint64_t start = 0, end = 0; // FILETIME, UTC
};

struct PhoneHistory {
    std::vector<PhoneRecord> ended;   // the calls that have ended, by id
    std::vector<std::string> skipped; // what was wrong with each record left out
};

// The calls that have ended. Fails, naming the store, when it is missing (Fault::not_found),
// locked by its writer (Fault::busy), of a version this reader does not know (Fault::version),
// not the phone program's (Fault::constraint) or damaged (Fault::corrupt). A record whose times
// cannot be read is left out and said why.
store::Result<PhoneHistory> read_phone_history(const std::string& path);

// An ISO 8601 date and time (seconds, an optional fraction, Z or an offset; no zone is UTC) as
// FILETIME; null when it is not one.
std::optional<std::uint64_t> filetime_from_iso8601(const std::string& text);

} // namespace vq::phone
