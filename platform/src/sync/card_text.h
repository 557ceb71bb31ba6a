// Contacts as the server holds them: vCard text through the store's own reader and writer, the
// card's UID (the server's identity of a contact, kept across edits), and a content hash that
// says whether two versions of a contact hold the same.
#pragma once

#include "pim/vcard.h"
#include "sync/status.h"

#include <string>
#include <string_view>

namespace vq::sync {

using Card = pim::vcard::Card;

// The one card in `vcard`, as a save would keep it (its own lines with it, so that an edit here
// sends it back as it was written), but for its UID, which the sync keeps and writes back;
// refused when the reader skipped any of it, so that this device never holds, and sends back,
// less than the server's card.
Result<Card> card_of(std::string_view vcard);
// vCard text of `card` (its own card's version, else 3.0) with `uid` as its UID: in the UID line
// of its own card, else in a line of its own.
std::string vcard_of(const Card& card, const std::string& uid);
// The UID line's value; empty when the card has none.
std::string uid_in(std::string_view vcard);
// The UID the contact's card had (one it was imported with); empty when none.
std::string kept_uid(const Card& card);
// The card without the UID lines it keeps: a copy that becomes a contact of its own (a conflict's
// local version) is a new card to the server, not the one it was copied from.
void drop_uid(Card& card);
// Equal for two versions that hold the same fields, lines and picture, whatever their UIDs, and
// however a server rewrote the card's lines (their order, the case and order of names and
// parameters).
std::string content_hash(const Card& card);

} // namespace vq::sync
