// Outcome of a store operation: a fault kind callers can act on and a message for people.
#pragma once

#include "base/result.h"

#include <string>
#include <string_view>
#include <utility>

namespace vq::store {

enum class Fault {
    none,
    busy,        // another connection held the lock past the busy timeout
    corrupt,     // not a database, or a damaged one
    not_found,   // the store file does not exist (opened without create)
    cannot_open, // the file or its folder cannot be opened or created
    read_only,
    full,
    constraint,
    version, // the file was written by a newer schema than this program knows
    misuse,  // a programming error: nested transaction, bad SQL, wrong thread of use
    io,
    other,
};

class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Fault fault, std::string message)
        : m_fault(fault)
        , m_message(std::move(message))
    {
    }

    bool ok() const { return m_fault == Fault::none; }
    Fault fault() const { return m_fault; }
    const std::string& message() const { return m_message; }

private:
    Fault m_fault = Fault::none;
    std::string m_message;
};

// Fault::corrupt for the store file at `path`, naming the file and the way back.
inline Status damaged(const std::string& path, std::string_view why)
{
    return Status(Fault::corrupt, "store " + path + " is damaged (" + std::string(why) +
                                      "); nothing more is written to it. To go on, move it aside and put back a "
                                      "copy, or let a new empty one be made; `sqlite3 " +
                                      path + " .recover` saves what can still be read");
}

// A value or the Status that explains its absence.
template <typename T>
using Result = base::Result<T, Status>;

} // namespace vq::store
