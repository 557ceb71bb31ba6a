// A record's properties as the volume keeps them, and their packing into a caller's buffer.
#pragma once

#include <platform/cedb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vq::cedb {

struct Property {
    CEPROPID id;
    std::int64_t integer = 0; // every integer-valued type and FILETIME
    double real = 0;
    std::u16string text;
    std::vector<std::uint8_t> blob;
    bool found = true; // false: asked for but absent from the record
};

bool known_type(CEPROPID id);
// The stored form of a caller's value; false when the value cannot be stored (a null text).
bool property_from_value(const CEPROPVAL& value, Property& out);

// Bytes the CEPROPVAL array and its texts and blobs take.
std::size_t packed_size(const std::vector<Property>& props);
// Writes the array followed by the data its pointers refer to; `buffer` holds packed_size bytes.
void pack(const std::vector<Property>& props, std::uint8_t* buffer);

} // namespace vq::cedb
