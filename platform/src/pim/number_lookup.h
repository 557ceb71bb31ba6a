// Contacts found by a telephone number without reading every contact: the keys of the five
// numbers (their last digits, in a table of their own) narrow the store to a few contacts, whose numbers are then compared
// with the one sought as the network dials them (phone/numbers.h).
#pragma once

#include "store/store.h"

#include <platform/cedb.h>

#include <optional>
#include <string>
#include <string_view>

namespace vq::pim {

// The key a number is found by (table pim_number_keys, which every write of a contact keeps): its
// last five signs once blanks, no-break spaces, dashes, brackets, dots, slashes and plus signs are
// left out. A number's national part has at least five digits, so the forms of
// one number share a key ("+49 30 12345", "030 12345"), and a shorter code keeps its own.
std::u16string number_key(std::u16string_view number);

// The visible contact, first in file-as order, that has `number` as one of its five telephone
// numbers; nothing when none has.
store::Result<std::optional<CEOID>> contact_with_number(store::Store& db, std::u16string_view number);

} // namespace vq::pim
