// The numbers of a card's TEL lines: each line's kind by its types, its number without "tel:",
// and every number of a contact that its card shows no row for (PIMPR_MORE_NUMBERS).
#pragma once

#include "pim/records.h"
#include "pim/vcard_kinds.h"
#include "pim/vcard_property.h"

#include <string>

namespace vq::pim::vcard {

// The first kind whose types the TEL has all of; the last (any TEL) for an untyped one.
const NumberKind& number_kind_of(const Property& tel);
bool is_untyped(const NumberKind& kind);
// The number of a TEL line in the store's form (vcard_normal.h), without one "tel:".
std::u16string number_of(const Property& tel);

// The contact's numbers beyond the five the card shows: its other number fields, then the
// numbers its kept lines carry, one a line as "KIND<TAB>NUMBER" (pim.h, PIMPR_MORE_NUMBERS).
std::u16string more_numbers(const Contact& c);

} // namespace vq::pim::vcard
