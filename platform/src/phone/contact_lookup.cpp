// Looking a caller up in the contact store, through its restriction grammar (the number is a
// quoted value with its quotes doubled, never part of the query's text).
#include "phone/contact_lookup.h"

#include <platform/pim.h>

namespace vq::phone {

namespace {

constexpr const char16_t* k_number_properties[] = {
    u"MobileTelephoneNumber", u"BusinessTelephoneNumber", u"HomeTelephoneNumber",
    u"Business2TelephoneNumber", u"Home2TelephoneNumber",
};

std::u16string quoted(std::u16string_view value)
{
    std::u16string out = u"\"";
    for (char16_t c : value) {
        out.push_back(c);
        if (c == u'"')
            out.push_back(c);
    }
    return out + u"\"";
}

// Releases a store object when it goes out of scope.
template <typename T>
struct Held {
    T* p = nullptr;
    ~Held()
    {
        if (p)
            p->Release();
    }
};

} // namespace

std::optional<std::u16string> contact_name_for(std::u16string_view number)
{
    if (number.empty())
        return std::nullopt;
    std::u16string restriction;
    for (const char16_t* property : k_number_properties) {
        if (!restriction.empty())
            restriction += u" OR ";
        restriction += u"[" + std::u16string(property) + u"] = " + quoted(number);
    }
    Held<IPOutlookApp2> app;
    if (FAILED(CreatePimApplication(&app.p)) || FAILED(app.p->Logon(nullptr)))
        return std::nullopt;
    std::optional<std::u16string> name;
    Held<IFolder> folder;
    Held<IPOutlookItemCollection> items, matches;
    Held<IContact> contact;
    int count = 0;
    BSTR file_as = nullptr;
    if (SUCCEEDED(app.p->GetDefaultFolder(10, &folder.p)) && SUCCEEDED(folder.p->get_Items(&items.p)) &&
        SUCCEEDED(items.p->Restrict(restriction.c_str(), &matches.p)) && SUCCEEDED(matches.p->get_Count(&count)) &&
        count > 0 && SUCCEEDED(matches.p->Item(1, &contact.p)) && SUCCEEDED(contact.p->get_FileAs(&file_as)) &&
        file_as && *file_as)
        name = std::u16string(file_as);
    SysFreeString(file_as);
    app.p->Logoff();
    return name;
}

} // namespace vq::phone
