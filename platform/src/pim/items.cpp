// Items collections and their restriction.
#include "pim/items.h"

#include "pim/contact_object.h"

namespace vq::pim {

HRESULT ItemCollection::create(std::shared_ptr<Session> session, std::vector<Restriction> where,
                               IPOutlookItemCollection** out)
{
    if (!out)
        return E_POINTER;
    *out = new ItemCollection(std::move(session), std::move(where));
    return S_OK;
}

ItemCollection::ItemCollection(std::shared_ptr<Session> session, std::vector<Restriction> where)
    : m_session(std::move(session))
    , m_where(std::move(where))
{
}

HRESULT ItemCollection::load()
{
    if (m_rows)
        return S_OK;
    // What the lists show and narrow by; a contact asked for another field reads itself whole.
    auto rows = list_rows(*m_session->db, m_where, collection_fields());
    if (!rows.ok())
        return hresult_of(rows.status());
    m_rows = std::make_shared<const ContactRows>(std::move(rows.value()));
    return S_OK;
}

HRESULT ItemCollection::get_Count(int* count)
{
    if (!count)
        return E_POINTER;
    if (HRESULT hr = load(); FAILED(hr))
        return hr;
    *count = static_cast<int>(m_rows->size());
    return S_OK;
}

HRESULT ItemCollection::Item(int index, IContact** contact)
{
    if (!contact)
        return E_POINTER;
    *contact = nullptr;
    if (HRESULT hr = load(); FAILED(hr))
        return hr;
    if (index < 1 || index > static_cast<int>(m_rows->size()))
        return E_INVALIDARG;
    *contact = new ContactObject(m_session, m_rows, size_t(index - 1));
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
