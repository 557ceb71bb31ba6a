// A database session: a volume and the transaction the session may hold on it (store.h's held
// write), which makes the changes of a batch one, all or nothing. A session closed with its
// transaction still open rolls it back.
#pragma once

#include "base/handles.h"
#include "store/store.h"

#include <memory>

namespace vq::cedb {

class Session : public base::KernelObject {
public:
    explicit Session(std::shared_ptr<store::Store> volume)
        : m_volume(std::move(volume))
    {
    }
    ~Session() override;

    const std::shared_ptr<store::Store>& volume() const { return m_volume; }
    bool in_transaction() const { return m_in_transaction; }
    store::Status begin();
    // Commits, or rolls back when `commit` is false; the transaction is over either way.
    store::Status end(bool commit);

private:
    std::shared_ptr<store::Store> m_volume;
    bool m_in_transaction = false;
};

} // namespace vq::cedb
