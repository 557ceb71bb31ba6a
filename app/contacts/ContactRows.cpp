// Reading contacts of the store into list rows.
#include "contacts/ContactRows.h"

#include "MUtils/Text.h"
#include "config/SkinResources.h"
#include "contacts/ContactOps.h"
#include "contacts/ContactsReload.h"
#include "contacts/StoreRefs.h"

#include <algorithm>
#include <array>
#include <memory>

namespace vq::contacts {

namespace {

// A text property as the store hands it out, freed when it goes; the rows copy straight from it.
class Text {
public:
    Text(IContact* contact, ContactTextGetter get)
        : m_hr((contact->*get)(&m_value))
    {
    }
    ~Text() { SysFreeString(m_value); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    HRESULT Result() const { return m_hr; }
    bool Empty() const { return SysStringLen(m_value) == 0; }
    LPCWSTR Get() const { return m_value ? m_value : u""; }

private:
    // Must stay declared above m_hr: members are initialised in declaration order, and a later
    // m_value would be reset to null after the getter had filled it.
    BSTR m_value = nullptr;
    HRESULT m_hr;
};

// The numbers of the second line, in the order they are looked at, with their labels.
struct NumberKind {
    ContactTextGetter get;
    LangKey label;
};
// The order is the priority: fill_number shows the first entry that is not empty.
constexpr NumberKind kNumbers[] = {
    { &IContact::get_MobileTelephoneNumber, lng_list_contacts_mobile },
    { &IContact::get_BusinessTelephoneNumber, lng_list_contacts_business },
    { &IContact::get_HomeTelephoneNumber, lng_list_contacts_home },
    { &IContact::get_Business2TelephoneNumber, lng_list_contacts_business2 },
    { &IContact::get_Home2TelephoneNumber, lng_list_contacts_home2 },
};

// A failed read still writes an empty string to `name`, so the buffer is terminated whatever
// result is returned.
HRESULT copy_text(IContact* contact, ContactTextGetter get, WCHAR* name, std::size_t capacity)
{
    Text text(contact, get);
    CopyText(name, capacity, SUCCEEDED(text.Result()) ? text.Get() : u"");
    return text.Result();
}

// "first last" and "last, first": both, either one alone, else the file-as name.
HRESULT two_part_name(IContact* contact, bool lastFirst, WCHAR* name, std::size_t capacity)
{
    // Both parts are read before anything is written, so a failure here leaves `name` untouched.
    Text first(contact, &IContact::get_FirstName);
    if (FAILED(first.Result()))
        return first.Result();
    Text last(contact, &IContact::get_LastName);
    if (FAILED(last.Result()))
        return last.Result();
    if (first.Empty() && last.Empty())
        return copy_text(contact, &IContact::get_FileAs, name, capacity);
    // With first "Ann" and last "Lee" this leads to "Ann Lee", or "Lee, Ann" when lastFirst is
    // set. If one part is empty, the separator is skipped and appending the empty part adds
    // nothing, so the other stands alone.
    const Text& lead = lastFirst && !last.Empty() ? last : first;
    // Compares addresses, not texts: `lead` is a reference to one of the two objects, so `follow`
    // becomes the other one even when both hold the same text.
    const Text& follow = &lead == &first ? last : first;
    CopyText(name, capacity, lead.Get());
    if (!first.Empty() && !last.Empty())
        AppendText(name, capacity, lastFirst ? u", " : u" ");
    AppendText(name, capacity, follow.Get());
    return S_OK;
}

// File-as "Ann" with company "Mill" gives "Mill, Ann"; without a company the literal below takes
// its place. An empty file-as name gives an empty result, even if there is a company.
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

// The second line's labels, in the order of kNumbers.
using NumberLabels = std::array<std::u16string, std::size(kNumbers)>;

// Reads the numbers in order up to the first non-empty one, which goes to subText with its label,
// tag 1, and whole into *whole when given.
HRESULT fill_number(IContact* contact, const NumberLabels& labels, TOUCH_ITEM& row, std::u16string* whole)
{
    for (std::size_t k = 0; k < std::size(kNumbers); ++k) {
        Text number(contact, kNumbers[k].get);
        if (FAILED(number.Result()))
            return number.Result();
        if (number.Empty())
            continue;
        CopyText(row.subText, number.Get());
        if (whole)
            *whole = number.Get();
        CopyText(row.subRightText, labels[k].c_str());
        row.tag = 1;
        return S_OK;
    }
    return S_OK;
}

// A contacts list's rows, made from the collection's contacts as the list asks for them.
class ContactRowMaker final : public TouchRowMaker {
public:
    ContactRowMaker(IPOutlookItemCollection* items, int count, const RowOptions& options,
                    const LanguageStrings* language, HBITMAP placeholder)
        : m_items(items)
        , m_count(count)
        , m_options(options)
        , m_placeholder(placeholder)
    {
        m_items->AddRef();
        // Copied: the rows may outlive the language's texts while the windows close.
        for (std::size_t k = 0; k < std::size(kNumbers); ++k)
            m_labels[k] = language ? language->Get(kNumbers[k].label) : u"";
    }
    ~ContactRowMaker() override { m_items->Release(); }
    ContactRowMaker(const ContactRowMaker&) = delete;
    ContactRowMaker& operator=(const ContactRowMaker&) = delete;

