// The folder's items: the contacts that pass the collection's restrictions, read once in file-as
// order when they are first asked for.
#pragma once

#include "pim/records.h"
#include "pim/session.h"

namespace vq::pim {

class ItemCollection final : public IPOutlookItemCollection, public Counted<ItemCollection> {
public:
    static HRESULT create(std::shared_ptr<Session> session, std::vector<Restriction> where,
                          IPOutlookItemCollection** out);

    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release(); }
    HRESULT get_Count(int* count) override;
    HRESULT Item(int index, IContact** contact) override;
    HRESULT Restrict(LPCWSTR restriction, IPOutlookItemCollection** restricted) override;

private:
    ItemCollection(std::shared_ptr<Session> session, std::vector<Restriction> where);
    // The rows are read when they are first asked for: a session opens the folder's collection
    // whether it lists contacts or not, and a restricted collection is read on its own.
    HRESULT load();

    std::shared_ptr<Session> m_session;
    std::vector<Restriction> m_where;
    std::shared_ptr<const ContactRows> m_rows; // shared with the contacts handed out; null until read
};

} // namespace vq::pim
