// The contact object: properties by name and by identifier, categories, the picture, Save and Delete.
#include "pim/contact_object.h"

#include "gdi/mem_stream.h"
#include "pim/forms.h"
#include "pim/vcard_numbers.h"

#include <algorithm>

namespace vq::pim {

namespace {

// Holds one contact for its callers and passes changes to the store only on Save. An object made
// from a collection's row reads straight from the shared rows; the first call of record() copies
// the row into m_contact, and from then on all reads and changes go there. Code that changes a
// field must therefore go through record(). A new picture waits in m_picture, apart from the other
// values, until Save writes both.
std::u16string text_of(LPCWSTR value) { return value ? std::u16string(value) : std::u16string(); }

} // namespace

ContactObject::ContactObject(std::shared_ptr<Session> session, Contact contact)
    : m_session(std::move(session))
    , m_contact(std::make_unique<Contact>(std::move(contact)))
{
}

ContactObject::ContactObject(std::shared_ptr<Session> session, std::shared_ptr<const ContactRows> rows, size_t row)
    : m_session(std::move(session))
    , m_rows(std::move(rows))
    , m_row(row)
{
}

Contact& ContactObject::record()
{
    if (m_rows) {
        // Rows that hold only some fields: the contact is read whole, so that a change saved
        // from it keeps the fields the rows did not read.
        auto whole = m_rows->holds_every_listed_field() ? store::Result<Contact>(m_rows->contact(m_row))
                                                        : load_contact(*m_session->db, oid());
        if (whole.ok()) {
            m_contact = std::make_unique<Contact>(std::move(whole.value()));
        } else {
            m_contact = std::make_unique<Contact>(m_rows->contact(m_row));
            m_unread = hresult_of(whole.status());
        }
        m_rows.reset();
    }
    return *m_contact;
}

HRESULT ContactObject::QueryInterface(IItem** item)
{
    if (!item)
        return E_POINTER;
    AddRef();
    *item = this;
    return S_OK;
}

HRESULT ContactObject::get_Oid(long* oid)
{
    // In the line below, `this->` is needed because the parameter hides the method of the same
    // name.
    if (!oid)
        return E_POINTER;
    *oid = static_cast<long>(this->oid());
    return S_OK;
}

HRESULT ContactObject::get_text(Field f, BSTR* value)
{
    if (m_rows)
        if (auto known = m_rows->known(m_row, f))
            return hand_out_utf8(*known, value);
    const std::u16string& text = record()[f];
    if (FAILED(m_unread) && value)
        *value = nullptr;
    return FAILED(m_unread) ? m_unread : hand_out(text, value);
}

HRESULT ContactObject::put_text(Field f, LPCWSTR value)
{
    Contact& c = record();
    c[f] = text_of(value);
    // The flag follows the text: a non-empty name counts as given, and clearing the name takes
    // that back.
    if (f == Field::file_as)
        c.file_as_given = !c[f].empty();
    return S_OK;
}

#define VQ_PIM_DEFINE_TEXT(Name, field)                                                      \
    HRESULT ContactObject::get_##Name(BSTR* value) { return get_text(Field::field, value); } \
    HRESULT ContactObject::put_##Name(LPCWSTR value) { return put_text(Field::field, value); }
// This defines a getter and a setter for each entry of the list. The header declares them from the
// same list, so a property added there gets both.
VQ_PIM_TEXT_PROPERTIES(VQ_PIM_DEFINE_TEXT)
#undef VQ_PIM_DEFINE_TEXT

HRESULT ContactObject::get_Birthday(DATE* value)
{
    if (!value)
        return E_POINTER;
    if (m_rows && !m_rows->holds_every_listed_field())
        record(); // a collection's row knows no birthday
    if (FAILED(m_unread)) {
        *value = PIM_NO_DATE;
        return m_unread;
    }
    *value = (m_rows ? m_rows->birthday(m_row) : m_contact->birthday).value_or(PIM_NO_DATE);
    return S_OK;
}

HRESULT ContactObject::put_Birthday(DATE value)
{
    // PIM_NO_DATE stands for no birthday in both directions: storing it clears the date, and
    // get_Birthday returns it when there is none.
    if (value == PIM_NO_DATE)
        record().birthday.reset();
    else
        record().birthday = value;
    return S_OK;
}

HRESULT ContactObject::GetProps(const CEPROPID* ids, ULONG flags, WORD count, CEPROPVAL** values, ULONG* size, HANDLE)
{
    if (!ids || !count)
        return E_INVALIDARG;
    std::vector<cedb::Property> props;
    for (WORD i = 0; i < count; ++i) {
        cedb::Property p;
        p.id = ids[i];
        auto field = field_of_prop(ids[i]);
        if (field)
            p.text = record()[*field];
        else if (ids[i] == PIMPR_MORE_NUMBERS)
            p.text = more_numbers();
        p.found = !p.text.empty(); // an unset address is absent, as the phone's store reports it
        props.push_back(std::move(p));
    }
    return hand_out_props(props, flags, values, size);
}

std::u16string ContactObject::more_numbers()
{
    // A collection's row holds no kept lines: they are read with the contact.
    if (record().complete)
        return vcard::more_numbers(record());
    auto whole = load_contact(*m_session->db, oid());
    return whole.ok() ? vcard::more_numbers(whole.value()) : std::u16string();
}

HRESULT ContactObject::SetProps(ULONG, WORD count, CEPROPVAL* values)
{
    if (!values && count)
        return E_INVALIDARG;
    // Every identifier is checked before anything changes.
    for (WORD i = 0; i < count; ++i) {
        if (!field_of_prop(values[i].propid))
            return E_INVALIDARG;
        if (!(values[i].wFlags & CEDB_PROPDELETE) && !values[i].val.lpwstr)
            return E_INVALIDARG;
    }
    // Every identifier is known to have a field by now, so the optional can be dereferenced. A
    // value flagged CEDB_PROPDELETE empties its field, and its string is not read.
    for (WORD i = 0; i < count; ++i) {
        Field f = *field_of_prop(values[i].propid);
        record()[f] = (values[i].wFlags & CEDB_PROPDELETE) ? std::u16string() : std::u16string(values[i].val.lpwstr);
    }
    return S_OK;
}

HRESULT ContactObject::OpenProperty(CEPROPID id, DWORD access, IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    if (id != PIMPR_PICTURE || access != GENERIC_READ)
        return E_INVALIDARG;
    // A picture waiting for Save comes before the stored one. It is copied, because the stream
    // takes the bytes over and Save still needs them.
    std::optional<std::vector<std::uint8_t>> bytes = m_picture;
    if (!bytes) {
        // A row of a collection knows whether there is a picture to read.
        if (!oid() || (m_rows && !m_rows->has_picture(m_row)))
            return E_FAIL;
        auto stored = load_picture(*m_session->db, oid());
        if (!stored.ok())
            return hresult_of(stored.status());
        bytes = std::move(stored.value());
    }
    if (!bytes)
        return E_FAIL; // no picture
    *stream = vq::gdi::make_mem_stream(std::move(*bytes));
    return *stream ? S_OK : E_OUTOFMEMORY;
}

HRESULT ContactObject::SetPicture(const BYTE* data, UINT size)
{
    if (!data && size)
        return E_INVALIDARG;
    // This replaces a picture set earlier and not yet saved. Size 0 sets an empty picture, which
    // is not the same as having none.
    m_picture = std::vector<std::uint8_t>(data, data + size);
    return S_OK;
}

HRESULT ContactObject::AddCategory(LPCWSTR name)
{
    std::u16string added = normal_categories(text_of(name));
    // A comma would mean several names in one call, since it separates the names in the field.
    if (added.empty() || added.find(u',') != std::u16string::npos)
        return E_INVALIDARG;
    std::u16string& categories = record()[Field::categories];
    auto names = split_categories(categories);
    // A name the contact already has is left alone, and the call still succeeds.
    if (std::find(names.begin(), names.end(), added) == names.end())
        categories = normal_categories(categories + u"," + added);
    return S_OK;
}

HRESULT ContactObject::RemoveCategory(LPCWSTR name)
{
    std::u16string removed = normal_categories(text_of(name));
    if (removed.empty())
        return E_INVALIDARG;
    // The list is rebuilt without the name: removing "Work" from "Family, Work, Club" leaves
    // "Family, Club". A name that isn't there is no error.
    std::u16string kept;
    std::u16string& categories = record()[Field::categories];
    for (const auto& n : split_categories(categories))
        if (n != removed)
            kept += (kept.empty() ? u"" : u", ") + n;
    categories = kept;
    return S_OK;
}

HRESULT ContactObject::Save()
{
    record();
    if (FAILED(m_unread))
        return m_unread; // what was not read would be lost
    const std::vector<std::uint8_t>* picture = m_picture ? &*m_picture : nullptr;
    if (HRESULT hr = hresult_of(save_contact(*m_session->db, record(), picture)); FAILED(hr))
        return hr;
    m_picture.reset();
    return S_OK;
}

HRESULT ContactObject::Delete()
{
    if (!oid())
        return E_FAIL; // never saved
    return hresult_of(delete_contact(*m_session->db, oid()));
}

HRESULT ContactObject::Edit(HWND owner) { return edit_contact(owner, *this); }

HRESULT ContactObject::Display(HWND owner) { return display_contact(owner, *this); }

} // namespace vq::pim