    int Count() const override { return m_count; }

    void Make(int index, TOUCH_ITEM& row, std::u16string* value) const override
    {
        row.layout = m_options.singleLine ? LAYOUT_SINGLE : LAYOUT_TWO_LINES_RIGHT;
        row.imageFrame = 1;
        row.enabled = 1;
        if (m_options.pictures) {
            row.image = m_placeholder; // until the row comes into view (RowPictures)
            row.imagePosition = 1;
            row.imageKind = 1;
        }
        Held<IContact> contact;
        long oid = NO_CONTACT;
        HRESULT hr = m_items->Item(index + 1, &contact.p);
        if (SUCCEEDED(hr) && contact.p)
            hr = contact.p->get_Oid(&oid);
        if (SUCCEEDED(hr) && contact.p)
            hr = display_name(contact.p, m_options.nameFormat, row.text, std::size(row.text));
        if (SUCCEEDED(hr) && contact.p)
            hr = fill_number(contact.p, m_labels, row, value); // saved to the SIM whole
        row.id = SUCCEEDED(hr) && contact.p ? static_cast<std::int32_t>(oid) : NO_CONTACT;
    }

    std::int32_t Id(int index) const override
    {
        Held<IContact> contact;
        long oid = NO_CONTACT;
        if (FAILED(m_items->Item(index + 1, &contact.p)) || !contact.p || FAILED(contact.p->get_Oid(&oid)))
            return NO_CONTACT;
        return static_cast<std::int32_t>(oid);
    }

    void Text(int index, WCHAR (&text)[128]) const override
    {
        Held<IContact> contact;
        if (SUCCEEDED(m_items->Item(index + 1, &contact.p)) && contact.p)
            display_name(contact.p, m_options.nameFormat, text, std::size(text));
    }

private:
    IPOutlookItemCollection* m_items;
    int m_count;
    RowOptions m_options;
    NumberLabels m_labels;
    HBITMAP m_placeholder;
};

} // namespace

TouchRows contact_rows(IPOutlookItemCollection* items, int count, const RowOptions& options,
                       const LanguageStrings* language, HBITMAP placeholder)
{
    return TouchRows(std::make_shared<ContactRowMaker>(items, std::max(count, 0), options, language, placeholder));
}

HBITMAP placeholder_picture(const ListControl& control)
{
    return control.skin ? control.skin->Bitmap(SkinBitmap::List_DefaultPeople) : nullptr;
}

std::u16string row_columns(const RowOptions& options)
{
    std::u16string columns = u"FileAs, ";
    switch (options.nameFormat) {
    case NAME_FIRST_LAST:
    case NAME_LAST_FIRST:
        columns += u"FirstName, LastName, ";
        break;
    case NAME_COMPANY:
        columns += u"CompanyName, ";
        break;
    }
    // Only the first number set is shown: the store reads no other.
    return columns + u"MobileTelephoneNumber|BusinessTelephoneNumber|HomeTelephoneNumber|"
                     u"Business2TelephoneNumber|Home2TelephoneNumber";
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

HRESULT reload_contact_rows(ListControl& control, LPCWSTR restriction, const RowOptions& options, RowPictures& pictures)
{
    TouchRows rows;
    if (!TakePreparedRows(control, restriction, options, rows)) {
        PoomSession session;
        HRESULT hr = session.Open(nullptr, nullptr);
        if (FAILED(hr))
            return hr;
        session.items->SetColumns(row_columns(options).c_str()); // else it reads a few more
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
        rows = contact_rows(session.items, count, options, control.language, placeholder_picture(control));
    }
    pictures.Clear();
    control.List()->TakeRows(std::move(rows));
    pictures.Reset(*control.List(), options.pictures, placeholder_picture(control));
    return S_OK;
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
    return size ? std::u16string(CutText(text, size - 1)) : text;
}

} // namespace vq::contacts
