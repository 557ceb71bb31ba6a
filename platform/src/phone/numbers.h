// Telephone numbers compared as the network dials them: with or without the country code, with
// blanks, dashes, dots or brackets, in the device's region (the country of the user's locale).
#pragma once

#include <string_view>

namespace vq::phone {

// True when both texts reach the same telephone: read as numbers of the device's region, the
// same country code, national number and extension (so a short code never matches a long number
// that ends in it). A text that is no such number, a service code such as *100# say, matches
// only the same text, blanks aside.
bool same_number(std::u16string_view a, std::u16string_view b);

} // namespace vq::phone
