// vCard files and contacts: a contact read from one card of a stream (versions 2.1, 3.0 and 4.0)
// and a contact written as one card (3.0 or 4.0).
//
// Reading fills the contact's fields from the properties that have one; whatever has no field,
// or no field left (an X- property, a fourth e-mail address, a second mobile number, an address
// with a post-office box ...), is kept with the contact line for line as the card wrote it, and
// writing gives those lines back. So a card read, written and read again gives the same contact,
// and an import followed by an export loses no line. A property that cannot be decoded (broken
// base64 or quoted-printable, bytes outside its character set, a NUL) is skipped with a warning
// naming its line; a card is refused only when it has no name, number or address of any kind.
#pragma once

#include "pim/records.h"
#include "pim/vcard_lines.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::pim::vcard {

// A contact as a card carries it: its fields, its kept lines (Contact::kept_lines) and picture.
using Card = NewRecord;

struct Problem {
    int line; // of the input, from 1
    std::string message;
};

struct Limits : LineLimits {
    std::size_t card = std::size_t(64) << 20; // bytes of one card's lines: a larger card is refused
};

// What one of a card's own lines gave its contact.
struct LineRole {
    enum Kind : std::uint8_t {
        idle,         // nothing (an empty value, the version)
        kept,         // no field: the line is kept as it is
        field,        // the text field `which`
        names,        // the five name fields
        organisation, // the company and department
        address,      // the five fields of Address `which`
        categories,   // names of the categories (and those kept for a comma in them)
        birthday,
        anniversary,
        picture,
    } kind = idle;
    int which = 0;
    bool operator==(const LineRole&) const = default;
};

// One card as read.
struct ReadCard {
    Card card;    // normalised as the store keeps it (the file-as name derived unless the card gave one)
    int line = 0; // of its BEGIN:VCARD
    std::vector<Problem> warnings;  // what of the card was skipped or replaced
    std::optional<Problem> refusal; // set: nothing of the card is to be kept
    std::vector<LineRole> roles;    // one for each of card.contact.card_lines
};

// Reads a stream card by card, holding one card at a time.
class Reader {
public:
    explicit Reader(std::istream& in, Limits limits = {});

    // The next card; nullopt at the end of the input, or where a fault of the input as a whole
    // stopped the reading (see fault()).
    std::optional<ReadCard> next();
    // Text found outside any card since the last call, one problem for each run of it.
    std::vector<Problem> take_stray();
    // What stopped the reading before the end of the input.
    std::optional<Problem> fault() const;

private:
    bool next_line();

    LineReader m_lines;
    Limits m_limits;
    LogicalLine m_line;
    std::vector<LogicalLine> m_card_lines; // the card being read
    bool m_have_line = false;              // m_line was read and not yet used
    std::vector<Problem> m_stray;
};

// Every card of `bytes`: the cards kept (with or without warnings), and every problem (warnings,
// refusals and stray text, in the order of their lines).
struct ReadResult {
    std::vector<Card> cards;
    std::vector<Problem> problems;
    int refused = 0;
};
ReadResult read(std::string_view bytes);

// One card, its lines ending in CRLF, folded at 75 octets. A contact that keeps the card it came
// from (Contact::card_lines) is written as that card, in its version (a 2.1 card's as 3.0),
// every line as it was but those of the fields that changed; with `version` 3 or 4 only when
// that is its version. Any other contact is written in `version` (0: 3.0).
std::string write(const Card& card, int version = 0);

// Dates as the store keeps them (days since 30 December 1899) and calendar dates.
double date_of(int year, int month, int day);
void civil_of(double date, int& year, int& month, int& day);

} // namespace vq::pim::vcard
