// Looking a caller up in the contact store by the store's own find-matching-contact function,
// which compares the numbers as telephone numbers.
#include "phone/contact_lookup.h"

#include <platform/pim.h>

namespace vq::phone {

namespace {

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
    Held<IPOutlookApp2> app;
    if (FAILED(CreatePimApplication(&app.p)) || FAILED(app.p->Logon(nullptr)))
        return std::nullopt;
    std::optional<std::u16string> name;
    Held<IItem> item;
    CEPROPID matched = 0;
    const std::u16string text(number);
    BSTR file_as = nullptr;
    if (SUCCEEDED(FindMatchingContact(app.p, text.c_str(), FMCF_FINDPHONE, &item.p, &matched))) {
        // The store's items are contacts too.
        auto* contact = dynamic_cast<IContact*>(item.p);
        if (contact && SUCCEEDED(contact->get_FileAs(&file_as)) && file_as && *file_as)
            name = std::u16string(file_as);
    }
    SysFreeString(file_as);
    app.p->Logoff();
    return name;
}

} // namespace vq::phone
