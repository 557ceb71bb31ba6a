// Items collections and their restriction.
#include "pim/items.h"

#include "pim/contact_object.h"

namespace vq::pim {

HRESULT ItemCollection::create(std::shared_ptr<Session> session, std::vector<Restriction> where,
                               IPOutlookItemCollection** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto contacts = list_contacts(*session->db, where);
    if (!contacts.ok())
        return hresult_of(contacts.status());
    *out = new ItemCollection(std::move(session), std::move(where), std::move(contacts.value()));
    return S_OK;
}

ItemCollection::ItemCollection(std::shared_ptr<Session> session, std::vector<Restriction> where,
                               std::vector<Contact> contacts)
    : m_session(std::move(session))
    , m_where(std::move(where))
    , m_contacts(std::move(contacts))
{
}

HRESULT ItemCollection::get_Count(int* count)
{
    if (!count)
        return E_POINTER;
    *count = static_cast<int>(m_contacts.size());
    return S_OK;
}

HRESULT ItemCollection::Item(int index, IContact** contact)
{
    if (!contact)
        return E_POINTER;
    *contact = nullptr;
    if (index < 1 || index > static_cast<int>(m_contacts.size()))
        return E_INVALIDARG;
    *contact = new ContactObject(m_session, m_contacts[index - 1]);
    return S_OK;
}

HRESULT ItemCollection::Restrict(LPCWSTR restriction, IPOutlookItemCollection** restricted)
{
    if (!restricted)
        return E_POINTER;
    *restricted = nullptr;
    if (!restriction)
        return E_INVALIDARG;
    auto parsed = parse_restriction(restriction);
    if (!parsed)
        return E_INVALIDARG;
    std::vector<Restriction> where = m_where;
    where.push_back(std::move(*parsed));
    return create(m_session, std::move(where), restricted);
}

} // namespace vq::pim
