// RegistryGetDWORD / GetString / SetDWORD / SetString. Failures change nothing in the caller's
// buffer, except a string too long for it: that is cut to fit (terminated) and reported with
// HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER). A value of the other type fails with
// HRESULT_FROM_WIN32(ERROR_DATATYPE_MISMATCH).
#include "base/text.h"
#include "registry/registry_store.h"

using vq::registry::Location;
using vq::registry::Value;

namespace {

// `value` is already filled when the type turns out wrong, so callers must look at the result
// before using it.
HRESULT read(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD type, Value& value)
{
    Location where;
    if (HRESULT hr = vq::registry::locate(root, subKey, valueName, where); FAILED(hr))
        return hr;
    if (HRESULT hr = vq::registry::get(where, value); FAILED(hr))
        return hr;
    return value.type == type ? S_OK : HRESULT_FROM_WIN32(ERROR_DATATYPE_MISMATCH);
}

// Names are checked here and the value in set, both before the store is opened.
HRESULT write(HKEY root, LPCWSTR subKey, LPCWSTR valueName, const Value& value)
{
    Location where;
    if (HRESULT hr = vq::registry::locate(root, subKey, valueName, where); FAILED(hr))
        return hr;
    return vq::registry::set(where, value);
}

} // namespace

HRESULT RegistryGetDWORD(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD* data)
{
    if (!data)
        return E_INVALIDARG;
    // A local takes the result, so the caller's DWORD stays as it was on failure.
    Value value;
    if (HRESULT hr = read(root, subKey, valueName, vq::registry::type_dword, value); FAILED(hr))
        return hr;
    *data = value.dword;
    return S_OK;
}

HRESULT RegistryGetString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPWSTR data, UINT cchData)
{
    // With a size of 0 there would be no room even for the terminator.
    if (!data || cchData == 0)
        return E_INVALIDARG;
    Value value;
    if (HRESULT hr = read(root, subKey, valueName, vq::registry::type_string, value); FAILED(hr))
        return hr;
    // With `hello` and a cchData of 4, the caller gets `hel` plus the terminator and the
    // insufficient-buffer error.
    return vq::text::copy_cut(value.text, data, cchData) ? S_OK : HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
}

HRESULT RegistrySetDWORD(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD data)
{
    return write(root, subKey, valueName, Value { vq::registry::type_dword, data, {} });
}

HRESULT RegistrySetString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPCWSTR data)
{
    // Building a string from a null pointer is undefined, so null is refused first; an empty
    // string is a valid value.
    if (!data)
        return E_INVALIDARG;
    return write(root, subKey, valueName, Value { vq::registry::type_string, 0, std::u16string(data) });
}
