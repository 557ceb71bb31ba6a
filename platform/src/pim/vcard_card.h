// The contact one card makes: the card's logical lines, read as a whole (a character set one line
// names is the default of the others, untyped numbers wait for the typed ones), each line made
// into the store's form and kept with what it gave the contact.
#pragma once

#include "pim/vcard.h"

#include <span>

namespace vq::pim::vcard {

// The contact of `lines`; `bytes`, their size, over the limit refuses the card (its lines are not
// all there). `out.line` and the warnings already in `out` stay.
void read_card(std::span<LogicalLine> lines, std::size_t bytes, const Limits& limits, ReadCard& out);

// A contact's own card read again (Contact::card_lines), with what each line gave.
ReadCard read_own_lines(const std::vector<std::string>& lines);

// A picture's data as a contact's own card keeps it: a mark of its bytes, which the writer puts
// back when the contact's picture is still these bytes. No base64 holds the '*' it begins with.
inline constexpr std::string_view k_picture_mark = "*";
std::string picture_mark(const std::vector<std::uint8_t>& bytes);

// "16 MiB"
std::string size_text(std::size_t bytes);

} // namespace vq::pim::vcard
