// Outcome of a sync step: what kind of trouble (so the caller knows whether trying again later
// can help) and a message for people. Messages never hold the password.
#pragma once

#include <cassert>
#include <optional>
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
};

// Whether a later run may succeed without anyone changing anything.
inline bool passing(Trouble t) { return t == Trouble::network || t == Trouble::server; }

class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Trouble trouble, std::string message) : m_trouble(trouble), m_message(std::move(message)) {}

    bool ok() const { return m_trouble == Trouble::none; }
    Trouble trouble() const { return m_trouble; }
    const std::string& message() const { return m_message; }

private:
    Trouble m_trouble = Trouble::none;
    std::string m_message;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status status) : m_status(std::move(status)) { assert(!m_status.ok()); }

    bool ok() const { return m_value.has_value(); }
    const Status& status() const { return m_status; }
    T& value()
    {
        assert(ok());
        return *m_value;
    }
    const T& value() const
    {
        assert(ok());
        return *m_value;
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    std::optional<T> m_value;
    Status m_status;
};

} // namespace vq::sync
