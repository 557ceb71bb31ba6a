// Reading contacts of the store into list rows.
#include "contacts/ContactRows.h"

#include "MUtils/Text.h"
#include "config/SkinResources.h"
#include "contacts/ContactOps.h"
#include "contacts/ContactsReload.h"
#include "contacts/StoreRefs.h"

namespace vq::contacts {

namespace {

// A text property as the store hands it out, freed when it goes; the rows copy straight from it.
class Text {
public:
    Text(IContact* contact, ContactTextGetter get) : m_hr((contact->*get)(&m_value)) { }
    ~Text() { SysFreeString(m_value); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    HRESULT Result() const { return m_hr; }
    bool Empty() const { return SysStringLen(m_value) == 0; }
    LPCWSTR Get() const { return m_value ? m_value : u""; }

private:
    BSTR m_value = nullptr;
    HRESULT m_hr;
};

// The numbers of the second line, in the order they are looked at, with their labels.
struct NumberKind {
    ContactTextGetter get;
    LangKey label;
};
constexpr NumberKind kNumbers[] = {
    { &IContact::get_MobileTelephoneNumber, lng_list_contacts_mobile },
    { &IContact::get_BusinessTelephoneNumber, lng_list_contacts_business },
    { &IContact::get_HomeTelephoneNumber, lng_list_contacts_home },
    { &IContact::get_Business2TelephoneNumber, lng_list_contacts_business2 },
    { &IContact::get_Home2TelephoneNumber, lng_list_contacts_home2 },
};

HRESULT copy_text(IContact* contact, ContactTextGetter get, WCHAR* name, std::size_t capacity)
{
    Text text(contact, get);
    CopyText(name, capacity, SUCCEEDED(text.Result()) ? text.Get() : u"");
    return text.Result();
}

// "first last" and "last, first": both, either one alone, else the file-as name.
HRESULT two_part_name(IContact* contact, bool lastFirst, WCHAR* name, std::size_t capacity)
{
    Text first(contact, &IContact::get_FirstName);
    if (FAILED(first.Result()))
        return first.Result();
    Text last(contact, &IContact::get_LastName);
    if (FAILED(last.Result()))
        return last.Result();
    if (first.Empty() && last.Empty())
        return copy_text(contact, &IContact::get_FileAs, name, capacity);
    const Text& lead = lastFirst && !last.Empty() ? last : first;
    const Text& follow = &lead == &first ? last : first;
    CopyText(name, capacity, lead.Get());
    if (!first.Empty() && !last.Empty())
        AppendText(name, capacity, lastFirst ? u", " : u" ");
    AppendText(name, capacity, follow.Get());
    return S_OK;
}

HRESULT company_name(IContact* contact, WCHAR* name, std::size_t capacity)
{
    Text fileAs(contact, &IContact::get_FileAs);
    if (FAILED(fileAs.Result()))
        return fileAs.Result();
    Text company(contact, &IContact::get_CompanyName);
    if (FAILED(company.Result()))
        return company.Result();
    CopyText(name, capacity, u"");
    if (!fileAs.Empty()) {
        AppendText(name, capacity, company.Empty() ? u"UNKNOW" : company.Get());
        AppendText(name, capacity, u", ");
        AppendText(name, capacity, fileAs.Get());
    }
    return S_OK;
}

} // namespace

HRESULT add_contact_rows(TouchRows& rows, IPOutlookItemCollection* items, int first, int end, const RowOptions& options,
                         const LanguageStrings* language, HBITMAP placeholder)
{
    HRESULT hr = S_OK;
    for (int i = first; i < end; ++i) {
        IContact* contact = nullptr;
        if (FAILED(items->Item(i, &contact)) || !contact)
            continue;
        TOUCH_ITEM row {};
        std::u16string number;
        long oid = NO_CONTACT;
        hr = contact->get_Oid(&oid);
        if (SUCCEEDED(hr))
            hr = display_name(contact, options.nameFormat, row.text, std::size(row.text));
        if (SUCCEEDED(hr))
            hr = fill_number(contact, language, row, &number);
        if (options.pictures) {
            row.image = placeholder; // until the row comes into view (RowPictures)
            row.imagePosition = 1;
            row.imageKind = 1;
        }
        contact->Release();
        if (FAILED(hr))
            return hr;
        row.id = static_cast<std::int32_t>(oid);
        row.imageFrame = 1;
        row.layout = options.singleLine ? LAYOUT_SINGLE : LAYOUT_TWO_LINES_RIGHT;
        row.enabled = 1;
        rows.Add(row, number); // saved to the SIM whole
    }
    return S_OK;
}

HBITMAP placeholder_picture(const ListControl& control)
{
    return control.skin ? control.skin->Bitmap(SkinBitmap::List_DefaultPeople) : nullptr;
}

HRESULT display_name(IContact* contact, int format, WCHAR* name, std::size_t capacity)
{
    switch (format) {
    case NAME_FIRST_LAST:
    case NAME_LAST_FIRST:
        return two_part_name(contact, format == NAME_LAST_FIRST, name, capacity);
    case NAME_COMPANY:
        return company_name(contact, name, capacity);
    default:
        return copy_text(contact, &IContact::get_FileAs, name, capacity);
    }
}

HRESULT fill_number(IContact* contact, const LanguageStrings* language, TOUCH_ITEM& row, std::u16string* whole)
{
    for (const NumberKind& kind : kNumbers) {
        Text number(contact, kind.get);
        if (FAILED(number.Result()))
            return number.Result();
        if (row.tag || number.Empty())
            continue;
        CopyText(row.subText, number.Get());
        if (whole)
            *whole = number.Get();
        CopyText(row.subRightText, language ? language->Get(kind.label) : u"");
        row.tag = 1;
    }
    return S_OK;
}

HRESULT reload_contact_rows(ListControl& control, LPCWSTR restriction, const RowOptions& options, RowPictures& pictures)
{
    TouchRows rows;
    HRESULT hr = S_OK;
    if (!TakePreparedRows(control, restriction, options, rows)) {
        PoomSession session;
        hr = session.Open(nullptr, nullptr);
        if (FAILED(hr))
            return hr;
        if (restriction && restriction[0]) {
            IPOutlookItemCollection* restricted = nullptr;
            hr = session.items->Restrict(restriction, &restricted);
            if (FAILED(hr))
                return hr;
            session.items->Release();
            session.items = restricted;
        }
        int count = 0;
        hr = session.items->get_Count(&count);
        if (FAILED(hr))
            return hr;
        rows.Reserve(count);
        hr = add_contact_rows(rows, session.items, 1, count + 1, options, control.language, placeholder_picture(control));
    }
    pictures.Clear();
    control.List()->TakeRows(std::move(rows));
    pictures.Reset(*control.List(), options.pictures, placeholder_picture(control));
    return hr;
}

void show_row_pictures(ListControl& control, RowPictures& pictures)
{
    if (control.List() && pictures.PrepareInView(*control.List()))
        PostMessageW(control.hwnd, MSG_PREPARE_PICTURES, 0, 0);
}


std::u16string category_restriction(LPCWSTR name, std::size_t size)
{
    // A quote inside the value is written twice, so no category name can end the value early
    // and add conditions of its own.
    std::u16string text = u"[Categories] = \"";
    for (LPCWSTR c = name; c && *c; ++c)
        text += *c == u'"' ? std::u16string(u"\"\"") : std::u16string(1, *c);
    text += u'"';
    if (size && text.size() > size - 1)
        text.resize(size - 1);
    return text;
}

} // namespace vq::contacts
