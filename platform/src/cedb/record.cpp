// Property values in and out of CEPROPVAL form. A packed buffer is the array of values, then
// each text (terminated) and blob, every piece aligned to 8 bytes.
#include "cedb/record.h"

#include <cstring>

namespace vq::cedb {

namespace {

// Moves property values between CEPROPVAL and Property and lays them out in one buffer.
// property_from_value copies a caller's value in; for the way out, packed_size gives the bytes
// needed and pack fills a buffer of at least that size. Both measure texts and blobs with
// data_size, so a change to the layout there reaches the two together. Sizes are rounded up to a
// multiple of 8: 9 becomes 16, while 8 and 0 stay as they are.
std::size_t aligned(std::size_t n) { return (n + 7) & ~std::size_t(7); }

std::size_t data_size(const Property& p)
{
    if (!p.found)
        return 0;
    switch (TypeFromPropID(p.id)) {
    case CEVT_LPWSTR:
        // The terminator is counted before rounding: three characters take 8 bytes, four take 10
        // and so 16.
        return aligned((p.text.size() + 1) * sizeof(char16_t));
    case CEVT_BLOB:
        return aligned(p.blob.size());
    default:
        return 0;
    }
}

} // namespace

// These are the types property_from_value and pack handle; a new one needs a case in each, and in
// data_size if it has data outside the value.
bool known_type(CEPROPID id)
{
    switch (TypeFromPropID(id)) {
    case CEVT_I2:
    case CEVT_UI2:
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL:
    case CEVT_R8:
    case CEVT_FILETIME:
    case CEVT_LPWSTR:
    case CEVT_BLOB:
        return true;
    default:
        return false;
    }
}

bool property_from_value(const CEPROPVAL& v, Property& out)
{
    // `out` is overwritten even when the value is then refused.
    out = Property { v.propid };
    switch (TypeFromPropID(v.propid)) {
    case CEVT_I2:
        out.integer = v.val.iVal;
        return true;
    case CEVT_UI2:
        out.integer = v.val.uiVal;
        return true;
    case CEVT_I4:
        out.integer = v.val.lVal;
        return true;
    case CEVT_UI4:
        out.integer = v.val.ulVal;
        return true;
    case CEVT_BOOL:
        out.integer = v.val.boolVal;
        return true;
    case CEVT_R8:
        out.real = v.val.dblVal;
        return true;
    case CEVT_FILETIME:
        // The halves are joined as unsigned, and pack casts back to unsigned before splitting, so
        // a time with its top bit set survives being stored as a negative integer.
        out.integer = static_cast<std::int64_t>((std::uint64_t(v.val.filetime.dwHighDateTime) << 32) |
                                                v.val.filetime.dwLowDateTime);
        return true;
    case CEVT_LPWSTR:
        if (!v.val.lpwstr)
            return false;
        out.text = v.val.lpwstr;
        return true;
    case CEVT_BLOB:
        // A null pointer with a count of 0 is accepted as an empty blob.
        if (!v.val.blob.lpb && v.val.blob.dwCount)
            return false;
        out.blob.assign(v.val.blob.lpb, v.val.blob.lpb + v.val.blob.dwCount);
        return true;
    default:
        return false;
    }
}

std::size_t packed_size(const std::vector<Property>& props)
{
    std::size_t n = aligned(props.size() * sizeof(CEPROPVAL));
    for (const auto& p : props)
        n += data_size(p);
    // An empty list still gives the size of one value, never 0.
    return n ? n : sizeof(CEPROPVAL);
}

void pack(const std::vector<Property>& props, std::uint8_t* buffer)
{
    auto* values = reinterpret_cast<CEPROPVAL*>(buffer);
    std::uint8_t* data = buffer + aligned(props.size() * sizeof(CEPROPVAL));
    for (size_t i = 0; i < props.size(); ++i) {
        const Property& p = props[i];
        CEPROPVAL& v = values[i];
        // Clears the flags, the length and the parts of the union that the value's type does not
        // fill.
        std::memset(&v, 0, sizeof v);
        v.propid = p.id;
        if (!p.found) {
            v.wFlags = CEDB_PROPNOTFOUND;
            // Skipping the advance of `data` agrees with data_size, which is 0 for a property not
            // found.
            continue;
        }
        switch (TypeFromPropID(p.id)) {
        case CEVT_I2:
            v.val.iVal = static_cast<short>(p.integer);
            break;
        case CEVT_UI2:
            v.val.uiVal = static_cast<USHORT>(p.integer);
            break;
        case CEVT_I4:
            v.val.lVal = static_cast<LONG>(p.integer);
            break;
        case CEVT_UI4:
            v.val.ulVal = static_cast<ULONG>(p.integer);
            break;
        case CEVT_BOOL:
            v.val.boolVal = static_cast<BOOL>(p.integer);
            break;
        case CEVT_R8:
            v.val.dblVal = p.real;
            break;
        case CEVT_FILETIME: {
            auto u = static_cast<std::uint64_t>(p.integer);
            v.val.filetime = FILETIME { static_cast<DWORD>(u), static_cast<DWORD>(u >> 32) };
            break;
        }
        case CEVT_LPWSTR: {
            auto* text = reinterpret_cast<char16_t*>(data);
            std::memcpy(text, p.text.data(), p.text.size() * sizeof(char16_t));
            text[p.text.size()] = 0;
            // The pointer leads into this same buffer, so the values hold good only while it stays
            // in place; a copy of the bytes would still point here.
            v.val.lpwstr = text;
            break;
        }
        case CEVT_BLOB:
            if (!p.blob.empty())
                std::memcpy(data, p.blob.data(), p.blob.size());
            v.val.blob = CEBLOB { static_cast<DWORD>(p.blob.size()), data };
            // wLenData has 16 bits: a blob of 70000 bytes shows 65535 there and its full size in
            // dwCount.
            v.wLenData = static_cast<WORD>(std::min<size_t>(p.blob.size(), 0xFFFF));
            break;
        }
        data += data_size(p);
    }
}

} // namespace vq::cedb
