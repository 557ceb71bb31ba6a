// A contact as the store hands it out: one object behind IContact and IItem, holding its values
// until Save writes them in one transaction.
#pragma once

#include "pim/records.h"
#include "pim/session.h"

namespace vq::pim {

class ContactObject final : public IContact, public IItem, public Counted<ContactObject> {
public:
    ContactObject(std::shared_ptr<Session> session, Contact contact);
    // A contact of a collection, read from its row until something changes it.
    ContactObject(std::shared_ptr<Session> session, std::shared_ptr<const ContactRows> rows, size_t row);

    Contact& record();
    Session& session() { return *m_session; }
    // The picture Save will write (nullopt: leave the stored one).
    void set_pending_picture(std::optional<std::vector<std::uint8_t>> bytes) { m_picture = std::move(bytes); }
    const std::optional<std::vector<std::uint8_t>>& pending_picture() const { return m_picture; }

    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release(); }
    HRESULT QueryInterface(IItem** item) override;
    HRESULT get_Oid(long* oid) override;

#define VQ_PIM_DECLARE_TEXT(Name, field)      \
    HRESULT get_##Name(BSTR* value) override; \
    HRESULT put_##Name(LPCWSTR value) override;
    VQ_PIM_TEXT_PROPERTIES(VQ_PIM_DECLARE_TEXT)
#undef VQ_PIM_DECLARE_TEXT

    HRESULT get_Birthday(DATE* value) override;
    HRESULT put_Birthday(DATE value) override;

    HRESULT GetProps(const CEPROPID* ids, ULONG flags, WORD count, CEPROPVAL** values, ULONG* size,
                     HANDLE heap) override;
    HRESULT SetProps(ULONG flags, WORD count, CEPROPVAL* values) override;
    HRESULT OpenProperty(CEPROPID id, DWORD access, IStream** stream) override;
    HRESULT SetPicture(const BYTE* data, UINT size) override;
    HRESULT AddCategory(LPCWSTR name) override;
    HRESULT RemoveCategory(LPCWSTR name) override;
    HRESULT Save() override;
    HRESULT Delete() override;
    HRESULT Edit(HWND owner) override;
    HRESULT Display(HWND owner) override;

private:
    HRESULT get_text(Field f, BSTR* value);
    std::u16string more_numbers();
    HRESULT put_text(Field f, LPCWSTR value);
    CEOID oid() const { return m_rows ? m_rows->oid(m_row) : m_contact->oid; }

    std::shared_ptr<Session> m_session;
    std::shared_ptr<const ContactRows> m_rows; // until record() copies the row into m_contact
    size_t m_row = 0;
    // Made only when the contact is more than its row: a collection hands out one object per
    // contact it lists, most of them only read.
    std::unique_ptr<Contact> m_contact;
    std::optional<std::vector<std::uint8_t>> m_picture;
    HRESULT m_unread = S_OK; // the contact could not be read whole from the store: it cannot be saved
};

} // namespace vq::pim
