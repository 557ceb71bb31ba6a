// A call's contact through the contact store's find-matching-contact function, by file-as name,
// then by number.
#include "calls/CallContact.h"

#include "config/LanguageStrings.h"
#include "contacts/ContactOps.h"

#include <platform/phone.h>

namespace {

bool same_text(LPCWSTR a, LPCWSTR b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

bool names_a_contact(LPCWSTR name)
{
    long id = NO_CONTACT;
    return name && *name && SUCCEEDED(FindContactId(nullptr, nullptr, name, &id)) && id != NO_CONTACT;
}

} // namespace

HRESULT FindCallContact(LPCWSTR name, LPCWSTR number, long* id)
{
    if (!id)
        return E_INVALIDARG;
    *id = NO_CONTACT;
    if (name && *name && SUCCEEDED(FindContactId(nullptr, nullptr, name, id)) && *id != NO_CONTACT)
        return S_OK;
    if (!number || !*number)
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    return FindContactIdByNumber(nullptr, nullptr, number, id);
}

CallsOfContact::CallsOfContact(std::u16string fileAs, std::vector<std::u16string> numbers)
    : m_fileAs(std::move(fileAs))
    , m_numbers(std::move(numbers))
{
}

bool CallsOfContact::Includes(LPCWSTR name, LPCWSTR number)
{
    // Exactly the same text, case included: a call stored under the same words in another order
    // or case belongs to someone else.
    if (name && same_text(name, m_fileAs.c_str()))
        return true;
    if (!number || !*number)
        return false;
    bool dialled = false;
    for (const std::u16string& n : m_numbers)
        dialled = dialled || PhoneNumbersMatch(number, n.c_str());
    if (!dialled || !name)
        return dialled;
    auto known = m_isContactName.find(name);
    if (known == m_isContactName.end())
        known = m_isContactName.emplace(name, names_a_contact(name)).first;
    return !known->second;
}

LPCWSTR StoredCallName(LPCWSTR rowText, const LanguageStrings& language)
{
    return rowText && !same_text(rowText, language.Get(lng_list_calls_unknownpeople)) ? rowText : nullptr;
}
