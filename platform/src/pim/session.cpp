// Status mapping and the buffers handed to callers.
#include "pim/session.h"

#include "base/utf.h"
#include "store/failure_note.h"

#include <cstdlib>
#include <cstring>

namespace vq::pim {

// One malloc block holds a four-byte length prefix, then length + 1 UTF-16 units; for 3 units that
// is 4 + 8 = 12 bytes with a prefix of 6. The extra unit is for the terminating zero, which the
// caller still has to write. The pointer returned lies past the prefix, so it is released with
// SysFreeString, not with free.
BSTR allocate_string(UINT length)
{
    auto* block = static_cast<std::uint8_t*>(std::malloc(sizeof(std::uint32_t) + (std::size_t(length) + 1) * 2));
    if (!block)
        return nullptr;
    const std::uint32_t bytes = length * 2;
    std::memcpy(block, &bytes, sizeof bytes);
    return reinterpret_cast<BSTR>(block + sizeof bytes);
}

namespace {

HRESULT hresult_of_fault(store::Fault fault)
{
    switch (fault) {
    case store::Fault::none:
        return S_OK;
    case store::Fault::busy:
        return HRESULT_FROM_WIN32(ERROR_BUSY);
    case store::Fault::corrupt:
    case store::Fault::version:
        return HRESULT_FROM_WIN32(ERROR_BADDB);
    case store::Fault::not_found:
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    case store::Fault::full:
        return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    default:
        return E_FAIL;
    }
}

} // namespace

HRESULT hresult_of(const store::Status& status)
{
    HRESULT hr = hresult_of_fault(status.fault());
    store::note_failure(hr, status); // its words stay with the thread (FormatMessageW)
    return hr;
}

HRESULT hand_out(const std::u16string& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT hand_out_utf8(std::string_view text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    // Keeps the prefix within 32 bits: 0x7FFFFFFE units double to 0xFFFFFFFC bytes.
    if (text.size() > 0x7FFFFFFE)
        return E_OUTOFMEMORY;
    // Decoded straight into the handed-out text, never longer than its UTF-8; the length
    // prefix then says how much of it is text. Most texts are ASCII, widened as they are.
    *out = allocate_string(static_cast<UINT>(text.size()));
    if (!*out)
        return E_OUTOFMEMORY;
    std::size_t ascii = 0;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) {
        (*out)[ascii] = static_cast<char16_t>(text[ascii]);
        ++ascii;
    }
    // The tail is decoded from the first non-ASCII byte on. "Zoë" is four bytes: room for 4 units,
    // the ASCII run stops at 2, the tail adds 1, so the length is 3.
    const std::uint32_t length = static_cast<std::uint32_t>(
        ascii + (ascii < text.size() ? vq::base::utf8_to_utf16(text.substr(ascii), *out + ascii) : 0));
    const std::uint32_t bytes = length * 2;
    // Overwrites the prefix set from the UTF-8 size; without this SysStringLen would give 4 for
    // "Zoë".
    std::memcpy(reinterpret_cast<std::uint8_t*>(*out) - sizeof bytes, &bytes, sizeof bytes);
    (*out)[length] = 0;
    return S_OK;
}

HRESULT hand_out_props(const std::vector<cedb::Property>& props, ULONG flags, CEPROPVAL** values, ULONG* size)
{
    if (!values || !size)
        return E_POINTER;
    std::size_t needed = cedb::packed_size(props);
    if (needed > 0xFFFFFFFFu)
        return E_OUTOFMEMORY;
    // A null buffer counts as too small whatever *size says, so a caller without one and without
    // the flag learns the size needed.
    if (!*values || *size < needed) {
        if (!(flags & CEDB_ALLOWREALLOC)) {
            *size = static_cast<ULONG>(needed);
            return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
        }
        // The block may move, so *values takes the pointer returned. When growing fails, the old
        // block and *size stay as the caller passed them.
        HLOCAL grown = LocalReAlloc(*values, needed, LMEM_MOVEABLE);
        if (!grown)
            return E_OUTOFMEMORY;
        *values = static_cast<CEPROPVAL*>(grown);
        *size = static_cast<ULONG>(needed);
    }
    cedb::pack(props, reinterpret_cast<std::uint8_t*>(*values));
    return S_OK;
}

} // namespace vq::pim

// BSTR: a 32-bit byte length, then the text and a terminating zero.
BSTR SysAllocStringLen(LPCWSTR text, UINT length)
{
    BSTR s = vq::pim::allocate_string(length);
    if (!s)
        return nullptr;
    // Without a text the string is still `length` units long, all zero.
    if (text)
        std::memcpy(s, text, std::size_t(length) * 2);
    else
        std::memset(s, 0, std::size_t(length) * 2);
    s[length] = 0;
    return s;
}

BSTR SysAllocString(LPCWSTR text)
{
    // Null stays null, while an empty text gives a real BSTR of length 0.
    if (!text)
        return nullptr;
    UINT n = 0;
    while (text[n])
        ++n;
    return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text)
{
    // Steps back over the prefix to the address malloc returned.
    if (text)
        std::free(reinterpret_cast<std::uint8_t*>(text) - sizeof(std::uint32_t));
}

UINT SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    std::uint32_t bytes;
    // The prefix leaves out the terminating zero, and zeros inside the text count towards the
    // length.
    std::memcpy(&bytes, reinterpret_cast<std::uint8_t*>(text) - sizeof bytes, sizeof bytes);
    return bytes / 2;
}
