// Holding the contact store's references and reading its texts, for every module that reads the
// store: a reference released at the end of its scope, and a text property as a string.
#pragma once

#include <platform/pim.h>

#include <string>

// Releases one store reference at the end of a scope.
template <class T>
struct Held {
    T* p = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (p)
            p->Release();
    }
};

using ContactTextGetter = HRESULT (IContact::*)(BSTR*);

// The property's text (empty when unset or on failure); the store's result.
inline HRESULT ReadContactText(IContact* contact, ContactTextGetter get, std::u16string& text)
{
    BSTR value = nullptr;
    HRESULT hr = (contact->*get)(&value);
    text = SUCCEEDED(hr) && value ? std::u16string(value, SysStringLen(value)) : std::u16string();
    SysFreeString(value);
    return hr;
}
