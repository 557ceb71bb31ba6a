// Whose call a call is: the contact filed under the name stored with it, or, where that name is
// no contact's (a contact renamed since, a caller the phone could not name), the contact that
// has its number, compared as telephone numbers of the device's region.
#pragma once

#include <platform/win.h>

#include <map>
#include <string>
#include <vector>

class LanguageStrings;

// The contact of a call with `name` (null: none stored) and `number`.
HRESULT FindCallContact(LPCWSTR name, LPCWSTR number, long* id);
// Tells the calls of one contact, filed as `fileAs` with `numbers`, from the others: a call stored
// under that very name, or under a name that is no contact's (or none) with one of the numbers.
// The store is asked about each other name once.
class CallsOfContact {
public:
    CallsOfContact(std::u16string fileAs, std::vector<std::u16string> numbers);
    bool Includes(LPCWSTR name, LPCWSTR number);

private:
    std::u16string m_fileAs;
    std::vector<std::u16string> m_numbers;
    std::map<std::u16string, bool> m_isContactName;
};

// The name stored with the call a calls row shows: null for a row that shows the unknown
// caller's text.
LPCWSTR StoredCallName(LPCWSTR rowText, const LanguageStrings& language);
