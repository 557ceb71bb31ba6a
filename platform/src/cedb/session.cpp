// Sessions hold their transaction as the volume's held write.
#include "cedb/session.h"

namespace vq::cedb {

Session::~Session()
{
    if (m_in_transaction)
        (void)end(false);
}

store::Status Session::begin()
{
    store::Status begun = m_volume->begin_held_write();
    m_in_transaction = begun.ok();
    return begun;
}

store::Status Session::end(bool commit)
{
    m_in_transaction = false;
    return m_volume->end_held_write(commit);
}

} // namespace vq::cedb
