// The lines a contact's fields make when a writer makes them, one unit of fields at a time: the
// units are what one line of a card can give (LineRole), so that a card's own line of a unit that
// changed can be made again, and one for a unit it did not have added.
#pragma once

#include "pim/vcard.h"

#include <string>
#include <string_view>

namespace vq::pim::vcard {

// Every unit a contact has, in the order a writer writes them.
std::vector<LineRole> every_unit();

// The line of `unit` (empty: the contact has nothing for it), as 3.0 or 4.0 writes it. A number
// in the second field of its kind is marked as such when the first is empty or `mark_second`.
std::string unit_line(const Card& card, LineRole unit, bool v4, bool mark_second = false);

// Text values escape backslashes, line breaks, semicolons and, unless `plain` (numbers, URIs) or
// `list` (its commas part its items), commas.
std::string escaped(std::u16string_view text, bool plain = false, bool list = false);

// The date of the store (days since 30 December 1899) as 3.0 or 4.0 writes it.
std::string date_text(double date, bool v4);

// The formatted name a writer gives: the contact's own, else the one made of its names.
std::u16string written_formatted_name(const Contact& c);

// Folds one logical line onto `out`: CRLF and a blank before the 76th octet (or after the name and
// parameters, when they are longer), never inside a UTF-8 sequence. A line that asks for
// quoted-printable is written whole.
void emit(std::string& out, std::string_view line);

// The card written from its own lines, only those of units that changed made again.
std::string write_own(const Card& card);

} // namespace vq::pim::vcard
