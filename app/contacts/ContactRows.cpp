// Reading contacts of the store into list rows.
#include "contacts/ContactRows.h"

#include "config/SkinResources.h"
#include "contacts/ContactOps.h"
#include "contacts/StoreRefs.h"

namespace vq::contacts {

namespace {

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

// "first last" and "last, first": both, either one alone, else the file-as name.
HRESULT two_part_name(IContact* contact, bool lastFirst, std::u16string& name)
{
    std::u16string first, last;
    HRESULT hr = ReadContactText(contact, &IContact::get_FirstName, first);
    if (SUCCEEDED(hr))
        hr = ReadContactText(contact, &IContact::get_LastName, last);
    if (FAILED(hr))
        return hr;
    if (!first.empty() && !last.empty())
        name = lastFirst ? last + u", " + first : first + u" " + last;
    else if (!first.empty() || !last.empty())
        name = first + last;
    else
        return ReadContactText(contact, &IContact::get_FileAs, name);
    return S_OK;
}

HRESULT company_name(IContact* contact, std::u16string& name)
{
    std::u16string fileAs, company;
    HRESULT hr = ReadContactText(contact, &IContact::get_FileAs, fileAs);
    if (SUCCEEDED(hr))
        hr = ReadContactText(contact, &IContact::get_CompanyName, company);
    if (FAILED(hr))
        return hr;
    if (fileAs.empty())
        name.clear();
    else
        name = (company.empty() ? std::u16string(u"UNKNOW") : company) + u", " + fileAs;
    return S_OK;
}

} // namespace

void Pictures::Clear()
{
    for (HBITMAP b : m_bitmaps)
        DeleteObject(b);
    m_bitmaps.clear();
}

HRESULT display_name(IContact* contact, int format, std::u16string& name)
{
    switch (format) {
    case NAME_FIRST_LAST:
    case NAME_LAST_FIRST:
        return two_part_name(contact, format == NAME_LAST_FIRST, name);
    case NAME_COMPANY:
        return company_name(contact, name);
    default:
        return ReadContactText(contact, &IContact::get_FileAs, name);
    }
}

HRESULT fill_number(IContact* contact, const LanguageStrings* language, TOUCH_ITEM& row)
{
    for (const NumberKind& kind : kNumbers) {
        std::u16string number;
        HRESULT hr = ReadContactText(contact, kind.get, number);
        if (FAILED(hr))
            return hr;
        if (row.tag || number.empty())
            continue;
        CopyText(row.subText, number.c_str());
        CopyText(row.subRightText, language ? language->Get(kind.label) : u"");
        row.tag = 1;
    }
    return S_OK;
}

HRESULT reload_contact_rows(ListControl& control, LPCWSTR restriction, const RowOptions& options, Pictures& pictures)
{
    PoomSession session;
    HRESULT hr = session.Open(nullptr, nullptr);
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
    control.List()->Clear();
    pictures.Clear();
    HBITMAP defaultPicture = control.skin ? control.skin->Bitmap(SkinBitmap::List_DefaultPeople) : nullptr;
    for (int i = 1; i <= count; ++i) {
        IContact* contact = nullptr;
        if (FAILED(session.items->Item(i, &contact)) || !contact)
            continue;
        TOUCH_ITEM row {};
        long oid = NO_CONTACT;
        std::u16string name;
        hr = contact->get_Oid(&oid);
        if (SUCCEEDED(hr))
            hr = display_name(contact, options.nameFormat, name);
        if (SUCCEEDED(hr))
            hr = fill_number(contact, control.language, row);
        if (SUCCEEDED(hr) && options.pictures) {
            row.image = defaultPicture;
            if (SUCCEEDED(GetContactPicture(&session, oid, &row.image, 52, 52)) && row.image != defaultPicture)
                pictures.Keep(row.image);
            row.imagePosition = 1;
            row.imageKind = 1;
        }
        contact->Release();
        if (FAILED(hr))
            return hr;
        row.id = static_cast<std::int32_t>(oid);
        row.imageFrame = 1;
        CopyText(row.text, name.c_str());
        row.layout = options.singleLine ? LAYOUT_SINGLE : LAYOUT_TWO_LINES_RIGHT;
        row.enabled = 1;
        control.List()->AddItem(row);
    }
    return S_OK;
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
