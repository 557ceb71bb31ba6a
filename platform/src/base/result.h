// A value, or the status that explains why there is none. `Status` is a component's own outcome
// type (anything with ok()); each component names its Result after it.
#pragma once

#include <cassert>
#include <optional>
#include <utility>

namespace vq::base {

template <typename T, typename Status>
class [[nodiscard]] Result {
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Status status)
        : m_status(std::move(status))
    {
        assert(!m_status.ok());
    }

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

} // namespace vq::base
