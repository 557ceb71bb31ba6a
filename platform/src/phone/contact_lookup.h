// The name the phone shows for a number: the file-as name of the first contact, in the store's
// order, that has the number as one of its five telephone numbers, compared as telephone numbers
// of the device's region.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vq::phone {

std::optional<std::u16string> contact_name_for(std::u16string_view number);

} // namespace vq::phone
