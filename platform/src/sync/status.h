// Outcome of a sync step: what kind of trouble (so the caller knows whether trying again later
// can help) and a message for people. Messages never hold the password.
#pragma once

#include "base/result.h"

#include <string>
#include <utility>

namespace vq::sync {

enum class Trouble {
    none,
    network,     // the server could not be reached or the connection broke: try again later
    server,      // the server answered 5xx: try again later
    tls,         // the server's certificate does not verify
    auth,        // user name or password refused
    not_found,   // the URL names nothing on the server
    not_carddav, // the server does not speak WebDAV / CardDAV
    protocol,    // an answer that makes no sense (bad XML, missing parts)
    refused,     // the server refused a request for a reason of its own (4xx)
    config,      // the account, the URL or the password source is unusable
    store,       // the device's contact store failed
    stopped,     // asked to stop (SIGTERM): what was done is kept, the rest is for the next run
};

// Whether a later run may succeed without anyone changing anything.
inline bool passing(Trouble t) { return t == Trouble::network || t == Trouble::server; }
// Whether no run can succeed until the account is set anew (or its password file or the server's
// certificate is mended): the password or certificate refused, a URL that names no address book.
inline bool account_fault(Trouble t)
{
    return t == Trouble::config || t == Trouble::auth || t == Trouble::tls || t == Trouble::not_found ||
           t == Trouble::not_carddav;
}

class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Trouble trouble, std::string message, long http_status = 0)
        : m_trouble(trouble)
        , m_message(std::move(message))
        , m_http_status(http_status)
    {
    }

    bool ok() const { return m_trouble == Trouble::none; }
    Trouble trouble() const { return m_trouble; }
    const std::string& message() const { return m_message; }
    // The server's answer that made the trouble (500, 503 ...); 0 when none did.
    long http_status() const { return m_http_status; }

private:
    Trouble m_trouble = Trouble::none;
    std::string m_message;
    long m_http_status = 0;
};

// A value or the Status that explains its absence.
template <typename T>
using Result = base::Result<T, Status>;

} // namespace vq::sync
